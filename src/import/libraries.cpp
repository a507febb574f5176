// Finding expat's and zlib's functions once the import needs them.
#include "import/libraries.h"

#include "platform/shared_library.h"

namespace rwc::import {
namespace {

// A library is opened at run time and its functions are looked up by name into a table of
// pointers, and the outcome, table or error, is kept in a Loaded. LoadExpat and LoadZlib each hold
// one such Loaded in a function-local static and hand out a pointer to its table, which callers do
// not own. The library is not closed here, so the pointers stay good after Load returns.
template <typename Table>
struct Loaded {
  Table table{};
  bool found = false;
  std::string error;
};

// Opens the library and fills the table with fill(library, error), once for the run.
template <typename Table, typename Fill>
Loaded<Table> Load(const char* soname, const Fill& fill) {
  Loaded<Table> loaded;
  std::string why;
  void* library = platform::OpenLibrary(soname, why);
  if (library == nullptr) {
    loaded.error = why;  // the dynamic linker's words name the library
    return loaded;
  }
  // The lookups are chained with &&, so the first missing function ends them and a half-filled
  // table is never marked as found.
  loaded.found = fill(library, loaded.table, why);
  if (!loaded.found) loaded.error = std::string(soname) + " cannot be used: " + why;
  return loaded;
}

}  // namespace

const Expat* LoadExpat(std::string& error) {
  // C++ initialises the static once, even with several threads calling. A failure is kept too:
  // later calls repeat the same error without trying again.
  static const Loaded<Expat> loaded =
      Load<Expat>("libexpat.so.1", [](void* library, Expat& e, std::string& why) {
        using platform::FindFunction;
        return FindFunction(library, "XML_ParserCreateNS", e.parser_create_ns, why) &&
               FindFunction(library, "XML_ParserFree", e.parser_free, why) &&
               FindFunction(library, "XML_SetUserData", e.set_user_data, why) &&
               FindFunction(library, "XML_SetElementHandler", e.set_element_handler, why) &&
               FindFunction(library, "XML_SetCharacterDataHandler", e.set_character_data_handler,
                            why) &&
               FindFunction(library, "XML_Parse", e.parse, why) &&
               FindFunction(library, "XML_GetErrorCode", e.get_error_code, why) &&
               FindFunction(library, "XML_ErrorString", e.error_string, why) &&
               FindFunction(library, "XML_GetCurrentLineNumber", e.get_current_line_number, why);
      });
  if (!loaded.found) error = loaded.error;
  return loaded.found ? &loaded.table : nullptr;
}

const Zlib* LoadZlib(std::string& error) {
  static const Loaded<Zlib> loaded =
      Load<Zlib>("libz.so.1", [](void* library, Zlib& z, std::string& why) {
        using platform::FindFunction;
        return FindFunction(library, "inflateInit2_", z.inflate_init2, why) &&
               FindFunction(library, "inflate", z.inflate, why) &&
               FindFunction(library, "inflateReset", z.inflate_reset, why) &&
               FindFunction(library, "inflateEnd", z.inflate_end, why);
      });
  // error is written only on failure; after a success it keeps what the caller had in it.
  if (!loaded.found) error = loaded.error;
  return loaded.found ? &loaded.table : nullptr;
}

}  // namespace rwc::import
