// One way to drive any of the four programs in a test: script the keys, run the program, read
// the screens it showed. Every program's tests use these verbs, and the keys by these names.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "frame/program.h"
#include "platform/console.h"
#include "platform/key.h"
#include "platform/machine.h"
#include "tests/support/bench.h"

namespace rwc::testing {

inline constexpr platform::Key kEsc = platform::Plain(platform::keys::kEsc);
inline constexpr platform::Key kEnter = platform::Plain(platform::keys::kEnter);
inline constexpr platform::Key kTab = platform::Plain(platform::keys::kTab);
inline constexpr platform::Key kBackspace = platform::Plain(platform::keys::kBackspace);
inline constexpr platform::Key kCtrlR = platform::Plain(platform::keys::kCtrlR);
inline constexpr platform::Key kF1 = platform::Extended(platform::keys::kF1);
inline constexpr platform::Key kF2 = platform::Extended(platform::keys::kF2);
inline constexpr platform::Key kUp = platform::Extended(platform::keys::kUp);
inline constexpr platform::Key kDown = platform::Extended(platform::keys::kDown);
inline constexpr platform::Key kLeft = platform::Extended(platform::keys::kLeft);
inline constexpr platform::Key kRight = platform::Extended(platform::keys::kRight);
inline constexpr platform::Key kHome = platform::Extended(platform::keys::kHome);
inline constexpr platform::Key kEnd = platform::Extended(platform::keys::kEnd);
inline constexpr platform::Key kPgUp = platform::Extended(platform::keys::kPgUp);
inline constexpr platform::Key kPgDn = platform::Extended(platform::keys::kPgDn);
inline constexpr platform::Key kDel = platform::Extended(platform::keys::kDel);
inline constexpr platform::Key kCtrlRight = platform::Extended(platform::keys::kCtrlRight);

// count characters of a UTF-8 row from column (from 1); fewer where the row ends first.
std::string Columns(std::string_view row, int column, int count);

// The test PC with one program to run on it. Keys are scripted before Run; afterwards the n-th
// screen is the one the program showed while it waited for its n-th key (from 0), so the screen
// shown while waiting for the key scripted next is ScreenAt(Mark()).
class Harness : public TestBench {
 public:
  using Runner = std::function<int(platform::Machine&)>;
  explicit Harness(Runner program);
  // One of the programs that meru starts, run through the frame.
  explicit Harness(const frame::ProgramDescription& program);

  Harness& Press(platform::Key key, int times = 1);
  Harness& Press(std::initializer_list<platform::Key> keys);
  // Characters, each as the PC delivers a typed key.
  Harness& Type(std::string_view text);
  // Printing from a statistics screen: F2, Enter on Print in the options menu, the typed keys in
  // the print-setup dialog's fields, then Enter.
  Harness& PrintReport(std::string_view typed = "03071990");
  // From now on each key arrives seconds after the one before on the virtual clock, so that no
  // key ends a pause early unless a test says so.
  void SpaceKeys(double seconds) { key_spacing_ = seconds; }
  // How many keys are scripted so far.
  size_t Mark() const { return device.PendingKeys(); }

  // Runs the program; its exit status.
  int Run();
  // Runs the program and expects it to end normally with every scripted key read, and to have
  // started the program it hands over to, if it hands over.
  void RunToEnd();
  // The program that RunToEnd expects to be started at the end ("" for none).
  void HandsOverTo(std::string program) { next_program_ = std::move(program); }

  // The whole screen, text and colours, at the n-th wait for a key.
  const platform::Console& ScreenAt(size_t n) const { return device.screens().at(n); }
  // Its 25 rows as UTF-8.
  std::vector<std::string> RowsAt(size_t n) const;
  // One of its rows (from 1), whole.
  std::string RowAt(size_t n, int row) const { return ScreenAt(n).RowUtf8(row); }
  // count characters of one of its rows from column.
  std::string TextAt(size_t n, int row, int column, int count) const;
  size_t ScreenCount() const { return device.screens().size(); }
  // The same of the screen at the last wait for a key.
  std::vector<std::string> FinalRows() const { return RowsAt(ScreenCount() - 1); }
  std::string FinalRow(int row) const { return RowAt(ScreenCount() - 1, row); }
  std::string FinalText(int row, int column, int count) const {
    return TextAt(ScreenCount() - 1, row, column, count);
  }

 private:
  Runner program_;
  std::string next_program_ = "meru";
  double key_spacing_ = 0;
  double next_key_at_ = 0;
};

}  // namespace rwc::testing
