#include "shared_library.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/process.h"

namespace plat::detail {

void* OpenSharedLibrary(const char* soname, bool report) {
  // Local binding: the library's symbols serve only the tables taken from it.
  void* lib = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr && report) {
    const char* why = ::dlerror();
    std::fprintf(stderr, "%s: %s\n", ProgramName().c_str(), why != nullptr ? why : soname);
  }
  return lib;
}

void* SharedLibrarySymbol(void* lib, const char* name) {
  return lib != nullptr ? ::dlsym(lib, name) : nullptr;
}

}  // namespace plat::detail
