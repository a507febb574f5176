// Libraries that a program loads when one of its features first needs them, rather than at every
// start: the sound library at the first tone, the XML reader and the unpacker at the first
// import of such a file. A library stays loaded for the rest of the run.
#pragma once

#include <string>

namespace rwc::platform {

// The library of that name (its soname, "libz.so.1"), looked for where the dynamic linker looks.
// nullptr when it cannot be loaded, and then error says why.
void* OpenLibrary(const char* soname, std::string& error);

// The address of the library's function of that name; nullptr when the library has none.
void* FindSymbol(void* library, const char* name);

// Sets function to the library's function of that name; false (and error says which) when the
// library lacks it.
template <typename Function>
bool FindFunction(void* library, const char* name, Function& function, std::string& error) {
  function = reinterpret_cast<Function>(FindSymbol(library, name));
  if (function == nullptr) error = std::string("it has no function ") + name;
  return function != nullptr;
}

}  // namespace rwc::platform
