// A lifestat run on the in-process test PC: one participant, the display configuration, a key
// script, and helpers to read the screen, the printed page and the files afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/record.h"
#include "platform/key.h"
#include "tests/support/bench.h"

namespace rwc::lifestat::test {

inline constexpr platform::Key kF1 = platform::Extended(platform::keys::kF1);
inline constexpr platform::Key kF2 = platform::Extended(platform::keys::kF2);
inline constexpr platform::Key kUp = platform::Extended(platform::keys::kUp);
inline constexpr platform::Key kDown = platform::Extended(platform::keys::kDown);
inline constexpr platform::Key kEnter = platform::Plain(platform::keys::kEnter);
inline constexpr platform::Key kEsc = platform::Plain(platform::keys::kEsc);
inline constexpr platform::Key kTab = platform::Plain(platform::keys::kTab);

struct Settings {
  std::string color_set = "1";
  std::string sound = "0";
  std::string module_code = "l";
};

class Session {
 public:
  explicit Session(const frame::ParticipantRecord& record, const Settings& settings = {});

  // Keys arrive 100 seconds apart on the virtual clock, so that no key cuts a chart's opening
  // pause short unless a test says so.
  Session& Press(platform::Key key, int times = 1);
  Session& Type(std::string_view text);
  // F2, Enter on Print, the typed keys in the dialog's fields, then Enter.
  Session& PrintReport(std::string_view typed = "03071990");
  // Runs lifestat to its end; the last key must be the Esc that leaves it.
  void Run();

  // The screen as it was when lifestat waited for its n-th key (from 0).
  const std::vector<std::string>& ScreenAtKey(size_t n) const;
  // count characters of a row of that screen, as UTF-8.
  std::string TextAtKey(size_t n, int row, int column, int count) const;
  // The screen at the final Esc.
  const std::vector<std::string>& FinalScreen() const;
  std::string FinalText(int row, int column, int count) const;

  testing::TestBench bench;

 private:
  double next_key_at_ = 0;
};

// A runner in miles whose year and event tables have an empty slot and are not in order.
frame::ParticipantRecord FixtureRunner();
// The same runner with a current year of 125 % of the previous one.
frame::ParticipantRecord WithChart();

// The bar row from column 30: segments, then blanks to the bar's 40 columns.
std::string Bar(int segments, std::string_view segment = "██");

}  // namespace rwc::lifestat::test
