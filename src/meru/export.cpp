// The CSV forms of rwc.db2 and rwc.jnl.
#include "meru/export.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "frame/csv.h"
#include "frame/gear.h"
#include "frame/journal.h"
#include "frame/record_file.h"
#include "meru/gear.h"
#include "platform/cp437.h"
#include "platform/file_io.h"

namespace rwc::meru {
namespace {

using frame::csv::Number;

// A stored date as year-month-day; an empty date (all zero) as an empty field.
std::string Date(int16_t month, int16_t day, int16_t year) {
  if (month == 0 && day == 0 && year == 0) return "";
  return frame::csv::IsoDate(year, month, day);
}

// The names must match the values from Fields one for one and in the same order; nothing checks
// this at run time. Both give 91: 11 leading columns, 12 for the events, 6 for the top years, 4
// for the two years and 29 for each week.
std::vector<std::string> Columns() {
  std::vector<std::string> c = {"record",
                                "last_name",
                                "first_name",
                                "activity",
                                "unit",
                                "week_goal_distance",
                                "week_goal_rate",
                                "prev_week_goal_distance",
                                "prev_week_goal_rate",
                                "start_date",
                                "lifetime_distance"};
  for (int i = 1; i <= 3; ++i) {
    const std::string n = std::to_string(i);
    for (const char* part : {"_date", "_distance", "_hours", "_minutes"}) {
      c.push_back("long_event" + n + part);
    }
  }
  for (int i = 1; i <= 3; ++i) {
    c.push_back("top_year" + std::to_string(i));
    c.push_back("top_year" + std::to_string(i) + "_distance");
  }
  for (const char* part : {"cur_year", "cur_year_distance", "prev_year", "prev_year_distance"}) {
    c.emplace_back(part);
  }
  // Fields writes the day slots in array order, so this list labels slot 0 of a week as Monday. A
  // change of order here would put the figures under the wrong days.
  constexpr std::array<const char*, 7> kDays = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
  for (const char* week : {"week", "prev_week"}) {
    c.push_back(std::string(week) + "_end_date");
    for (const char* day : kDays) {
      for (const char* part : {"_distance", "_hours", "_minutes", "_seconds"}) {
        c.push_back(std::string(week) + "_" + day + part);
      }
    }
  }
  return c;
}

// The free text and the two code characters go through SpreadsheetText; numbers and dates do not.
// Quoting for CSV comes later, in WriteLine.
std::vector<std::string> Fields(int n, const frame::ParticipantRecord& r) {
  using frame::csv::SpreadsheetText;
  std::vector<std::string> f = {
      std::to_string(n),
      SpreadsheetText(frame::csv::Name({r.LastName.data(), r.LastName.size()})),
      SpreadsheetText(frame::csv::Name({r.FirstName.data(), r.FirstName.size()})),
      SpreadsheetText(platform::cp437::ToUtf8(std::string(1, r.ActivityCode))),
      SpreadsheetText(platform::cp437::ToUtf8(std::string(1, r.UnitsCode))),
      Number(r.WeekGoalDistance),
      Number(r.WeekGoalRate),
      Number(r.PrevWeekGoalDistance),
      Number(r.PrevWeekGoalRate),
      Date(r.StartMonth, r.StartDay, r.StartYear),
      Number(r.LifetimeDistance)};
  for (const auto& e : r.LongEvents) {
    f.push_back(Date(e.Month, e.Day, e.Year));
    f.push_back(Number(e.Distance));
    f.push_back(Number(e.Hours));
    f.push_back(Number(e.Minutes));
  }
  for (const auto& y : r.TopYears) {
    // An unused year comes out as 0, unlike an empty date, which leaves its field empty.
    f.push_back(std::to_string(y.Year));
    f.push_back(Number(y.Distance));
  }
  f.push_back(std::to_string(r.CurYear));
  f.push_back(Number(r.CurYearDistance));
  f.push_back(std::to_string(r.PrevYear));
  f.push_back(Number(r.PrevYearDistance));
  // Adds 29 fields, the end date and then four figures for each of the seven days, in the order
  // Columns names them.
  const auto week = [&f](int16_t m, int16_t d, int16_t y, const std::array<frame::DaySlot, 7>& w) {
    f.push_back(Date(m, d, y));
    for (const auto& slot : w) {
      f.push_back(Number(slot.Distance));
      f.push_back(Number(slot.Hours));
      f.push_back(Number(slot.Minutes));
      f.push_back(Number(slot.Seconds));
    }
  };
  week(r.WeekEndMonth, r.WeekEndDay, r.WeekEndYear, r.Week);
  week(r.PrevWeekEndMonth, r.PrevWeekEndDay, r.PrevWeekEndYear, r.PrevWeek);
  return f;
}

// Returns the sink's answer, so that callers can stop at the first line it refuses.
bool WriteLine(const ExportSink& out, const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    line += frame::csv::Field(fields[i]);
  }
  line += "\r\n";
  return out(line);
}

// Writes to a file descriptor in blocks, so that a large export is neither held whole in memory
// nor written a line at a time.
class FdSink {
 public:
  // The descriptor is only borrowed: RunExport opens it and closes it, and must call Flush first
  // for the last partial block.
  explicit FdSink(int fd) : fd_(fd) {}
  bool Put(std::string_view text) {
    buffer_ += text;
    // Text is held until the buffer reaches 65,536 bytes. A true result may therefore mean that
    // the text is only buffered, and a write error shows up at a later Put or at the final Flush.
    return buffer_.size() < kBlock || Flush();
  }
  bool Flush() {
    // After one failed write no other is tried, so the output has no gap followed by later text.
    // errno is saved at once because later calls may change it.
    if (ok_ && !platform::io::WriteAll(fd_, buffer_.data(), buffer_.size())) {
      error_ = errno;
      ok_ = false;
    }
    // Cleared after a failure too, so text that can't be written doesn't pile up.
    buffer_.clear();
    return ok_;
  }
  int error() const { return error_; }

 private:
  static constexpr size_t kBlock = 64 * 1024;
  int fd_;
  std::string buffer_;
  bool ok_ = true;
  int error_ = 0;
};

}  // namespace

// False with error left empty means that the sink refused a line; RunExport then words the message
// from the sink's own error. A file with no records still gives the header line.
bool ExportRecords(const std::filesystem::path& db2, const ExportSink& out, std::string& error) {
  frame::RecordFile file;
  if (file.Open(db2, frame::OpenMode::kReadOnly) != frame::IoStatus::kOk) {
    error = "cannot open " + db2.string() + ": " + std::strerror(errno);
    return false;
  }
  if (!WriteLine(out, Columns())) return false;
  const int count = file.Count();
  // Records are numbered from 1, and the same number fills the first column.
  for (int n = 1; n <= count; ++n) {
    frame::ParticipantRecord record;
    // An unreadable record ends the export, but the lines before it have already gone to the sink.
    if (file.Read(n, record) != frame::IoStatus::kOk) {
      error = "cannot read record " + std::to_string(n) + " of " + db2.string();
      return false;
    }
    if (!WriteLine(out, Fields(n, record))) return false;
  }
  return true;
}

bool ExportHistory(const std::filesystem::path& journal, const ExportSink& out, int& skipped,
                   std::string& error) {
  if (!out(std::string(frame::journal::ExportHeader()) + "\r\n")) return false;
  // Line by line as it is read, so that a long journal takes no more memory than a short one.
  bool written = true;
  // The callback returns true to end the visit, so a failed write stops the reading as well.
  const frame::journal::Reading reading =
      frame::journal::Visit(journal, [&](frame::journal::Entry&& entry) {
        written = out(frame::journal::ExportLine(entry));
        return !written;
      });
  // Set before the error check, so that damaged lines are reported even when reading breaks off.
  skipped = reading.skipped;
  if (!reading.error.empty()) {
    error = "cannot read " + journal.string() + ": " + reading.error;
    return false;
  }
  return written;
}

// An empty result means that the arguments ask for no export and the caller should carry on.
// Otherwise the number is the exit status: 0 for success, 1 for a failed export, 2 for wrong
// usage.
std::optional<int> RunExport(int argc, char** argv, const platform::Drives& drives) {
  if (argc < 2) return std::nullopt;
  const std::string_view option = argv[1];
  const bool gear = option == "--export-gear";
  if (option != "--export" && option != "--export-history" && !gear) return std::nullopt;
  if (argc != 3) {
    std::fprintf(stderr, "meru: %s needs one file name (- for standard output); see --help\n",
                 argv[1]);
    return 2;
  }
  const bool history = option == "--export-history";
  const auto data_file = [&](const std::string& name) {
    // When the current drive is A, the data files are looked for on B, so rwc.db2 becomes
    // b:\rwc.db2. On another drive the bare name is used.
    return drives.Resolve(drives.CurrentDrive() == 'A' ? "b:\\" + name : name);
  };
  // The gear export reads the journal too, next to the gear file, so both it and the history
  // export have the journal as source.
  const auto source =
      data_file(history || gear ? std::string(frame::journal::kFileName) : "rwc.db2");
  const auto gear_file = data_file(std::string(frame::gear::kFileName));
  if (!source || !gear_file) {
    std::fprintf(stderr, "meru: drive B: is not ready\n");
    return 1;
  }
  const std::string_view target = argv[2];
  int fd = STDOUT_FILENO;
  if (target != "-") {
    // Opening empties an existing target, so this waits until the drive has been found ready.
    fd = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      std::fprintf(stderr, "meru: cannot write %s: %s\n", argv[2], std::strerror(errno));
      return 1;
    }
  }
  FdSink sink(fd);
  const ExportSink out = [&](std::string_view text) { return sink.Put(text); };
  std::string error;
  int skipped = 0;
  bool ok = gear      ? ExportGear(*gear_file, *source, out, skipped, error)
            : history ? ExportHistory(*source, out, skipped, error)
                      : ExportRecords(*source, out, error);
  // Flushed even when the export failed, so the lines before the failure still reach the target.
  bool written = sink.Flush();
  // Some write errors only show when the file is closed, so a failing close counts as a failed
  // write. The close comes before the test of written and therefore happens in either case;
  // standard output is left open.
  if (fd != STDOUT_FILENO && ::close(fd) != 0 && written) written = false;
  if (!written) {
    // A write error replaces an earlier message. If the sink has recorded no error, the failure
    // came from close and errno still holds it.
    error = "cannot write " + std::string(target) + ": " +
            std::strerror(sink.error() ? sink.error() : errno);
    ok = false;
  }
  // Skipped lines are only reported; they don't change the exit status.
  if (skipped > 0) {
    std::fprintf(stderr, "meru: %d damaged line%s of %s skipped\n", skipped,
                 skipped == 1 ? "" : "s", source->c_str());
  }
  if (!ok) {
    std::fprintf(stderr, "meru: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace rwc::meru
