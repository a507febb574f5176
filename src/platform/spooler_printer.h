// Printing through the system's spooler (CUPS or any other that provides lp and lpstat).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace rwc::platform {

// Collects a report's lines and, when the report ends, submits them to the spooler's default
// destination as one job of UTF-8 text, laid out so that 66 lines fill one 11-inch page.
class SpoolerPrinter : public Printer {
 public:
  // lp: the spooler's submit command, looked up in PATH's absolute entries (tests name their own
  // by its path).
  explicit SpoolerPrinter(std::string lp = "lp") : lp_(std::move(lp)) {}
  ~SpoolerPrinter() override { EndJob(); }
  SpoolerPrinter(const SpoolerPrinter&) = delete;
  SpoolerPrinter& operator=(const SpoolerPrinter&) = delete;

  bool PrintLine(std::string_view cp437) override;
  // Submits the job; a spooler that refuses it or is not running loses it, and says so.
  PrintOutcome EndJob() override;
  // Whether the spooler accepted the last job submitted.
  bool last_job_accepted() const { return last_job_accepted_; }
  // The destination lp sends the next jobs to, as the user is told; lp finds it itself.
  void SetDestination(std::string destination) { destination_ = std::move(destination); }

 private:
  std::string lp_;
  std::string destination_;
  std::vector<std::string> lines_;
  bool last_job_accepted_ = false;
};

// The arguments of lp for a report: no destination (lp itself honours LPDEST, PRINTER and the
// user's and the system's defaults), 10 characters and 6 lines per inch, no page margins.
std::vector<std::string> SpoolerJobArguments(const std::string& lp);

// The spooler's default destination, in the order lp looks for it: LPDEST, PRINTER, or the one
// `lpstat -d` names. None when the spooler is missing or does not answer.
std::optional<std::string> SpoolerDefaultDestination(const std::string& lpstat = "lpstat");

// The printer when no file is named: the spooler's default destination when there is one as a
// report begins, otherwise the file. Asking the spooler at the first line rather than at start-up
// keeps start-up quick and follows a destination set up while the program runs.
class DefaultDestinationPrinter : public Printer {
 public:
  DefaultDestinationPrinter(std::string file, std::string lp = "lp", std::string lpstat = "lpstat");
  bool PrintLine(std::string_view cp437) override;
  PrintOutcome EndJob() override;

 private:
  std::string lpstat_;
  SpoolerPrinter spooler_;
  FilePrinter file_;
  Printer* current_ = nullptr;  // chosen at a report's first line
};

}  // namespace rwc::platform
