#include "shared_library.h"

#include <dlfcn.h>

namespace plat::detail {

void* OpenSharedLibrary(const char* soname) {
  // Local binding: the library's symbols serve only the tables taken from it.
  return ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

void* SharedLibrarySymbol(void* lib, const char* name) {
  return lib != nullptr ? ::dlsym(lib, name) : nullptr;
}

}  // namespace plat::detail
