// Writing and reading rwc.jnl: CSV lines appended whole, read in file order or from the end.
#include "frame/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "frame/csv.h"
#include "frame/session.h"
#include "platform/cp437.h"
#include "platform/file_io.h"

namespace rwc::frame::journal {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

enum Column : size_t {
  kPostedColumn,
  kRecordColumn,
  kLastNameColumn,
  kFirstNameColumn,
  kKindColumn,
  kWeekColumn,
  kWeekdayColumn,
  kTypedDistanceColumn,
  kTypedUnitColumn,
  kDistanceColumn,
  kUnitColumn,
  kHoursColumn,
  kMinutesColumn,
  kSecondsColumn,
  kLongEventDateColumn,
  kYearColumn,
  kYearDistanceColumn,
  kGoalDistanceColumn,
  kGoalRateColumn,
  kStartedColumn,
  kSourceColumn,
  kGearColumn,
  kLifetimeColumn,
  kRecordCheckColumn,
  kLineCheckColumn,
  kColumnCount
};

// The names as the header line holds them; the first 19 are those of the first journals.
constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "posted", "record",        "last_name",      "first_name",   "kind",
    "week",   "weekday",       "typed_distance", "typed_unit",   "distance",
    "unit",   "hours",         "minutes",        "seconds",      "long_event_date",
    "year",   "year_distance", "goal_distance",  "goal_rate",    "started",
    "source", "gear",          "lifetime",       "record_check", "line_check"};

constexpr std::array<std::string_view, 5> kKindNames = {"event", "reversal", "new year",
                                                        "weekly goal", "correction"};
constexpr std::array<std::string_view, 7> kWeekdays = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

// A header line names at most this many columns, and a line has at most as many fields.
constexpr size_t kMostFields = 64;
// Figures beyond these are no figures a posting makes; a line holding one is damaged.
constexpr double kLargestFigure = 1e9;
constexpr double kSmallestFigure = 1e-3;
constexpr int kLargestTime = 99999;

std::string Joined(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    if (i) text += ',';
    text += kColumnNames[i];
  }
  return text;
}

const std::string& HeaderText() {
  static const std::string text = Joined(kColumnCount);
  return text;
}

const std::string& ExportHeaderText() {
  static const std::string text = Joined(kColumnCount - 1);
  return text;
}

// CRC-32 as zip and PNG compute it, sixteen bytes a step (slicing by sixteen), since every line
// read is checked: table[k][b] is the CRC of byte b followed by k zero bytes.
using CrcTables = std::array<std::array<uint32_t, 256>, 16>;
constexpr CrcTables kCrcTables = [] {
  CrcTables t{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[0][n] = c;
  }
  for (uint32_t n = 0; n < 256; ++n) {
    for (size_t k = 1; k < t.size(); ++k) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
  }
  return t;
}();

uint32_t Crc32(std::string_view bytes) {
  const auto& t = kCrcTables;
  uint32_t c = 0xFFFFFFFFu;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t n = bytes.size();
  for (; n >= 16; p += 16, n -= 16) {
    const uint32_t low =
        c ^ (uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
    c = t[15][low & 0xFF] ^ t[14][(low >> 8) & 0xFF] ^ t[13][(low >> 16) & 0xFF] ^
        t[12][low >> 24] ^ t[11][p[4]] ^ t[10][p[5]] ^ t[9][p[6]] ^ t[8][p[7]] ^ t[7][p[8]] ^
        t[6][p[9]] ^ t[5][p[10]] ^ t[4][p[11]] ^ t[3][p[12]] ^ t[2][p[13]] ^ t[1][p[14]] ^
        t[0][p[15]];
  }
  for (; n > 0; ++p, --n) c = t[0][(c ^ *p) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string Hex8(uint32_t value) {
  std::array<char, 9> text{};
  std::snprintf(text.data(), text.size(), "%08x", value);
  return text.data();
}

// The value of each lowercase hexadecimal digit, 0x10 for any other byte: a table, since the
// digits of a check fall at random and a test for each would be guessed wrong half the time.
constexpr std::array<uint8_t, 256> kHexDigits = [] {
  std::array<uint8_t, 256> digits{};
  digits.fill(0x10);
  for (uint8_t d = 0; d < 10; ++d) digits['0' + d] = d;
  for (uint8_t d = 0; d < 6; ++d) digits['a' + d] = static_cast<uint8_t>(10 + d);
  return digits;
}();

bool ParseHex8(std::string_view text, uint32_t& value) {
  if (text.size() != 8) return false;
  uint32_t v = 0;
  uint32_t other = 0;
  for (char c : text) {
    const uint32_t digit = kHexDigits[static_cast<unsigned char>(c)];
    other |= digit;
    v = v << 4 | (digit & 0xF);
  }
  if (other & 0x10) return false;
  value = v;
  return true;
}

std::string_view UnitName(char unit) {
  return unit == 'k' ? "km" : "mi";
}

std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

// A text as a field may hold it: control characters left out, and at most kLongestText bytes,
// cut before a UTF-8 sequence rather than inside one.
std::string FieldText(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (!IsControl(c)) out += c;
  }
  if (out.size() > kLongestText) {
    size_t cut = kLongestText;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

// The column positions of a header line: where each known column stands among the fields, and
// how many fields a line under it has.
struct Layout {
  std::array<int, kColumnCount> at{};
  size_t fields = 0;
};

const Layout& OwnLayout() {
  static const Layout layout = [] {
    Layout l;
    for (size_t i = 0; i < kColumnCount; ++i) l.at[i] = static_cast<int>(i);
    l.fields = kColumnCount;
    return l;
  }();
  return layout;
}

// A header line is one whose first field is "posted", which no date is.
bool IsHeaderLine(std::string_view line) {
  return line.substr(0, line.find(',')) == kColumnNames[kPostedColumn];
}

Layout LayoutOf(std::string_view header) {
  Layout layout;
  layout.at.fill(-1);
  size_t start = 0;
  for (;;) {
    const size_t comma = header.find(',', start);
    const std::string_view name = header.substr(start, comma - start);
    if (layout.fields == kMostFields) return Layout{};  // no line can be read by it
    for (size_t c = 0; c < kColumnCount; ++c) {
      if (kColumnNames[c] == name && layout.at[c] < 0)
        layout.at[c] = static_cast<int>(layout.fields);
    }
    ++layout.fields;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return layout;
}

// What a byte is to the split of a line: most are text; a comma ends a field; a quote or a
// control character is looked at more closely (an unquoted field holds neither).
enum ByteClass : uint8_t { kTextByte, kCommaByte, kOtherByte };
constexpr std::array<uint8_t, 256> kByteClasses = [] {
  std::array<uint8_t, 256> classes{};
  for (size_t b = 0; b < 0x20; ++b) classes[b] = kOtherByte;
  classes[0x7F] = kOtherByte;
  classes['"'] = kOtherByte;
  classes[','] = kCommaByte;
  return classes;
}();

// The fields of one line: views into the line, or into unquoted copies where it quotes, and
// where each field starts in the line. The arrays are left unset beyond count: a split is made
// for every line read, and clearing them would cost more than the split.
struct Split {
  const char* data[kMostFields];
  size_t size[kMostFields];
  size_t start[kMostFields];
  size_t count = 0;
  std::vector<std::string> unquoted;

  std::string_view Field(size_t k) const { return {data[k], size[k]}; }
  void Set(size_t k, std::string_view text) {
    data[k] = text.data();
    size[k] = text.size();
  }
};

// Eight bytes of a line at a time: a byte 0x80 where the byte of word is zero.
constexpr uint64_t kLowSeven = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t EachByte(uint8_t byte) {
  return 0x0101010101010101ull * byte;
}
uint64_t ZeroBytes(uint64_t word) {
  return ~(((word & kLowSeven) + kLowSeven) | word | kLowSeven);
}
// A byte 0x80 where the byte is a quote or a control character (below 0x20, or 0x7F).
uint64_t OtherBytes(uint64_t word) {
  const uint64_t below_space =
      ~(((word & kLowSeven) + EachByte(0x80 - 0x20)) | word) & EachByte(0x80);
  return below_space | ZeroBytes(word ^ EachByte('"')) | ZeroBytes(word ^ EachByte(0x7F));
}

// The split of a line without quotes or control characters, the lines the programs write but
// for names that need quoting: the commas found eight bytes at a time. False, with the split
// unfinished, for any other line, which SplitLine then splits byte by byte.
bool SplitPlainLine(std::string_view line, Split& split) {
  if constexpr (std::endian::native != std::endian::little) {
    return false;
  } else {
    const char* text = line.data();
    const size_t length = line.size();
    size_t field = 0;  // where the field being read starts
    const auto end_field = [&](size_t at) {
      if (split.count == kMostFields) return false;
      split.start[split.count] = field;
      split.data[split.count] = text + field;
      split.size[split.count] = at - field;
      ++split.count;
      field = at + 1;
      return true;
    };
    size_t i = 0;
#ifdef __SSE2__
    // Sixteen bytes a step where the processor compares them at once.
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i del = _mm_set1_epi8(0x7F);
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i minus_one = _mm_set1_epi8(-1);
    for (; i + 16 <= length; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
      // Signed, the bytes from 0x80 on are below zero: a control character is from 0 to 0x1F.
      const __m128i control =
          _mm_and_si128(_mm_cmpgt_epi8(bytes, minus_one), _mm_cmplt_epi8(bytes, space));
      const __m128i other = _mm_or_si128(
          control, _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, del)));
      if (_mm_movemask_epi8(other) != 0) return false;
      for (auto commas = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, comma)));
           commas != 0; commas &= commas - 1) {
        if (!end_field(i + static_cast<size_t>(std::countr_zero(commas)))) return false;
      }
    }
#endif
    for (; i + 8 <= length; i += 8) {
      uint64_t word;
      std::memcpy(&word, text + i, 8);
      if (OtherBytes(word) != 0) return false;
      for (uint64_t commas = ZeroBytes(word ^ EachByte(',')); commas != 0; commas &= commas - 1) {
        if (!end_field(i + static_cast<size_t>(std::countr_zero(commas)) / 8)) return false;
      }
    }
    for (; i < length; ++i) {
      const uint8_t byte_class = kByteClasses[static_cast<unsigned char>(text[i])];
      if (byte_class == kOtherByte) return false;
      if (byte_class == kCommaByte && !end_field(i)) return false;
    }
    return end_field(length);
  }
}

// False when a quote is out of place, a control character stands in the line (the programs never
// write one), or there are more fields than any header names.
bool SplitLine(std::string_view line, Split& split) {
  if (SplitPlainLine(line, split)) return true;
  split.count = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const size_t length = line.size();
  size_t i = 0;
  bool quoted = false;
  for (;;) {
    if (split.count == kMostFields) return false;
    split.start[split.count] = i;
    if (i < length && line[i] == '"') {
      if (!quoted) {
        quoted = true;
        split.unquoted.reserve(kMostFields);
        for (size_t k = 0; k < split.count; ++k) split.unquoted.emplace_back(split.Field(k));
      }
      std::string text;
      ++i;
      for (;;) {
        const size_t quote = line.find('"', i);
        if (quote == std::string_view::npos) return false;
        for (size_t k = i; k < quote; ++k) {
          if (IsControl(line[k])) return false;
        }
        text.append(line.substr(i, quote - i));
        if (quote + 1 < length && line[quote + 1] == '"') {
          text += '"';
          i = quote + 2;
          continue;
        }
        i = quote + 1;
        break;
      }
      if (i < length && line[i] != ',') return false;
      split.unquoted.push_back(std::move(text));
    } else {
      size_t end = i;
      for (; end < length; ++end) {
        const uint8_t byte_class = kByteClasses[bytes[end]];
        if (byte_class == kTextByte) continue;
        if (byte_class == kCommaByte) break;
        return false;
      }
      if (quoted) {
        split.unquoted.emplace_back(line.substr(i, end - i));
      } else {
        split.Set(split.count, line.substr(i, end - i));
      }
      i = end;
    }
    ++split.count;
    if (i >= length) break;
    ++i;  // the comma
  }
  if (quoted) {
    for (size_t k = 0; k < split.count; ++k) split.Set(k, split.unquoted[k]);
  }
  return true;
}

// A decimal of few digits, as the programs write distances ("-12.375"), read as the quotient of
// its digits and a power of ten, both held exactly by T: the one rounding of the division gives
// the nearest T, the value std::from_chars reads. False for any other text, left to it.
template <typename T>
bool ParseShortDecimal(std::string_view text, T& value) {
  constexpr size_t kMostDigits = std::is_same_v<T, float> ? 7 : 15;
  constexpr std::array<T, kMostDigits + 1> kPowers = [] {
    std::array<T, kMostDigits + 1> powers{};
    T power = 1;
    for (T& p : powers) {
      p = power;
      power *= 10;
    }
    return powers;
  }();
  size_t i = text[0] == '-' ? 1 : 0;
  uint64_t digits = 0;
  size_t whole = 0, fraction = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] == '.' && !point) {
      point = true;
      continue;
    }
    const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
    if (digit > 9 || whole + fraction == kMostDigits) return false;
    digits = digits * 10 + digit;
    ++(point ? fraction : whole);
  }
  if (whole == 0 || (point && fraction == 0)) return false;
  const T quotient = static_cast<T>(digits) / kPowers[fraction];
  value = text[0] == '-' ? -quotient : quotient;
  return true;
}

// A whole number as std::from_chars reads one (an optional minus for a signed type, then digits,
// nothing after them, none out of range), in a loop inlined where it is used: most fields of
// every line read pass here, and the call cost more than the digits.
template <typename T>
__attribute__((always_inline)) inline bool ParseNumber(std::string_view text, T& value) {
  if constexpr (std::is_integral_v<T>) {
    size_t i = 0;
    const bool negative = std::is_signed_v<T> && !text.empty() && text[0] == '-';
    if (negative) i = 1;
    if (i == text.size()) return false;
    const uint64_t most = static_cast<uint64_t>(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
    uint64_t magnitude = 0;
    bool over = false;
    for (; i < text.size(); ++i) {
      const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
      if (digit > 9) return false;
      magnitude = magnitude * 10 + digit;
      if (magnitude > most) {
        over = true;
        magnitude = most + 1;  // out of range, but the rest must still be digits
      }
    }
    if (over) return false;
    value = negative ? static_cast<T>(-static_cast<int64_t>(magnitude)) : static_cast<T>(magnitude);
    return true;
  } else {
    if (text.empty()) return false;
    if (ParseShortDecimal(text, value)) return true;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
  }
}

// A distance, goal or total: finite, and none so large or so close to zero that no posting
// makes it ("nan", "inf" and "1e-45" are damage).
template <typename T>
bool ParseFigure(std::string_view text, T& value) {
  if (!ParseNumber(text, value)) return false;
  const double v = static_cast<double>(value);
  const double size = v < 0 ? -v : v;
  return v == v && size <= kLargestFigure && (v == 0 || size >= kSmallestFigure);
}

bool ParseTime(std::string_view text, int& value) {
  return ParseNumber(text, value) && value >= -kLargestTime && value <= kLargestTime;
}

bool ParseUnit(std::string_view text, char& unit) {
  if (text == "km")
    unit = 'k';
  else if (text == "mi")
    unit = 'm';
  else
    return false;
  return true;
}

// Checks the form and not the calendar: 2024-13-45 yields 2024, 13 and 45, which PostedDate then
// turns down with date.ok().
bool ParseIsoDate(std::string_view text, int& year, int& month, int& day) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  return ParseNumber(text.substr(0, 4), year) && ParseNumber(text.substr(5, 2), month) &&
         ParseNumber(text.substr(8, 2), day);
}

// The entry a line holds under layout (without its line end), filled into a fresh e in place,
// since moving an Entry costs as much as parsing a field or two; false when it does not parse.
// Without texts, the line is only checked: its texts are left empty, which spares a reader that
// only counts the lines of other records their copies.
bool ParseInto(std::string_view line, const Layout& layout, Entry& e, bool texts) {
  if (line.size() > kLongestLine || layout.fields == 0) return false;
  Split split;
  if (!SplitLine(line, split) || split.count != layout.fields) return false;
  // Inlined: a call for each field costs more than the field's look-up.
  const auto f = [&](Column c) __attribute__((always_inline)) {
    const int at = layout.at[c];
    return at < 0 ? std::string_view() : split.Field(static_cast<size_t>(at));
  };
  if (layout.at[kLineCheckColumn] >= 0) {
    const size_t at = static_cast<size_t>(layout.at[kLineCheckColumn]);
    uint32_t check = 0;
    if (!ParseHex8(split.Field(at), check) || check != Crc32(line.substr(0, split.start[at]))) {
      return false;
    }
  }
  const auto posted = PostedDate(f(kPostedColumn));
  if (!posted) return false;
  if (texts) e.posted.assign(f(kPostedColumn));
  if (!ParseNumber(f(kRecordColumn), e.record) || e.record < 1) return false;
  if (texts) {
    e.last_name.assign(f(kLastNameColumn));
    e.first_name.assign(f(kFirstNameColumn));
  }
  size_t kind = 0;
  while (kind < kKindNames.size() && kKindNames[kind] != f(kKindColumn)) ++kind;
  if (kind == kKindNames.size()) return false;
  e.kind = static_cast<Kind>(kind);
  if (!ParseUnit(f(kUnitColumn), e.unit)) return false;
  switch (e.kind) {
    case Kind::kEvent:
    case Kind::kReversal: {
      if (f(kWeekColumn) != "add" && f(kWeekColumn) != "begin") return false;
      e.begin_week = f(kWeekColumn) == "begin";
      size_t day = 0;
      while (day < kWeekdays.size() && kWeekdays[day] != f(kWeekdayColumn)) ++day;
      if (day == kWeekdays.size()) return false;
      e.weekday = static_cast<int>(day) + 1;
      if (!ParseFigure(f(kTypedDistanceColumn), e.typed_distance) ||
          !ParseUnit(f(kTypedUnitColumn), e.typed_unit) ||
          !ParseFigure(f(kDistanceColumn), e.distance) || !ParseTime(f(kHoursColumn), e.hours) ||
          !ParseTime(f(kMinutesColumn), e.minutes) || !ParseTime(f(kSecondsColumn), e.seconds)) {
        return false;
      }
      if (!f(kLongEventDateColumn).empty()) {
        int y = 0, m = 0, d = 0;
        if (!ParseIsoDate(f(kLongEventDateColumn), y, m, d)) return false;
        e.long_year = static_cast<int16_t>(y);
        e.long_month = static_cast<int16_t>(m);
        e.long_day = static_cast<int16_t>(d);
      }
      break;
    }
    case Kind::kNewYear:
      if (!ParseNumber(f(kYearColumn), e.year) ||
          !ParseFigure(f(kYearDistanceColumn), e.year_distance)) {
        return false;
      }
      break;
    case Kind::kWeeklyGoal:
      if (!ParseFigure(f(kGoalDistanceColumn), e.goal_distance) ||
          !ParseFigure(f(kGoalRateColumn), e.goal_rate)) {
        return false;
      }
      break;
    case Kind::kCorrection: {
      if (!ParseFigure(f(kDistanceColumn), e.distance)) return false;
      e.weekday = static_cast<int>(std::chrono::weekday(sys_days(*posted)).iso_encoding());
      break;
    }
  }
  if (!f(kStartedColumn).empty() && !PostedDate(f(kStartedColumn))) return false;
  if (texts) {
    e.started.assign(f(kStartedColumn));
    e.source.assign(f(kSourceColumn));
    e.gear.assign(f(kGearColumn));
  }
  if (!f(kLifetimeColumn).empty()) {
    double lifetime = 0;
    if (!ParseFigure(f(kLifetimeColumn), lifetime)) return false;
    e.lifetime = lifetime;
  }
  if (!f(kRecordCheckColumn).empty()) {
    uint32_t check = 0;
    if (!ParseHex8(f(kRecordCheckColumn), check)) return false;
    e.record_check = check;
  }
  return true;
}

std::optional<Entry> ParseUnder(std::string_view line, const Layout& layout) {
  std::optional<Entry> entry(std::in_place);
  if (!ParseInto(line, layout, *entry, true)) entry.reset();
  return entry;
}

// The fields of an entry, every column but the line check.
std::vector<std::string> FieldsOf(const Entry& e) {
  const bool event = e.kind == Kind::kEvent || e.kind == Kind::kReversal;
  std::vector<std::string> f;
  f.reserve(kColumnCount);
  f.push_back(FieldText(e.posted));
  f.push_back(std::to_string(e.record));
  f.push_back(FieldText(e.last_name));
  f.push_back(FieldText(e.first_name));
  f.emplace_back(kKindNames[static_cast<size_t>(e.kind)]);
  f.push_back(event ? (e.begin_week ? "begin" : "add") : "");
  f.push_back(event && e.weekday >= 1 && e.weekday <= 7
                  ? std::string(kWeekdays[static_cast<size_t>(e.weekday - 1)])
                  : "");
  f.push_back(event ? csv::Number(e.typed_distance) : "");
  f.push_back(event ? std::string(UnitName(e.typed_unit)) : "");
  f.push_back(event || e.kind == Kind::kCorrection ? csv::Number(e.distance) : "");
  f.emplace_back(UnitName(e.unit));
  f.push_back(event ? std::to_string(e.hours) : "");
  f.push_back(event ? std::to_string(e.minutes) : "");
  f.push_back(event ? std::to_string(e.seconds) : "");
  f.push_back(event && e.long_month != 0 ? csv::IsoDate(e.long_year, e.long_month, e.long_day)
                                         : "");
  f.push_back(e.kind == Kind::kNewYear ? std::to_string(e.year) : "");
  f.push_back(e.kind == Kind::kNewYear ? csv::Number(e.year_distance) : "");
  f.push_back(e.kind == Kind::kWeeklyGoal ? csv::Number(e.goal_distance) : "");
  f.push_back(e.kind == Kind::kWeeklyGoal ? csv::Number(e.goal_rate) : "");
  f.push_back(FieldText(e.started));
  f.push_back(FieldText(e.source));
  f.push_back(FieldText(e.gear));
  f.push_back(e.lifetime ? csv::Number(*e.lifetime) : "");
  f.push_back(e.record_check ? Hex8(*e.record_check) : "");
  return f;
}

std::string Joined(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) {
    line += csv::Field(field);
    line += ',';
  }
  return line;
}

bool OpenRegular(const std::filesystem::path& path, int flags, int& fd, struct stat& info,
                 std::string& error) {
  const platform::io::RegularFile file = platform::io::OpenRegular(path, flags);
  fd = file.fd;
  info = file.info;
  if (fd >= 0) return true;
  error = file.error != 0 ? std::strerror(file.error) : "not a regular file";
  errno = file.error != 0 ? file.error : EINVAL;
  return false;
}

bool ReadAt(int fd, std::string& into, size_t count, off_t at) {
  into.resize(count);
  size_t got = 0;
  platform::io::ReadAll(fd, into.data(), count, got, at);
  into.resize(got);
  return got == count;
}

// What one line of the file is.
enum class LineKind { kNothing, kHeader, kEntry, kDamaged };
LineKind Classify(std::string_view line, const Layout& layout, std::optional<Entry>& entry,
                  bool texts = true) {
  line = WithoutLineEnd(line);
  if (line.size() > kLongestLine) return LineKind::kDamaged;
  // An empty line or a second header comes from programs starting the file or ending a cut line
  // at the same moment: nothing is lost there.
  if (line.empty()) return LineKind::kNothing;
  if (IsHeaderLine(line)) return LineKind::kHeader;
  entry.emplace();
  if (ParseInto(line, layout, *entry, texts)) return LineKind::kEntry;
  entry.reset();
  return LineKind::kDamaged;
}

// Where the line before the buffer's last one ends: the last line end but the buffer's own final
// one; npos when there is none.
size_t LastLineEnd(const std::string& buffer) {
  // The buffer is expected to end with a line end, which the search leaves out. In "a\r\nb\r\n" it
  // looks at the first five bytes and finds index 2, so the last line starts at 3.
  if (buffer.size() < 2) return std::string::npos;
  const void* found = ::memrchr(buffer.data(), '\n', buffer.size() - 1);
  return found == nullptr ? std::string::npos
                          : static_cast<size_t>(static_cast<const char*>(found) - buffer.data());
}

constexpr size_t kBlock = 64 * 1024;

// The header lines of a file and where each starts, in file order, found by a search for the
// name of the first column after a line end, which is quick beside parsing the lines.
struct HeaderAt {
  off_t offset;
  Layout layout;
};
std::vector<HeaderAt> HeadersOf(int fd, off_t size) {
  std::vector<HeaderAt> headers;
  std::string first;
  ReadAt(fd, first, static_cast<size_t>(std::min<off_t>(size, kLongestLine + 2)), 0);
  const auto add = [&](off_t at) {
    std::string line;
    ReadAt(fd, line, static_cast<size_t>(std::min<off_t>(size - at, kLongestLine + 2)), at);
    const size_t nl = line.find('\n');
    if (nl == std::string::npos) return;  // cut: it names the columns of no line
    const std::string_view text = WithoutLineEnd(std::string_view(line).substr(0, nl + 1));
    if (text.size() <= kLongestLine && IsHeaderLine(text)) headers.push_back({at, LayoutOf(text)});
  };
  if (first.starts_with(kColumnNames[kPostedColumn])) add(0);
  constexpr std::string_view kMark = "\nposted";
  std::string block;
  for (off_t at = 0; at < size; at += static_cast<off_t>(kBlock)) {
    // Each block overlaps the next by the mark's length, so that no mark is missed at a seam.
    ReadAt(fd, block, static_cast<size_t>(std::min<off_t>(size - at, kBlock + kMark.size())), at);
    size_t from = 0;
    for (;;) {
      const void* found =
          ::memmem(block.data() + from, block.size() - from, kMark.data(), kMark.size());
      if (found == nullptr) break;
      const size_t i = static_cast<size_t>(static_cast<const char*>(found) - block.data());
      if (i >= kBlock) break;  // the next block finds it
      add(at + static_cast<off_t>(i) + 1);
      from = i + 1;
    }
  }
  return headers;
}

const Layout& LayoutAt(const std::vector<HeaderAt>& headers, off_t offset) {
  const Layout* layout = &OwnLayout();
  for (const HeaderAt& h : headers) {
    if (h.offset >= offset) break;
    layout = &h.layout;
  }
  return *layout;
}

}  // namespace

std::string_view Header() {
  return HeaderText();
}

std::string_view ExportHeader() {
  return ExportHeaderText();
}

std::string Line(const Entry& entry) {
  std::string line = Joined(FieldsOf(entry));
  line += Hex8(Crc32(line));
  return line + "\r\n";
}

std::string ExportLine(const Entry& entry) {
  std::vector<std::string> fields = FieldsOf(entry);
  for (Column c : {kLastNameColumn, kFirstNameColumn, kSourceColumn, kGearColumn}) {
    fields[c] = csv::SpreadsheetText(fields[c]);
  }
  std::string line = Joined(fields);
  line.back() = '\r';
  return line + "\n";
}

std::optional<Entry> Parse(std::string_view line) {
  return ParseUnder(WithoutLineEnd(line), OwnLayout());
}

uint32_t RecordCheck(const ParticipantRecord& record) {
  ParticipantRecord figures = record;
  figures.ActivityCode = ' ';
  figures.UnitsCode = ' ';
  figures.LastName.fill(' ');
  figures.FirstName.fill(' ');
  figures.MainArea1.fill(0);
  figures.MainArea2.fill(0);
  figures.StartMonth = figures.StartDay = figures.StartYear = 0;
  figures.CurYear = figures.PrevYear = 0;
  figures.WeekEndMonth = figures.WeekEndDay = figures.WeekEndYear = 0;
  figures.PrevWeekEndMonth = figures.PrevWeekEndDay = figures.PrevWeekEndYear = 0;
  const auto bytes = figures.Bytes();
  return Crc32(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Local time with its offset, such as 2024-05-01T18:30:05+02:00. PostedDate relies on this layout:
// the date in the first ten characters, then the T.
std::string LocalTimestamp(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  ::localtime_r(&t, &local);
  std::array<char, 40> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string out = text.data();
  // strftime gives +0100; ISO 8601's extended form, which goes with the dashes, is +01:00.
  if (out.size() == 24) out.insert(22, ":");
  return out;
}

Entry For(int record_number, const ParticipantRecord& record, Kind kind) {
  Entry e;
  e.posted = LocalTimestamp(std::chrono::system_clock::now());
  e.record = record_number;
  e.last_name = csv::Name(std::string_view(record.LastName.data(), record.LastName.size()));
  e.first_name = csv::Name(std::string_view(record.FirstName.data(), record.FirstName.size()));
  e.kind = kind;
  e.unit = InKilometres(record.UnitsCode) ? 'k' : 'm';
  e.lifetime = record.LifetimeDistance;
  e.record_check = RecordCheck(record);
  return e;
}

void NoteLongEvent(Entry& e, const ParticipantRecord& before, const ParticipantRecord& after) {
  for (size_t i = 0; i < after.LongEvents.size(); ++i) {
    const auto& was = before.LongEvents[i];
    const auto& now = after.LongEvents[i];
    if (was.Distance != now.Distance || was.Month != now.Month || was.Day != now.Day ||
        was.Year != now.Year || was.Hours != now.Hours || was.Minutes != now.Minutes) {
      e.long_month = now.Month;
      e.long_day = now.Day;
      e.long_year = now.Year;
    }
  }
}

Appended Append(const std::filesystem::path& path, const Entry& entry, std::string& error) {
  int fd = -1;
  struct stat info {};
  // Created here, the file's name reaches the disk only with a flush of its folder.
  bool created =
      OpenRegular(path, O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW, fd, info, error);
  if (!created &&
      (errno != EEXIST || !OpenRegular(path, O_RDWR | O_APPEND | O_NOFOLLOW, fd, info, error))) {
    return Appended::kMissed;
  }
  std::string text;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  bool header = size <= 0;
  if (size > 0) {
    std::string tail;
    const size_t want = static_cast<size_t>(std::min<off_t>(size, kLongestLine + 2));
    ReadAt(fd, tail, want, size - static_cast<off_t>(want));
    if (tail.empty() || tail.back() != '\n') {
      // A line cut short by a crash is ended first, so that this one stands on its own.
      text = "\r\n";
      const size_t end = tail.rfind('\n');
      tail.resize(end == std::string::npos ? 0 : end + 1);
    }
    // The lines after the last header are read by it: unless the last whole line is this
    // program's header or a line under it, the header goes first.
    const size_t before = LastLineEnd(tail);
    const bool whole =
        !tail.empty() && (before != std::string::npos || want == static_cast<size_t>(size));
    const std::string_view last =
        WithoutLineEnd(std::string_view(tail).substr(before == std::string::npos ? 0 : before + 1));
    header = !whole || (last != HeaderText() && !ParseUnder(last, OwnLayout()));
  }
  if (header) text += HeaderText() + "\r\n";
  text += Line(entry);
  Appended result = Appended::kWritten;
  if (!platform::io::WriteAll(fd, text.data(), text.size())) {
    error = std::strerror(errno);
    result = Appended::kMissed;
  } else if (!platform::io::FlushData(fd)) {
    const int flush_error = errno;
    // The line may be in the file all the same: read it back, as the record is read back.
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    std::string back;
    const bool there = end >= static_cast<off_t>(text.size()) &&
                       ReadAt(fd, back, text.size(), end - static_cast<off_t>(text.size())) &&
                       back == text;
    error = (there ? std::string("written, but the disk reported an error: ")
                   : std::string("the disk reported an error: ")) +
            std::strerror(flush_error);
    result = there ? Appended::kUnflushed : Appended::kMissed;
  }
  ::close(fd);
  if (created && result == Appended::kWritten) {
    const auto folder =
        path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
    const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool flushed = dir_fd >= 0 && platform::io::FlushAll(dir_fd);
    if (!flushed) {
      error = std::string("written, but the disk reported an error: ") + std::strerror(errno);
      result = Appended::kUnflushed;
    }
    if (dir_fd >= 0) ::close(dir_fd);
  }
  return result;
}

void PassHistory(platform::Launcher& launcher, Appended appended) {
  session::PassNews(launcher, kMissedSetting,
                    appended == Appended::kWritten     ? std::nullopt
                    : appended == Appended::kUnflushed ? std::optional<std::string>("unflushed")
                                                       : std::optional<std::string>("missed"));
}

Appended TakeHistory(platform::Launcher& launcher) {
  const auto news = session::TakeNews(launcher, kMissedSetting);
  if (news == std::optional<std::string>("missed")) return Appended::kMissed;
  if (news == std::optional<std::string>("unflushed")) return Appended::kUnflushed;
  return Appended::kWritten;
}

Reading ReadAll(const std::filesystem::path& path) {
  std::vector<Entry> entries;
  Reading reading = Visit(path, [&](Entry&& entry) {
    entries.push_back(std::move(entry));
    return false;
  });
  reading.entries = std::move(entries);
  return reading;
}

Reading Visit(const std::filesystem::path& path, const std::function<bool(Entry&&)>& take) {
  Reading reading;
  int fd = -1;
  struct stat info {};
  if (!OpenRegular(path, O_RDONLY, fd, info, reading.error)) {
    reading.missing = errno == ENOENT;
    if (reading.missing) reading.error.clear();
    return reading;
  }
  Layout layout = OwnLayout();
  std::string block(kBlock, '\0');
  std::string line;       // the start of a line that goes on in the next block
  bool too_long = false;  // the line read holds more than any line written: it is passed by
  bool done = false;
  off_t at = 0;
  while (!done) {
    size_t r = 0;
    if (!platform::io::ReadAll(fd, block.data(), block.size(), r, at)) {
      reading.error = std::strerror(errno);
      break;
    }
    if (r == 0) break;
    at += static_cast<off_t>(r);
    const std::string_view got(block.data(), r);
    size_t start = 0;
    while (!done) {
      const size_t end = got.find('\n', start);
      if (end == std::string_view::npos) {
        if (!too_long) line.append(got.substr(start));
        if (line.size() > kLongestLine) {
          too_long = true;
          line.clear();
        }
        break;
      }
      std::string_view text = got.substr(start, end + 1 - start);
      if (!line.empty()) {
        line.append(text);
        text = line;
      }
      start = end + 1;
      if (too_long) {
        too_long = false;
        ++reading.skipped;
        line.clear();
        continue;
      }
      std::optional<Entry> entry;
      switch (Classify(text, layout, entry)) {
        case LineKind::kNothing:
          break;
        case LineKind::kHeader:
          layout = LayoutOf(WithoutLineEnd(text));
          break;
        case LineKind::kEntry:
          done = take(std::move(*entry));
          break;
        case LineKind::kDamaged:
          ++reading.skipped;
          break;
      }
      line.clear();
    }
  }
  if (!done && reading.error.empty() && (too_long || !line.empty())) {
    ++reading.skipped;  // the last line was cut short
  }
  ::close(fd);
  return reading;
}

namespace {

// The record number of a line, read from its second field without parsing the rest; 0 when it
// cannot be read so.
int RecordOf(std::string_view line) {
  const size_t first = line.find(',');
  if (first == std::string_view::npos || line.front() == '"') return 0;
  const size_t second = line.find(',', first + 1);
  if (second == std::string_view::npos) return 0;
  int value = 0;
  const char* begin = line.data() + first + 1;
  const char* end = line.data() + second;
  const auto result = std::from_chars(begin, end, value);
  return result.ec == std::errc() && result.ptr == end ? value : 0;
}

// The block read before the bytes in buffer, put in front of them: the bytes of buffer (mostly the
// start of a line) are copied after the block rather than the block before them.
void PutBefore(std::string& block, std::string& buffer) {
  block.append(buffer);
  buffer.swap(block);
}

// The lines from the end of the file, the last first, each entry handed to take until it returns
// true. A line whose record pass_by names is passed by unparsed (and uncounted); a line of a
// record other than only (when not 0) is checked, and counted when damaged, but not handed on.
Reading Backward(const std::filesystem::path& path, const std::function<bool(int)>& pass_by,
                 int only, const std::function<bool(Entry&&)>& take) {
  Reading reading;
  int fd = -1;
  struct stat info {};
  if (!OpenRegular(path, O_RDONLY, fd, info, reading.error)) {
    reading.missing = errno == ENOENT;
    if (reading.missing) reading.error.clear();
    return reading;
  }
  const std::vector<HeaderAt> headers = HeadersOf(fd, info.st_size);
  off_t pos = info.st_size;  // where the bytes in buffer start in the file
  std::string buffer;        // the bytes from pos on that are not split into lines yet
  std::string block;
  // Reads the block before pos into block; false at the file's start or on an error.
  const auto read_back = [&]() {
    if (pos == 0) return false;
    const off_t n = std::min<off_t>(pos, static_cast<off_t>(kBlock));
    errno = 0;
    if (!ReadAt(fd, block, static_cast<size_t>(n), pos - n)) {
      reading.error = errno != 0 ? std::strerror(errno) : "the file changed while it was read";
      return false;
    }
    pos -= n;
    return true;
  };
  // Passes by a line too long to be one the programs wrote, whose end is at pos + buffer's
  // size: back to the line end before it, in time that grows with its length only.
  const auto pass_long_line = [&]() {
    ++reading.skipped;
    buffer.clear();
    while (read_back()) {
      const void* found = ::memrchr(block.data(), '\n', block.size());
      if (found != nullptr) {
        const size_t nl = static_cast<size_t>(static_cast<const char*>(found) - block.data());
        buffer.assign(block, 0, nl + 1);
        return;
      }
    }
  };
  // The file's last bytes: a last line without its line end was cut short.
  for (;;) {
    const size_t last = buffer.rfind('\n');
    if (last != std::string::npos) {
      if (last + 1 < buffer.size()) ++reading.skipped;
      buffer.resize(last + 1);
      break;
    }
    if (buffer.size() > kLongestLine) {
      pass_long_line();
      break;
    }
    if (!read_back()) {
      if (!buffer.empty()) ++reading.skipped;
      buffer.clear();
      break;
    }
    PutBefore(block, buffer);
  }
  while (!buffer.empty()) {
    const size_t before = LastLineEnd(buffer);
    if (before == std::string::npos && pos > 0) {
      // The line's start lies further back.
      if (buffer.size() > kLongestLine + 2) {
        pass_long_line();
        continue;
      }
      if (!read_back()) break;
      PutBefore(block, buffer);
      continue;
    }
    const size_t start = before == std::string::npos ? 0 : before + 1;
    const std::string_view text = std::string_view(buffer).substr(start);
    const int n = RecordOf(text);
    if (pass_by && n > 0 && pass_by(n)) {
      buffer.resize(start);
      continue;
    }
    const bool other = only != 0 && n > 0 && n != only;
    std::optional<Entry> entry;
    const LineKind kind =
        text.size() > kLongestLine + 2
            ? LineKind::kDamaged
            : Classify(text, LayoutAt(headers, pos + static_cast<off_t>(start)), entry, !other);
    buffer.resize(start);
    if (kind == LineKind::kDamaged) ++reading.skipped;
    if (kind != LineKind::kEntry || other) continue;
    if (take(std::move(*entry))) break;
  }
  ::close(fd);
  return reading;
}

}  // namespace

Reading VisitNewestFirst(const std::filesystem::path& path, int record,
                         const std::function<bool(Entry&&)>& take) {
  return Backward(path, {}, record,
                  [&](Entry&& entry) { return entry.record == record && take(std::move(entry)); });
}

Reading LastOfEach(const std::filesystem::path& path, int records, std::map<int, Entry>& last) {
  last.clear();
  int left = records;
  const auto found = [&](int n) { return n > records || last.contains(n); };
  return Backward(path, found, 0, [&](Entry&& entry) {
    if (found(entry.record)) return false;
    const int n = entry.record;
    last.emplace(n, std::move(entry));
    return --left == 0;
  });
}

std::optional<year_month_day> PostedDate(std::string_view posted) {
  int y = 0, m = 0, d = 0;
  // 19 characters reach to the seconds, but of the time only the T is checked. The date is the
  // local one as written; the offset plays no part.
  if (posted.size() < 19 || posted[10] != 'T' || !ParseIsoDate(posted.substr(0, 10), y, m, d)) {
    return std::nullopt;
  }
  const year_month_day date{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(m)),
                            std::chrono::day(static_cast<unsigned>(d))};
  if (!date.ok()) return std::nullopt;
  return date;
}

year_month_day EventDate(const Entry& entry) {
  // An imported activity is dated by when it started, on the clock of the place it happened.
  int y = 0, m = 0, d = 0;
  if (entry.started.size() >= 10 && ParseIsoDate(entry.started.substr(0, 10), y, m, d)) {
    const year_month_day started{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(m)),
                                 std::chrono::day(static_cast<unsigned>(d))};
    if (started.ok()) return started;
  }
  const auto posted = PostedDate(entry.posted);
  if (!posted) return year_month_day{};
  return EventDate(*posted, entry.weekday);
}

// The latest such weekday on or before the posting day. Posted on Wednesday 2024-05-01 for Friday,
// 3 - 5 is -2, which becomes 5 days back: 2024-04-26. The + 7 is needed because % keeps the minus
// sign.
year_month_day EventDate(year_month_day posted, int weekday) {
  const sys_days day{posted};
  const int posted_weekday = static_cast<int>(std::chrono::weekday(day).iso_encoding());
  const int back = ((posted_weekday - weekday) % 7 + 7) % 7;
  return year_month_day{day - days(back)};
}

}  // namespace rwc::frame::journal
