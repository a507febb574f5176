// The lifestat test session.
#include "tests/lifestat/session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "lifestat/lifestat.h"
#include "screen/conventions.h"

namespace rwc::lifestat::test {

namespace {

void SetText(std::span<char> field, std::string_view text) {
  std::fill(field.begin(), field.end(), ' ');
  std::copy(text.begin(), text.end(), field.begin());
}

// The characters of a UTF-8 row from column, count of them.
std::string Columns(const std::string& row, int column, int count) {
  size_t at = 0;
  for (int skipped = 1; skipped < column && at < row.size(); ++skipped) {
    do ++at;
    while (at < row.size() && (static_cast<unsigned char>(row[at]) & 0xC0) == 0x80);
  }
  size_t end = at;
  for (int taken = 0; taken < count && end < row.size(); ++taken) {
    do ++end;
    while (end < row.size() && (static_cast<unsigned char>(row[end]) & 0xC0) == 0x80);
  }
  return row.substr(at, end - at);
}

}  // namespace

Session::Session(const frame::ParticipantRecord& record, const Settings& settings) {
  bench.WriteRecords({record});
  bench.WriteHandoff(1, settings.module_code);
  bench.WriteConfig(settings.color_set, settings.sound);
  bench.device.KeepSnapshots(true);
}

Session& Session::Press(platform::Key key, int times) {
  for (int i = 0; i < times; ++i) {
    bench.device.PressAt(next_key_at_, key);
    next_key_at_ += 100;
  }
  return *this;
}

Session& Session::Type(std::string_view text) {
  for (const char c : text) Press(platform::Plain(static_cast<uint8_t>(c)));
  return *this;
}

Session& Session::PrintReport(std::string_view typed) {
  return Press(kF2).Press(kEnter).Type(typed).Press(kEnter);
}

void Session::Run() {
  EXPECT_EQ(bench.Run(Program()), 0);
  EXPECT_EQ(bench.launcher.started(), std::vector<std::string>{"meru"});
  EXPECT_EQ(bench.device.PendingKeys(), 0u);
}

const std::vector<std::string>& Session::ScreenAtKey(size_t n) const {
  return bench.device.snapshots().at(n);
}

std::string Session::TextAtKey(size_t n, int row, int column, int count) const {
  return Columns(ScreenAtKey(n).at(static_cast<size_t>(row - 1)), column, count);
}

const std::vector<std::string>& Session::FinalScreen() const {
  return bench.device.snapshots().back();
}

std::string Session::FinalText(int row, int column, int count) const {
  return Columns(FinalScreen().at(static_cast<size_t>(row - 1)), column, count);
}

frame::ParticipantRecord FixtureRunner() {
  frame::ParticipantRecord record;
  record.ActivityCode = 'r';
  record.UnitsCode = 'm';
  SetText(record.LastName, "Smith");
  SetText(record.FirstName, "Joanna");
  record.StartMonth = 3;
  record.StartDay = 1;
  record.StartYear = 1988;
  record.LifetimeDistance = 12345.67;
  record.CurYear = 1990;
  record.CurYearDistance = 412.5;
  record.PrevYear = 1989;
  record.PrevYearDistance = 1022.0;
  record.TopYears = {{{1989, 1022.0}, {0, 0.0}, {1987, 1310.25}}};
  record.LongEvents = {{{5, 6, 1989, 26.2, 3.0f, 41.0f},
                        {10, 14, 1990, 13.1, 2.6f, 5.0f},
                        {0, 0, 0, 0.0, 0.0f, 0.0f}}};
  return record;
}

frame::ParticipantRecord WithChart() {
  frame::ParticipantRecord record = FixtureRunner();
  record.CurYearDistance = 1250;
  record.PrevYearDistance = 1000;
  return record;
}

std::string Bar(int segments, std::string_view segment) {
  return screen::Repeat(segment, segments) +
         std::string(static_cast<size_t>(40 - 2 * segments), ' ');
}

}  // namespace rwc::lifestat::test
