// meru --export: the CSV of a 3-record file against the record bytes read at their offsets, and
// the history export skipping damaged lines.
#include "meru/export.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "frame/journal.h"
#include "frame/record.h"
#include "tests/support/bench.h"
#include "tests/support/csv_split.h"

namespace rwc::meru {
namespace {

using rwc::testing::SplitCsv;

// An export sink that keeps what it is given.
ExportSink Into(std::string& text) {
  // The sink holds a reference, so the string has to outlive it. Parts are appended, which makes
  // it irrelevant to the tests how the exporter cuts its output, and true reports each part as
  // taken.
  return [&text](std::string_view part) {
    text += part;
    return true;
  };
}

// Copies the bytes out instead of casting the pointer: offsets such as 131 and 153 are not aligned
// for a float or a double. The offset is not checked, so offset plus the size of T must stay
// within the record.
template <typename T>
T At(const std::array<uint8_t, frame::kRecordSize>& b, size_t offset) {
  T value;
  std::memcpy(&value, b.data() + offset, sizeof(T));
  return value;
}

template <typename T>
void Put(std::array<uint8_t, frame::kRecordSize>& b, size_t offset, T value) {
  std::memcpy(b.data() + offset, &value, sizeof(T));
}

// Splits at CR LF without regard to quotes, so it suits exports whose fields hold no line break. A
// last line without its CR LF fails the expectation, and the break is then needed: npos + 2 wraps
// round to 1 and the loop would start over.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
    if (end == std::string::npos) break;
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// Accepts a field only if the whole of it is one number; an empty field or trailing text fails.
// The tests compare the result for equality, so the export has to write enough digits to give back
// the very float or double that was stored.
template <typename T>
T As(const std::string& field) {
  T value = 0;
  const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
  EXPECT_TRUE(result.ec == std::errc() && result.ptr == field.data() + field.size()) << field;
  return value;
}

TEST(Export, EveryRecordAsOneLineWithTheFiguresStored) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(11);
  std::vector<std::array<uint8_t, frame::kRecordSize>> raw(3);
  for (auto& b : raw) {
    for (auto& byte : b) byte = static_cast<uint8_t>(random());
    // Bytes 2 to 36 hold the names, 20 for the last and 15 for the first. They are blanked because
    // random bytes there could be anything, quotes and control characters included.
    std::memset(b.data() + 2, ' ', 35);
    // Floating-point fields get plain figures with one decimal: random bits could form a NaN,
    // which compares unequal even to itself. The two-byte integers keep their random bytes, since
    // any value of those can be compared.
    for (size_t at : {131u, 135u, 139u, 143u, 175u, 179u}) {
      Put<float>(b, at, static_cast<float>(random() % 10000) / 10.0f);
    }
    // Two weeks of seven days, 16 bytes a day in four floats. The second week starts at 401, not
    // straight after the first, which ends at 395: day 9 is its third day, at 401 + 2 * 16 = 433.
    for (size_t day = 0; day < 14; ++day) {
      const size_t base = day < 7 ? 283 + 16 * day : 401 + 16 * (day - 7);
      for (size_t part = 0; part < 4; ++part) {
        Put<float>(b, base + 4 * part, static_cast<float>(random() % 1000) / 10.0f);
      }
    }
    for (size_t at : {153u, 167u, 189u, 211u, 229u, 239u, 249u, 259u, 269u}) {
      Put<double>(b, at, static_cast<double>(random() % 100000) / 10.0);
    }
  }
  // Twelve bytes with a comma, two quotes and a non-ASCII letter, so that one name tests quoting,
  // the doubling of quotes and the conversion to UTF-8 together.
  std::memcpy(raw[0].data() + 2, "M\x81ller, \"Jr\"", 12);  // ü in code page 437
  std::memcpy(raw[0].data() + 22, "Pat", 3);
  std::memcpy(raw[2].data() + 2, "Moreau", 6);

  testing::TestBench bench;
  {
    // The stream lives in a block of its own, so that it is closed and its data is in the file
    // before the export reads it.
    std::ofstream out(bench.File("rwc.db2"), std::ios::binary);
    for (const auto& b : raw) out.write(reinterpret_cast<const char*>(b.data()), b.size());
  }
  std::string csv;
  std::string error;
  ASSERT_TRUE(ExportRecords(bench.File("rwc.db2"), Into(csv), error)) << error;
  const auto lines = Lines(csv);
  ASSERT_EQ(lines.size(), 4u);
  const auto header = SplitCsv(lines[0]);
  // Fields are looked up by column name, so a new or moved column does not break the checks. Two
  // columns of one name would share an entry, which the size comparison below detects.
  std::map<std::string, size_t> column;
  for (size_t i = 0; i < header.size(); ++i) column[header[i]] = i;
  ASSERT_EQ(column.size(), header.size()) << "column names are unique";

  for (size_t n = 0; n < 3; ++n) {
    const auto& b = raw[n];
    const auto f = SplitCsv(lines[n + 1]);
    ASSERT_EQ(f.size(), header.size());
    EXPECT_EQ(f[column.at("record")], std::to_string(n + 1));
    EXPECT_EQ(As<float>(f[column.at("week_goal_distance")]), At<float>(b, 131));
    EXPECT_EQ(As<float>(f[column.at("prev_week_goal_rate")]), At<float>(b, 143));
    EXPECT_EQ(As<double>(f[column.at("lifetime_distance")]), At<double>(b, 153));
    EXPECT_EQ(As<double>(f[column.at("long_event1_distance")]), At<double>(b, 167));
    EXPECT_EQ(As<float>(f[column.at("long_event1_minutes")]), At<float>(b, 179));
    EXPECT_EQ(f[column.at("top_year2")], std::to_string(At<int16_t>(b, 237)));
    EXPECT_EQ(As<double>(f[column.at("top_year2_distance")]), At<double>(b, 239));
    EXPECT_EQ(f[column.at("cur_year")], std::to_string(At<int16_t>(b, 257)));
    EXPECT_EQ(As<double>(f[column.at("prev_year_distance")]), At<double>(b, 269));
    char date[40];
    // Month, day and year are random 16-bit values here, so this is seldom a real date: the export
    // is expected to write what is stored, unchecked. Three such numbers of up to six characters,
    // two hyphens and the terminator need 21 bytes of the 40.
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", At<int16_t>(b, 281), At<int16_t>(b, 277),
                  At<int16_t>(b, 279));
    EXPECT_EQ(f[column.at("week_end_date")], date);
    EXPECT_EQ(As<float>(f[column.at("week_wed_distance")]), At<float>(b, 283 + 2 * 16));
    EXPECT_EQ(As<float>(f[column.at("prev_week_sun_seconds")]), At<float>(b, 401 + 6 * 16 + 12));
  }
  EXPECT_EQ(SplitCsv(lines[1])[column.at("last_name")], "Müller, \"Jr\"");
  EXPECT_EQ(SplitCsv(lines[1])[column.at("first_name")], "Pat");
  EXPECT_EQ(SplitCsv(lines[3])[column.at("last_name")], "Moreau");
}

// A record without dates (a participant added without a start date, a week never ended) exports
// them as empty fields; a name holding only a comma is quoted all the same.
TEST(Export, NoDateIsAnEmptyFieldAndACommaIsQuoted) {
  frame::ParticipantRecord r;
  std::memcpy(r.LastName.data(), "Ng, Jr", 6);
  testing::TestBench bench;
  bench.WriteRecords({r});
  std::string csv;
  std::string error;
  ASSERT_TRUE(ExportRecords(bench.File("rwc.db2"), Into(csv), error)) << error;
  const auto lines = Lines(csv);
  ASSERT_EQ(lines.size(), 2u);
  const auto header = SplitCsv(lines[0]);
  const auto f = SplitCsv(lines[1]);
  ASSERT_EQ(f.size(), header.size());
  for (size_t i = 0; i < header.size(); ++i) {
    // The suffix picks out the date columns by name, so a date column added later is covered too.
    if (header[i].ends_with("date")) {
      EXPECT_EQ(f[i], "") << header[i];
    }
  }
  // Looks at the raw line, quotes and neighbouring commas included, because splitting it would
  // remove the quotes.
  EXPECT_NE(lines[1].find(",\"Ng, Jr\","), std::string::npos) << lines[1];
}

// The file holds a good line, garbage, the same good line again and a line cut off before its end:
// two are skipped, and the repeated line is exported twice, not merged. The count starts at -1, so
// that a result never set cannot pass for one.
TEST(Export, HistoryKeepsTheLinesThatParseAndCountsTheOthers) {
  testing::TestBench bench;
  frame::journal::Entry e;
  e.posted = "2026-12-24T18:05:09+01:00";
  e.record = 1;
  e.weekday = 3;
  e.distance = 5;
  const std::string good = frame::journal::Line(e);
  bench.WriteText("rwc.jnl", std::string(frame::journal::Header()) + "\r\n" + good +
                                 "garbage,line\r\n" + good + "2026-12-24T18:05");
  std::string csv;
  int skipped = -1;
  std::string error;
  ASSERT_TRUE(ExportHistory(bench.File("rwc.jnl"), Into(csv), skipped, error)) << error;
  EXPECT_EQ(skipped, 2);
  const std::string exported = frame::journal::ExportLine(e);
  EXPECT_EQ(csv, std::string(frame::journal::ExportHeader()) + "\r\n" + exported + exported);
}

// A name a spreadsheet would run as a formula gets a leading ' in both exports; numbers keep their
// signs, and rwc.jnl itself keeps the name as it is.
TEST(Export, TextsThatASpreadsheetWouldRunArePlain) {
  struct Case {
    std::string name;
    std::string exported;
  } cases[] = {
      {"=HYPERLINK(x)", "'=HYPERLINK(x)"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"+Smith", "'+Smith"},
      {"-Smith", "'-Smith"},
      {"Smith-Jones", "Smith-Jones"},
  };
  for (const auto& c : cases) {
    testing::TestBench bench;
    std::array<uint8_t, frame::kRecordSize> raw{};
    std::memset(raw.data(), ' ', 37);
    std::memcpy(raw.data() + 2, c.name.data(), c.name.size());
    raw[0] = '=';  // an activity code no program writes
    // A negative number in the lifetime distance at offset 153, to show that the leading ' goes to
    // texts and leaves a minus sign in a figure alone.
    Put<double>(raw, 153, -5.5);
    {
      std::ofstream out(bench.File("rwc.db2"), std::ios::binary);
      out.write(reinterpret_cast<const char*>(raw.data()), raw.size());
    }
    std::string csv;
    std::string error;
    ASSERT_TRUE(ExportRecords(bench.File("rwc.db2"), Into(csv), error)) << error;
    auto fields = SplitCsv(Lines(csv).at(1));
    EXPECT_EQ(fields.at(1), c.exported);
    EXPECT_EQ(fields.at(3), "'=");
    EXPECT_EQ(fields.at(10), "-5.5");

    frame::journal::Entry e;
    e.posted = "2026-12-24T18:05:09+01:00";
    e.record = 1;
    e.kind = frame::journal::Kind::kReversal;
    e.weekday = 3;
    e.distance = -5;
    e.last_name = c.name;
    e.gear = c.name;
    bench.WriteText("rwc.jnl",
                    std::string(frame::journal::Header()) + "\r\n" + frame::journal::Line(e));
    // The sink appends, so without this the line at index 1 would still be the one from the record
    // export.
    csv.clear();
    int skipped = -1;
    ASSERT_TRUE(ExportHistory(bench.File("rwc.jnl"), Into(csv), skipped, error)) << error;
    fields = SplitCsv(Lines(csv).at(1));
    EXPECT_EQ(fields.at(2), c.exported);
    EXPECT_EQ(fields.at(9), "-5");
    EXPECT_EQ(fields.at(21), c.exported);
    EXPECT_EQ(frame::journal::ReadAll(bench.File("rwc.jnl")).entries.at(0).last_name, c.name);
  }
}

}  // namespace
}  // namespace rwc::meru
