// Writes a demo data directory: a runner in miles with a filled current and previous week, and a
// cyclist in kilometres, so that a newcomer can try the system at once.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/data_files.h"
#include "frame/program.h"
#include "frame/record.h"

namespace {

using rwc::frame::DaySlot;
using rwc::frame::ParticipantRecord;

void SetName(ParticipantRecord& r, const std::string& last, const std::string& first) {
  r.LastName.fill(' ');
  r.FirstName.fill(' ');
  std::copy(last.begin(), last.end(), r.LastName.begin());
  std::copy(first.begin(), first.end(), r.FirstName.begin());
}

DaySlot Day(float distance, float hours, float minutes, float seconds) {
  return DaySlot{distance, hours, minutes, seconds};
}

ParticipantRecord Runner() {
  ParticipantRecord r;
  r.ActivityCode = 'r';
  r.UnitsCode = 'm';
  SetName(r, "Johnson", "Pat");
  r.WeekGoalDistance = 25.0f;
  r.WeekGoalRate = 8.5f;
  r.PrevWeekGoalDistance = 22.0f;
  r.PrevWeekGoalRate = 8.75f;
  r.StartMonth = 3;
  r.StartDay = 15;
  r.StartYear = 2019;
  r.LifetimeDistance = 6874.3;
  r.LongEvents[0] = {10, 12, 2025, 26.2, 3, 58};
  r.LongEvents[1] = {4, 20, 2026, 13.1, 1, 52};
  r.LongEvents[2] = {9, 7, 2024, 20.0, 2, 51};
  r.TopYears[0] = {2023, 1204.6};
  r.TopYears[1] = {2025, 1187.2};
  r.TopYears[2] = {2021, 1090.4};
  r.CurYear = 2026;
  r.CurYearDistance = 1012.8;
  r.PrevYear = 2025;
  r.PrevYearDistance = 1187.2;
  r.WeekEndMonth = 12;
  r.WeekEndDay = 27;
  r.WeekEndYear = 2026;
  r.Week = {Day(4.2f, 0, 35, 40), Day(6.0f, 0, 52, 5), Day(0, 0, 0, 0), Day(3.1f, 0, 25, 58),
            Day(0, 0, 0, 0),      Day(0, 0, 0, 0),     Day(0, 0, 0, 0)};
  r.PrevWeekEndMonth = 12;
  r.PrevWeekEndDay = 20;
  r.PrevWeekEndYear = 2026;
  r.PrevWeek = {Day(3.1f, 0, 27, 12), Day(5.0f, 0, 44, 30), Day(0, 0, 0, 0),
                Day(4.0f, 0, 34, 0),  Day(3.1f, 0, 26, 45), Day(0, 0, 0, 0),
                Day(8.0f, 1, 12, 20)};
  return r;
}

ParticipantRecord Cyclist() {
  ParticipantRecord r;
  r.ActivityCode = 'c';
  r.UnitsCode = 'k';
  SetName(r, "Moreau", "Claire");
  r.WeekGoalDistance = 150.0f;
  r.WeekGoalRate = 25.0f;
  r.PrevWeekGoalDistance = 150.0f;
  r.PrevWeekGoalRate = 25.0f;
  r.StartMonth = 6;
  r.StartDay = 1;
  r.StartYear = 2022;
  r.LifetimeDistance = 18230.5;
  r.LongEvents[0] = {7, 9, 2025, 162.4, 6, 10};
  r.LongEvents[1] = {8, 23, 2026, 121.0, 4, 35};
  r.CurYear = 2026;
  r.CurYearDistance = 5120.0;
  r.PrevYear = 2025;
  r.PrevYearDistance = 6020.5;
  r.TopYears[0] = {2025, 6020.5};
  r.TopYears[1] = {2024, 4711.0};
  r.TopYears[2] = {2023, 2379.0};
  r.Week = {Day(42.0f, 1, 38, 0), Day(0, 0, 0, 0), Day(55.5f, 2, 5, 30), Day(0, 0, 0, 0),
            Day(0, 0, 0, 0),      Day(0, 0, 0, 0), Day(0, 0, 0, 0)};
  r.PrevWeekEndMonth = 12;
  r.PrevWeekEndDay = 20;
  r.PrevWeekEndYear = 2026;
  r.PrevWeek = {Day(40.0f, 1, 35, 0), Day(0, 0, 0, 0),       Day(61.2f, 2, 20, 15), Day(0, 0, 0, 0),
                Day(35.0f, 1, 20, 0), Day(80.3f, 3, 15, 40), Day(0, 0, 0, 0)};
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> operands;
  const rwc::frame::ProgramHelp help{
      "rwc_make_demo",
      "DIRECTORY",
      {"Writes a demo data directory for the fitness log: rwc.db2 with a runner in miles (a "
       "filled current and previous week) and a cyclist in kilometres, rwc.ovl and rwc.cnf "
       "with colour set 1.",
       "DIRECTORY is created when it does not exist; one that already holds rwc.db2 is left as "
       "it is. Start meru in it to try the system."}};
  if (const auto status = rwc::frame::HandleCommandLine(argc, argv, help, &operands)) {
    return *status;
  }
  if (operands.size() != 1) {
    std::fprintf(stderr, "rwc_make_demo: %s; see --help\n",
                 operands.empty() ? "no directory given" : "only one directory is taken");
    return 2;
  }
  const std::filesystem::path dir = operands[0];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (std::filesystem::exists(dir / "rwc.db2")) {
    std::fprintf(stderr, "%s already holds rwc.db2; left as it is\n", dir.c_str());
    return 0;
  }
  std::ofstream db(dir / "rwc.db2", std::ios::binary);
  for (const auto& record : {Runner(), Cyclist()}) {
    const auto bytes = record.Bytes();
    db.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  }
  db.close();
  rwc::frame::HandoffState handoff;
  handoff.HandoffText1 = "";
  handoff.ModuleCode = "w";
  handoff.UpdatedFlag = "n";
  handoff.RecordNumber = 1;
  using rwc::frame::WriteResult;
  const WriteResult results[] = {
      rwc::frame::WriteHandoff(dir / "rwc.ovl", handoff),
      rwc::frame::ReplaceFile(dir / "rwc.cnf",
                              rwc::frame::DisplayConfigLine({"", "", "", "1", "1"}))};
  bool written = db.good();
  bool disk_error = false;
  for (const WriteResult result : results) {
    written = written && result != WriteResult::kNotWritten;
    disk_error = disk_error || result == WriteResult::kDiskError;
  }
  if (!written) {
    std::fprintf(stderr, "could not write the demo data in %s\n", dir.c_str());
    return 1;
  }
  if (disk_error) {
    std::fprintf(stderr, "the demo data in %s was written, but the disk reported an error\n",
                 dir.c_str());
    return 1;
  }
  return 0;
}
