// Shared libraries that only drawing needs (the window system, the font
// renderer, the PNG writer), loaded when a run first needs one. Linked in,
// they would be loaded and relocated at the start of every run of every
// program, about a millisecond together, though most runs never draw.
// A library that cannot be loaded leaves its feature absent.
//
// Each library's functions are reached through a table with a member named
// after each function and typed from the library's own header:
//
//   #define MY_FUNCTIONS(F) F(FT_Init_FreeType) F(FT_Done_Face)
//   struct FreeType { MY_FUNCTIONS(SOLIDSPEC_FUNCTION_SLOT) };
//   ...
//   FreeType table;
//   bool ok = false;
//   if (void* lib = plat::detail::OpenSharedLibrary("libfreetype.so.6")) {
//     ok = true;
//     MY_FUNCTIONS(SOLIDSPEC_RESOLVE_SLOT)   // uses `lib`, `table`, `ok`
//   }
#pragma once

namespace plat::detail {

// The library SONAME, opened with every symbol bound at once and kept for
// the rest of the process; nullptr when it cannot be loaded.
void* OpenSharedLibrary(const char* soname);

// The address of the symbol NAME in the library LIB; nullptr when it has none.
void* SharedLibrarySymbol(void* lib, const char* name);

// Points SLOT at the function NAME of LIB; false when LIB has no such symbol.
template <typename Function>
bool ResolveFunction(void* lib, const char* name, Function*& slot) {
  slot = reinterpret_cast<Function*>(SharedLibrarySymbol(lib, name));
  return slot != nullptr;
}

}  // namespace plat::detail

#define SOLIDSPEC_FUNCTION_SLOT(f) decltype(&::f) f = nullptr;
#define SOLIDSPEC_RESOLVE_SLOT(f) ok = ::plat::detail::ResolveFunction(lib, #f, table.f) && ok;
