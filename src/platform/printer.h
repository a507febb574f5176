// The PC's line printer: reports are sent to it line by line.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace rwc::platform {

class Printer {
 public:
  virtual ~Printer() = default;
  // One line of code-page-437 text; the printer ends it with CR LF. False when the printer failed.
  virtual bool PrintLine(std::string_view cp437) = 0;
  // The report is complete (a spooler submits it as one job now).
  virtual void EndJob() = 0;
};

// Appends each line, unchanged and ended by CR LF, to a file or device.
class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  ~FilePrinter() override { EndJob(); }
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;
  bool PrintLine(std::string_view cp437) override;
  void EndJob() override;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

// Keeps what was printed, for tests. fail_from: the line number (from 0) at which it starts
// failing.
class CapturePrinter : public Printer {
 public:
  bool PrintLine(std::string_view cp437) override;
  void EndJob() override { ++jobs_; }
  const std::vector<std::string>& lines() const { return lines_; }
  int jobs() const { return jobs_; }
  void FailFrom(size_t line) { fail_from_ = line; }

 private:
  std::vector<std::string> lines_;
  int jobs_ = 0;
  size_t fail_from_ = static_cast<size_t>(-1);
};

}  // namespace rwc::platform
