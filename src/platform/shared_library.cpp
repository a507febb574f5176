// Loading a library through the dynamic linker once the program is running.
#include "platform/shared_library.h"

#include <dlfcn.h>

namespace rwc::platform {

void* OpenLibrary(const char* soname, std::string& error) {
  void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* why = ::dlerror();
    error = why != nullptr ? why : std::string(soname) + " cannot be loaded";
  }
  return library;
}

void* FindSymbol(void* library, const char* name) {
  return ::dlsym(library, name);
}

}  // namespace rwc::platform
