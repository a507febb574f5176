// meru on the in-process test PC through the shared harness, with the participant form's
// helpers.
#pragma once

#include <string>
#include <vector>

#include "frame/record.h"
#include "meru/meru.h"
#include "platform/drives.h"
#include "platform/key.h"
#include "tests/support/harness.h"

namespace rwc::testing {

class MeruBench : public Harness {
 public:
  MeruBench() : Harness([](platform::Machine& machine) { return meru::RunMeru(machine); }) {
    HandsOverTo("");
  }

  // Empties the field the cursor is in, whatever it held.
  void ClearField() {
    Press(kHome);
    Press(kDel, 20);
  }
  // Fills the participant form from its first field and saves it with Enter in the last one.
  void FillForm(const std::string& last, const std::string& first, char activity, char unit,
                const std::string& month, const std::string& day, const std::string& year,
                const std::string& current_year) {
    for (const std::string& text : {last, first}) {
      ClearField();
      Type(text);
      Press(kEnter);
    }
    Type(std::string(1, activity));
    Press(kEnter);
    Type(std::string(1, unit));
    Press(kEnter);
    // A figure field typed full moves on by itself; a shorter one needs Enter.
    const std::pair<const std::string&, size_t> figures[] = {
        {month, 2}, {day, 2}, {year, 4}, {current_year, 4}};
    for (const auto& [text, width] : figures) {
      ClearField();
      Type(text);
      if (text.size() < width) Press(kEnter);
    }
    // Full, the last field stays: Enter saves.
    if (current_year.size() == 4) Press(kEnter);
  }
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
