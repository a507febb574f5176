// Printing through the spooler, against stand-in lp and lpstat commands that record what they
// were given.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/machine.h"
#include "platform/spooler_printer.h"

namespace rwc::platform {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SpoolerTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rwc-spooler-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    for (const char* name : {"LPDEST", "PRINTER"}) unsetenv(name);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A stand-in command: a shell script with the given body.
  std::string Command(const std::string& name, const std::string& body) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
    return path.string();
  }
  // An lp that keeps its arguments (one a line) and its standard input, and exits with status.
  std::string RecordingLp(int status = 0) {
    return Command("lp", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                             (dir_ / "args").string() + "'\ncat > '" + (dir_ / "job").string() +
                             "'\necho 'lp: some complaint' >&2\nexit " + std::to_string(status));
  }
  std::string Lpstat(const std::string& output, int status = 0) {
    return Command("lpstat", "printf '" + output + "'\nexit " + std::to_string(status));
  }

  fs::path dir_;
};

TEST_F(SpoolerTest, ReportIsOneJobOfUtf8LinesForTheDefaultDestinationOnOnePage) {
  SpoolerPrinter printer(RecordingLp());
  EXPECT_TRUE(printer.PrintLine("\xC9\xCD\xCD\xBB"));
  EXPECT_TRUE(printer.PrintLine(""));
  EXPECT_TRUE(printer.PrintLine("\xBA Caf\x82 \xAB mile \xB0\xB1\xDB \xBA"));
  EXPECT_TRUE(printer.PrintLine("   12.5   1:02:03"));
  EXPECT_FALSE(fs::exists(dir_ / "job"));  // nothing leaves before the report ends
  // What lp says must not reach the program's screen.
  const int screen = dup(STDERR_FILENO);
  const int captured = open((dir_ / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(captured, STDERR_FILENO);
  printer.EndJob();
  dup2(screen, STDERR_FILENO);
  close(captured);
  close(screen);
  EXPECT_EQ(ReadFile(dir_ / "stderr"), "");

  EXPECT_TRUE(printer.last_job_accepted());
  EXPECT_EQ(ReadFile(dir_ / "job"),
            "╔══╗\r\n"
            "\r\n"
            "║ Café ½ mile ░▒█ ║\r\n"
            "   12.5   1:02:03\r\n");
  // No -d: lp finds the destination itself, honouring LPDEST and PRINTER.
  EXPECT_EQ(ReadFile(dir_ / "args"),
            "-s\n-t\nRWC report\n-o\ncpi=10\n-o\nlpi=6\n-o\npage-left=0\n-o\npage-right=0\n"
            "-o\npage-top=0\n-o\npage-bottom=0\n");

  // The next report is a job of its own.
  fs::remove(dir_ / "job");
  printer.PrintLine("second");
  printer.EndJob();
  EXPECT_EQ(ReadFile(dir_ / "job"), "second\r\n");
  printer.EndJob();  // an empty report submits nothing
  EXPECT_EQ(ReadFile(dir_ / "job"), "second\r\n");
}

TEST_F(SpoolerTest, FailingOrMissingSpoolerLosesTheJobAndSaysWhy) {
  struct Case {
    std::string lp;
    std::string reason;
  };
  const Case cases[] = {
      {RecordingLp(1), "the spooler refused the job for printer office"},
      {(dir_ / "no-such-lp").string(), "the spooler's lp command could not be started"},
      {"no-such-lp-anywhere", "the spooler's lp command was not found"},
      {Command("dying-lp", "kill -9 $$"), "the spooler refused the job for printer office"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lp);
    SpoolerPrinter printer(c.lp);
    printer.SetDestination("office");
    EXPECT_TRUE(printer.PrintLine("line"));
    EXPECT_EQ(printer.EndJob(), (PrintOutcome{PrintOutcome::Kind::kFailed, "", c.reason}));
    EXPECT_FALSE(printer.last_job_accepted());
  }
}

TEST_F(SpoolerTest, DefaultDestinationFromEnvironmentOrLpstat) {
  struct Case {
    const char* variable;  // set to "office", or none
    std::string lpstat_output;
    int lpstat_status;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"LPDEST", "", 1, "office"},
      {"PRINTER", "", 1, "office"},
      {nullptr, "system default destination: office\\n", 0, "office"},
      {nullptr, "system default destination: office/draft \\r\\n", 0, "office/draft"},
      {nullptr, "no system default destination\\n", 0, std::nullopt},
      {nullptr, "system default destination: \\n", 0, std::nullopt},
      {nullptr, "system default destination: office\\n", 1, std::nullopt},
      {nullptr, "", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.variable ? c.variable : "lpstat") << " " << c.lpstat_output);
    if (c.variable != nullptr) setenv(c.variable, "office", 1);
    EXPECT_EQ(SpoolerDefaultDestination(Lpstat(c.lpstat_output, c.lpstat_status)), c.expected);
    if (c.variable != nullptr) unsetenv(c.variable);
  }
  EXPECT_EQ(SpoolerDefaultDestination((dir_ / "no-such-lpstat").string()), std::nullopt);
}

TEST_F(SpoolerTest, LpstatIsReadInPlainEnglishWhateverTheUsersLanguage) {
  setenv("LANG", "de_DE.UTF-8", 1);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  const std::string lpstat = Command("lpstat",
                                     "if [ \"$LC_ALL\" = C ] && [ -z \"$LANG\" ]; then\n"
                                     "  echo 'system default destination: office'\n"
                                     "else\n  echo 'Standard-Zielort des Systems: office'\nfi");
  EXPECT_EQ(SpoolerDefaultDestination(lpstat), "office");
  unsetenv("LANG");
  unsetenv("LC_ALL");
}

TEST_F(SpoolerTest, WithoutFileSettingEachReportGoesWhereTheDefaultIsAsItBegins) {
  const fs::path prn = dir_ / "rwc.prn";
  const std::string flag = (dir_ / "has-default").string();
  // The destination comes and goes with a file, as if the user set one up meanwhile.
  const std::string lpstat =
      Command("lpstat", "[ -e '" + flag + "' ] && echo 'system default destination: office'");
  DefaultDestinationPrinter printer(prn.string(), RecordingLp(), lpstat);

  EXPECT_TRUE(printer.PrintLine("first \xDB"));
  EXPECT_TRUE(printer.PrintLine("report"));
  EXPECT_EQ(printer.EndJob(), (PrintOutcome{PrintOutcome::Kind::kFile, prn.string(), ""}));
  EXPECT_EQ(ReadFile(prn), "first █\r\nreport\r\n");  // read here, so in UTF-8
  EXPECT_FALSE(fs::exists(dir_ / "job"));

  std::ofstream(flag) << "";
  EXPECT_TRUE(printer.PrintLine("second \xDB"));
  EXPECT_EQ(printer.EndJob(), (PrintOutcome{PrintOutcome::Kind::kQueue, "office", ""}));
  EXPECT_EQ(ReadFile(dir_ / "job"), "second █\r\n");
  EXPECT_EQ(ReadFile(prn), "first █\r\nreport\r\n");
}

TEST_F(SpoolerTest, PrinterSettingNamesAFileThatWinsOverTheSpooler) {
  const fs::path named = dir_ / "lpt1.txt";
  setenv("RWC_PRINTER", named.c_str(), 1);
  setenv("LPDEST", "office", 1);
  const std::unique_ptr<Printer> printer = PrinterFromSettings();
  unsetenv("RWC_PRINTER");
  EXPECT_TRUE(printer->PrintLine("to the file \xDB"));
  EXPECT_EQ(printer->EndJob(), (PrintOutcome{PrintOutcome::Kind::kFile, named.string(), ""}));
  EXPECT_EQ(ReadFile(named), "to the file \xDB\r\n");  // a PC printer's code page 437
}

// The spooler's commands come from PATH's absolute entries only, as the system's own programs do:
// an lp or lpstat left among the data (an empty or relative entry) never runs.
TEST_F(SpoolerTest, CommandsAreFoundOnlyInAbsolutePathEntries) {
  const fs::path data = dir_ / "data";
  const fs::path bin = dir_ / "bin";
  fs::create_directories(data / "tools");
  fs::create_directories(bin);
  const std::string planted = "touch '" + (dir_ / "planted-ran").string() + "'\n";
  for (const fs::path& where : {data / "lp", data / "tools" / "lp"}) {
    std::ofstream(where) << "#!/bin/sh\n" << planted << "cat >/dev/null\n";
    chmod(where.c_str(), 0755);
  }
  std::ofstream(data / "lpstat") << "#!/bin/sh\n"
                                 << planted << "echo 'system default destination: office'\n";
  chmod((data / "lpstat").c_str(), 0755);
  // PATH here holds no system folder, so the stand-in names its tools in full.
  std::ofstream(bin / "lp") << "#!/bin/sh\n/bin/cat >'" << (dir_ / "job").string() << "'\n";
  chmod((bin / "lp").c_str(), 0755);

  const fs::path before = fs::current_path();
  fs::current_path(data);
  const std::string saved_path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
  struct Case {
    std::string path;
    bool submitted;  // reached the lp in the absolute entry
  };
  const Case cases[] = {
      {"tools::.", false},
      {":tools:" + bin.string(), true},
      {"." + std::string(":") + bin.string(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("PATH=" + c.path);
    setenv("PATH", c.path.c_str(), 1);
    fs::remove(dir_ / "job");
    SpoolerPrinter printer;
    printer.PrintLine("line");
    const PrintOutcome outcome = printer.EndJob();
    EXPECT_EQ(fs::exists(dir_ / "job"), c.submitted);
    EXPECT_EQ(outcome.kind, c.submitted ? PrintOutcome::Kind::kQueue : PrintOutcome::Kind::kFailed);
    // The lpstat in the current directory is not asked either: no default destination.
    EXPECT_EQ(SpoolerDefaultDestination(), std::nullopt);
  }
  setenv("PATH", saved_path.c_str(), 1);
  fs::current_path(before);
  EXPECT_FALSE(fs::exists(dir_ / "planted-ran"));
}

}  // namespace
}  // namespace rwc::platform
