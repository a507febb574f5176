// Code page 437, the PC's character set: the bytes in rwc.db2 and on the printer, the glyphs on
// screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rwc::platform::cp437 {

// The Unicode character a CP437 byte shows as (0 shows as a blank; 1-31 and 127 as their PC
// glyphs).
char32_t ToUnicode(uint8_t byte);
// The CP437 byte for a Unicode character, if it has one.
std::optional<uint8_t> FromUnicode(char32_t ch);

std::string ToUtf8(std::string_view cp437);
// UTF-8 text to CP437 bytes; a character without a CP437 form becomes '?'.
std::string FromUtf8(std::string_view utf8);
// Appends the UTF-8 form of one Unicode character.
void AppendUtf8(std::string& out, char32_t ch);
// Decodes one UTF-8 character from the front of text; returns its length, 0 when invalid or cut.
int DecodeUtf8(std::string_view text, char32_t& ch);

}  // namespace rwc::platform::cp437
