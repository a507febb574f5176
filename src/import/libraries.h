// expat and zlib, loaded the first time an import reads a TCX or GPX file or a compressed one,
// not at every start of meru: most starts import nothing, and the two libraries made meru's
// first screen come later and take more memory.
#pragma once

#include <expat.h>
#include <zlib.h>

#include <string>

namespace rwc::import {

// The functions of expat that the XML readers call.
struct Expat {
  decltype(&XML_ParserCreateNS) parser_create_ns;
  decltype(&XML_ParserFree) parser_free;
  decltype(&XML_SetUserData) set_user_data;
  decltype(&XML_SetElementHandler) set_element_handler;
  decltype(&XML_SetCharacterDataHandler) set_character_data_handler;
  decltype(&XML_Parse) parse;
  decltype(&XML_GetErrorCode) get_error_code;
  decltype(&XML_ErrorString) error_string;
  decltype(&XML_GetCurrentLineNumber) get_current_line_number;
};

// The functions of zlib that unpack a gzip file.
struct Zlib {
  decltype(&inflateInit2_) inflate_init2;  // zlib.h's inflateInit2 passes its version and size
  decltype(&::inflate) inflate;
  decltype(&inflateReset) inflate_reset;
  decltype(&inflateEnd) inflate_end;
};

// The library's functions, loaded on the first call. nullptr when the library cannot be loaded
// or lacks a function, and then error says so ("libz.so.1: cannot open shared object file: No
// such file or directory", "libz.so.1 cannot be used: it has no function inflateReset").
const Expat* LoadExpat(std::string& error);
const Zlib* LoadZlib(std::string& error);

}  // namespace rwc::import
