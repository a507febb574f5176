// The fields of the CSV files the system writes for other programs (the history journal and
// meru's export): RFC 4180 quoting, numbers in their shortest exact form, names in UTF-8.
#pragma once

#include <array>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace rwc::frame::csv {

// The shortest text that reads back as the same value.
template <typename T>
std::string Number(T value) {
  std::array<char, 64> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), result.ptr);
}

// Quoted, with its quotes doubled, only when it holds a comma, a quote or a line end.
inline std::string Field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

// A text for a spreadsheet: one that begins with =, +, -, @, a tab or a CR would be taken for a
// formula and run, so a ' goes before it. For the text fields of the exports only: numbers keep
// their signs, and rwc.jnl keeps its texts as they are.
inline std::string SpreadsheetText(std::string_view text) {
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    return "'" + std::string(text);
  }
  return std::string(text);
}

// A name field of a record (code page 437, blank-padded) as UTF-8 without its padding.
inline std::string Name(std::string_view cp437_field) {
  const std::string text = platform::cp437::ToUtf8(cp437_field);
  const size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// YYYY-MM-DD.
inline std::string IsoDate(int year, int month, int day) {
  std::array<char, 40> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02d-%02d", year, month, day);
  return text.data();
}

}  // namespace rwc::frame::csv
