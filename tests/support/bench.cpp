// The in-process test PC.
#include "tests/support/bench.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/cp437.h"

namespace rwc::testing {

TestBench::TestBench() {
  std::string pattern = (std::filesystem::temp_directory_path() / "rwc-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  dir_ = pattern;
  drives_ = std::make_unique<platform::Drives>(std::nullopt, std::nullopt, dir_);
}

TestBench::~TestBench() {
  std::error_code error;
  std::filesystem::remove_all(dir_, error);
}

void TestBench::WriteRecords(const std::vector<frame::ParticipantRecord>& records) {
  std::string bytes;
  for (const auto& record : records) {
    const auto encoded = record.Bytes();
    bytes.append(reinterpret_cast<const char*>(encoded.data()), encoded.size());
  }
  WriteText("rwc.db2", bytes);
}

frame::ParticipantRecord TestBench::ReadRecord(int n) const {
  const std::string bytes = ReadText("rwc.db2");
  const size_t at = static_cast<size_t>(n - 1) * frame::kRecordSize;
  if (bytes.size() < at + frame::kRecordSize) throw std::runtime_error("no such record");
  std::array<uint8_t, frame::kRecordSize> raw{};
  std::memcpy(raw.data(), bytes.data() + at, raw.size());
  return frame::ParticipantRecord::Decode(raw);
}

void TestBench::WriteHandoff(const frame::HandoffState& state) {
  WriteText("rwc.ovl", frame::HandoffLine(state) + "\r\n");
}

void TestBench::WriteHandoff(int record_number, const std::string& module_code) {
  frame::HandoffState state;
  state.HandoffText1 = "M";
  state.ModuleCode = module_code;
  state.UpdatedFlag = "n";
  state.RecordNumber = static_cast<int16_t>(record_number);
  state.HandoffText5 = "P";
  state.HandoffNumber6 = 0;
  WriteHandoff(state);
}

void TestBench::WriteConfig(const std::string& color_set, const std::string& sound_switch) {
  WriteText("rwc.cnf", "\"a\",\"b\",\"c\",\"" + color_set + "\",\"" + sound_switch + "\"\r\n");
}

void TestBench::WriteText(const std::string& name, const std::string& content) {
  std::ofstream out(dir_ / name, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string TestBench::ReadText(const std::string& name) const {
  std::ifstream in(dir_ / name, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

int TestBench::Run(const frame::ProgramDescription& program) {
  platform::Machine machine{console, device, printer, *drives_, launcher};
  return frame::RunProgram(machine, program);
}

void TestBench::UseDrives(std::optional<std::filesystem::path> a,
                          std::optional<std::filesystem::path> b, std::filesystem::path current) {
  drives_ = std::make_unique<platform::Drives>(std::move(a), std::move(b), std::move(current));
}

std::string TestBench::Text(int row, int column, int count) const {
  return platform::cp437::ToUtf8(console.Text(row, column, count));
}

frame::ParticipantRecord SampleRunner() {
  frame::ParticipantRecord record;
  record.ActivityCode = 'r';
  record.UnitsCode = 'm';
  const std::string last = "Smith";
  const std::string first = "Joanna";
  std::copy(last.begin(), last.end(), record.LastName.begin());
  std::copy(first.begin(), first.end(), record.FirstName.begin());
  record.WeekGoalDistance = 25.0f;
  record.WeekGoalRate = 8.5f;
  record.PrevWeekGoalDistance = 20.0f;
  record.PrevWeekGoalRate = 9.0f;
  record.StartMonth = 3;
  record.StartDay = 1;
  record.StartYear = 1988;
  record.CurYear = 1990;
  record.PrevYear = 1989;
  record.CurYearDistance = 412.5;
  record.PrevYearDistance = 1022.0;
  record.LifetimeDistance = 2710.3;
  return record;
}

}  // namespace rwc::testing
