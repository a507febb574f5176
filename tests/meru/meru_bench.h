// meru on the in-process test PC: the bench's data directory as the current directory, keys
// pressed by name, and the screens meru showed while it waited for keys.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame/record.h"
#include "meru/meru.h"
#include "platform/drives.h"
#include "platform/key.h"
#include "tests/support/bench.h"

namespace rwc::testing {

class MeruBench : public TestBench {
 public:
  MeruBench() { device.KeepSnapshots(true); }

  int RunMeru() {
    const platform::Drives drives =
        drives_ ? *drives_ : platform::Drives(std::nullopt, std::nullopt, dir());
    platform::Machine machine{console, device, printer, drives, launcher};
    return meru::RunMeru(machine);
  }
  void SetDrives(platform::Drives drives) { drives_ = std::move(drives); }

  void Enter() { device.Press(platform::Plain(platform::keys::kEnter)); }
  void Esc() { device.Press(platform::Plain(platform::keys::kEsc)); }
  void Key(uint8_t scan) { device.Press(platform::Extended(scan)); }
  void Plain(uint8_t code) { device.Press(platform::Plain(code)); }
  // Empties the field the cursor is in, whatever it held.
  void ClearField() {
    Key(platform::keys::kHome);
    for (int i = 0; i < 20; ++i) Key(platform::keys::kDel);
  }
  // Fills the participant form from its first field and saves it with Enter in the last one.
  void FillForm(const std::string& last, const std::string& first, char activity, char unit,
                const std::string& month, const std::string& day, const std::string& year,
                const std::string& current_year) {
    for (const std::string& text : {last, first}) {
      ClearField();
      device.Type(text);
      Enter();
    }
    Plain(static_cast<uint8_t>(activity));
    Enter();
    Plain(static_cast<uint8_t>(unit));
    Enter();
    // A figure field typed full moves on by itself; a shorter one needs Enter.
    const std::pair<const std::string&, size_t> figures[] = {
        {month, 2}, {day, 2}, {year, 4}, {current_year, 4}};
    for (const auto& [text, width] : figures) {
      ClearField();
      device.Type(text);
      if (text.size() < width) Enter();
    }
    // Full, the last field stays: Enter saves.
    if (current_year.size() == 4) Enter();
  }

  const std::vector<std::vector<std::string>>& screens() const { return device.snapshots(); }
  // Row (from 1) of the screen shown when the key count_from_end keys before the last was read.
  const std::string& Shown(int row, size_t count_from_end = 0) const {
    return screens().at(screens().size() - 1 - count_from_end).at(static_cast<size_t>(row - 1));
  }

 private:
  std::optional<platform::Drives> drives_;
};

// An 80-column row as the console shows it: blanks, with each text placed from its column.
std::string RowOf(std::initializer_list<std::pair<int, std::string>> texts);
// The characters of a UTF-8 row, one per column (column 1 at index 0).
std::u32string Cells(const std::string& row);

inline frame::ParticipantRecord Named(char activity, char unit, const std::string& last,
                                      const std::string& first) {
  frame::ParticipantRecord r = SampleRunner();
  r.ActivityCode = activity;
  r.UnitsCode = unit;
  r.LastName.fill(' ');
  r.FirstName.fill(' ');
  std::copy(last.begin(), last.end(), r.LastName.begin());
  std::copy(first.begin(), first.end(), r.FirstName.begin());
  return r;
}

}  // namespace rwc::testing
