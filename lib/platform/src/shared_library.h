// Shared libraries that only drawing needs (the window system, the font
// renderer, the PNG writer), loaded when a run first needs one. Linked in,
// they would be loaded and relocated at the start of every run of every
// program, some two milliseconds together, though most runs never draw.
// A library that cannot be loaded leaves its feature absent.
//
// A library's functions are reached through a table: a struct whose body is
// SOLIDSPEC_FUNCTION_TABLE(LIST), LIST being a macro F(name) F(name) ... of
// the functions. It holds a member named after each function, typed from the
// library's own header, and `bool Resolve(void* lib)`, which fills them in.
#pragma once

namespace plat::detail {

// The library SONAME, opened with every symbol bound at once and kept for
// the rest of the process; nullptr when it cannot be loaded, and then, when
// REPORT is set, the loader's reason (which names the file) on stderr.
void* OpenSharedLibrary(const char* soname, bool report);

// The address of the symbol NAME in the library LIB; nullptr when it has none.
void* SharedLibrarySymbol(void* lib, const char* name);

// Points SLOT at the function NAME of LIB; false when LIB has no such symbol.
template <typename Function>
bool ResolveFunction(void* lib, const char* name, Function*& slot) {
  slot = reinterpret_cast<Function*>(SharedLibrarySymbol(lib, name));
  return slot != nullptr;
}

// The table of a library, filled from SONAME at the first call; nullptr when
// the library or one of the functions is missing.
template <typename Table>
const Table* LoadFunctions(const char* soname, bool report) {
  static const Table* const loaded = [&]() -> const Table* {
    static Table table;
    void* lib = OpenSharedLibrary(soname, report);
    return lib != nullptr && table.Resolve(lib) ? &table : nullptr;
  }();
  return loaded;
}

}  // namespace plat::detail

#define SOLIDSPEC_FUNCTION_SLOT(f) decltype(&::f) f = nullptr;
#define SOLIDSPEC_RESOLVE_SLOT(f) ok = ::plat::detail::ResolveFunction(lib, #f, f) && ok;
#define SOLIDSPEC_FUNCTION_TABLE(LIST) \
  LIST(SOLIDSPEC_FUNCTION_SLOT)        \
  bool Resolve(void* lib) {            \
    bool ok = true;                    \
    LIST(SOLIDSPEC_RESOLVE_SLOT)       \
    return ok;                         \
  }
