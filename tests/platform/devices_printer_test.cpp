// Printing to a file or device: a printer that takes nothing cannot hold the program, the
// fallback file refuses links and other files, and each file gets the encoding its reader needs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "platform/cp437.h"
#include "platform/printer.h"

namespace rwc::platform {
namespace {

namespace fs = std::filesystem;
using Kind = PrintOutcome::Kind;
constexpr std::chrono::milliseconds kShortLimit{300};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class FilePrinterTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "rwc-printer-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(FilePrinterTest, APipeNobodyReadsFailsTheReportWithinTheTimeLimit) {
  const fs::path fifo = dir_ / "lpt1";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const auto kind : {FilePrinter::Kind::kNamed, FilePrinter::Kind::kFallback}) {
    FilePrinter printer(fifo.string(), kind, kShortLimit);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(printer.PrintLine("first"));
    // The rest of the report fails at once instead of waiting again for every line.
    for (int i = 0; i < 65; ++i) EXPECT_FALSE(printer.PrintLine("more"));
    // It waited for a reader once, not once a line (66 × 300 ms would be 20 seconds).
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, kShortLimit);
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_EQ(printer.EndJob(), (PrintOutcome{Kind::kFailed, fifo.string(),
                                              " took nothing within 300 milliseconds"}));
  }
}

TEST_F(FilePrinterTest, APipeThatIsReadTakesTheReportAndOneWhoseReaderLeftFails) {
  const fs::path fifo = dir_ / "lpt1";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  FilePrinter printer(fifo.string(), FilePrinter::Kind::kNamed, kShortLimit);
  EXPECT_TRUE(printer.PrintLine("caf\x82"));
  char got[16] = {};
  EXPECT_EQ(read(reader, got, sizeof got), 6);
  EXPECT_EQ(std::string(got, 6), "caf\x82\r\n");
  close(reader);
  // No reader any more: the write fails, and the program is not ended by SIGPIPE.
  EXPECT_FALSE(printer.PrintLine("lost"));
  EXPECT_EQ(printer.EndJob(), (PrintOutcome{Kind::kFailed, fifo.string(), ": Broken pipe"}));
}

TEST_F(FilePrinterTest, TheFallbackFileIsNeverWrittenThroughALinkOrIntoAnythingButAFile) {
  const fs::path victim = dir_ / "victim";
  std::ofstream(victim) << "keep";
  const fs::path data = dir_ / "data";
  fs::create_directory(data);
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
    std::string reason;
  };
  const Case cases[] = {
      {"link to a file", [&](const fs::path& at) { fs::create_symlink("../victim", at); },
       " is a symbolic link"},
      {"dangling link", [&](const fs::path& at) { fs::create_symlink("../new-victim", at); },
       " is a symbolic link"},
      {"folder", [](const fs::path& at) { fs::create_directory(at); }, ": Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path prn = data / "rwc.prn";
    fs::remove_all(prn);
    c.plant(prn);
    FilePrinter printer(prn.string(), FilePrinter::Kind::kFallback, kShortLimit);
    EXPECT_FALSE(printer.PrintLine("report"));
    EXPECT_EQ(printer.EndJob(), (PrintOutcome{Kind::kFailed, prn.string(), c.reason}));
  }
  EXPECT_EQ(ReadFile(victim), "keep");
  EXPECT_FALSE(fs::exists(dir_ / "new-victim"));

  // A file the user names is theirs to link: the report follows the link.
  const fs::path named = data / "printer";
  fs::create_symlink("../victim", named);
  FilePrinter printer(named.string(), FilePrinter::Kind::kNamed, kShortLimit);
  EXPECT_TRUE(printer.PrintLine("x"));
  EXPECT_EQ(printer.EndJob().kind, Kind::kFile);
  EXPECT_EQ(ReadFile(victim), "keepx\r\n");
}

TEST_F(FilePrinterTest, TheFallbackFileIsUtf8AndANamedPrinterGetsTheRawCodePage) {
  // Every byte a report line can hold, 32 to 255, with the frames and letters of a report.
  std::string line;
  for (int byte = 32; byte < 256; ++byte) line += static_cast<char>(byte);
  const std::string report = "\xC9\xCD\xBB M\x81ller \xB0\xB1\xDB";
  std::string utf8_line;
  for (const char byte : line) {
    cp437::AppendUtf8(utf8_line, cp437::ToUnicode(static_cast<uint8_t>(byte)));
  }

  const fs::path prn = dir_ / "rwc.prn";
  const fs::path lpt = dir_ / "lpt1.prn";
  for (int report_number = 0; report_number < 2; ++report_number) {
    FilePrinter fallback(prn.string(), FilePrinter::Kind::kFallback);
    FilePrinter named(lpt.string(), FilePrinter::Kind::kNamed);
    for (Printer* printer : {static_cast<Printer*>(&fallback), static_cast<Printer*>(&named)}) {
      EXPECT_TRUE(printer->PrintLine(report));
      EXPECT_TRUE(printer->PrintLine(""));
      EXPECT_TRUE(printer->PrintLine(line));
      EXPECT_EQ(printer->EndJob().kind, Kind::kFile);
    }
  }
  const std::string utf8_report = "╔═╗ Müller ░▒█\r\n\r\n" + utf8_line + "\r\n";
  EXPECT_EQ(ReadFile(prn), utf8_report + utf8_report);  // appended, report after report
  const std::string raw_report = report + "\r\n\r\n" + line + "\r\n";
  EXPECT_EQ(ReadFile(lpt), raw_report + raw_report);
}

TEST_F(FilePrinterTest, TheOutcomeNamesTheFullPathOfARelativeFile) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_);
  FilePrinter printer("rwc.prn", FilePrinter::Kind::kFallback);
  EXPECT_EQ(printer.EndJob(), PrintOutcome{});  // nothing printed, nothing to say
  EXPECT_TRUE(printer.PrintLine("x"));
  EXPECT_EQ(printer.EndJob(), (PrintOutcome{Kind::kFile, (dir_ / "rwc.prn").string(), ""}));
  fs::current_path(before);
}

}  // namespace
}  // namespace rwc::platform
