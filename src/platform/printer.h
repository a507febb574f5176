// The PC's line printer: reports are sent to it line by line, and it tells where each went.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rwc::platform {

// Where a finished report went, or why it did not get there.
struct PrintOutcome {
  enum class Kind {
    kNothing,  // no line was printed
    kQueue,    // a job for the spooler destination named in where
    kFile,     // appended to the file or device whose full path is where
    kFailed,   // not printed: where (may be empty) and reason say what went wrong
  };
  Kind kind = Kind::kNothing;
  std::string where;
  // For kFailed: words that follow where (": Permission denied", " is a symbolic link"), or
  // stand alone when where is empty.
  std::string reason;
  friend bool operator==(const PrintOutcome&, const PrintOutcome&) = default;
};

class Printer {
 public:
  virtual ~Printer() = default;
  // One line of code-page-437 text; the printer ends it with CR LF. False when the printer failed.
  virtual bool PrintLine(std::string_view cp437) = 0;
  // The report is complete (a spooler submits it as one job now): where it went, or why not.
  virtual PrintOutcome EndJob() = 0;
};

// How long a printer may take nothing before the report counts as not printed. A printer that is
// off, a device nobody serves or a pipe nobody reads must not hold the program for good.
inline constexpr std::chrono::milliseconds kPrinterTimeLimit{5000};

// Appends each line, ended by CR LF, to a file or device. Opening and writing never block: a
// printer that takes nothing within the time limit fails the report.
class FilePrinter : public Printer {
 public:
  enum class Kind {
    // Named by the user (RWC_PRINTER): any file, device or pipe, links followed, the PC's raw
    // code page 437, as a PC printer expects it.
    kNamed,
    // The file the report falls back to in the data directory: a regular file only, never
    // through a link someone may have planted there, and UTF-8, since it is read on this computer.
    kFallback,
  };
  explicit FilePrinter(std::string path, Kind kind = Kind::kNamed,
                       std::chrono::milliseconds time_limit = kPrinterTimeLimit)
      : path_(std::move(path)), kind_(kind), time_limit_(time_limit) {}
  ~FilePrinter() override { EndJob(); }
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;
  bool PrintLine(std::string_view cp437) override;
  PrintOutcome EndJob() override;
  const std::string& path() const { return path_; }

 private:
  bool Open();
  bool WriteAll(std::string_view bytes);
  void Fail(std::string reason);

  std::string path_;
  Kind kind_;
  std::chrono::milliseconds time_limit_;
  int fd_ = -1;
  bool printed_ = false;
  // Once a line has failed, the rest of the report fails at once instead of waiting again.
  std::optional<std::string> failure_;
};

// Keeps what was printed, for tests. fail_from: the line number (from 0) at which it starts
// failing.
class CapturePrinter : public Printer {
 public:
  bool PrintLine(std::string_view cp437) override;
  PrintOutcome EndJob() override;
  const std::vector<std::string>& lines() const { return lines_; }
  int jobs() const { return jobs_; }
  void FailFrom(size_t line) { fail_from_ = line; }

 private:
  std::vector<std::string> lines_;
  int jobs_ = 0;
  size_t fail_from_ = static_cast<size_t>(-1);
  bool failed_ = false;
};

// The full path of a file as it is shown to the user: made absolute, not resolved.
std::string ShownPath(const std::string& path);

}  // namespace rwc::platform
