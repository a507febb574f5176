// The verbs every program's tests drive it with.
#include "tests/support/harness.h"

#include <gtest/gtest.h>

namespace rwc::testing {

std::string Columns(std::string_view row, int column, int count) {
  // The bytes after the first of a UTF-8 character have 10 as their top bits. In é, C3 A9, the
  // second gives A9 & C0 = 80, so it is passed over with C3 and the pair counts as one column.
  auto continuation = [&](size_t i) { return (static_cast<unsigned char>(row[i]) & 0xC0) == 0x80; };
  size_t at = 0;
  for (int skipped = 1; skipped < column && at < row.size(); ++skipped) {
    do ++at;
    while (at < row.size() && continuation(at));
  }
  size_t end = at;
  for (int taken = 0; taken < count && end < row.size(); ++taken) {
    do ++end;
    while (end < row.size() && continuation(end));
  }
  return std::string(row.substr(at, end - at));
}

Harness::Harness(Runner program) : program_(std::move(program)) {}

// The lambda holds its own copy of the description, so the argument may be gone by the time Run is
// called.
Harness::Harness(const frame::ProgramDescription& program)
    : program_(
          [program](platform::Machine& machine) { return frame::RunProgram(machine, program); }) {}

Harness& Harness::Press(platform::Key key, int times) {
  for (int i = 0; i < times; ++i) {
    // After SpaceKeys(2) three keys fall due at 0, 2 and 4 seconds. next_key_at_ is kept between
    // calls, so later Press and Type calls carry on from there.
    if (key_spacing_ > 0) {
      device.PressAt(next_key_at_, key);
      next_key_at_ += key_spacing_;
    } else {
      device.Press(key);
    }
  }
  return *this;
}

Harness& Harness::Press(std::initializer_list<platform::Key> keys) {
  for (const platform::Key key : keys) Press(key);
  return *this;
}

Harness& Harness::Type(std::string_view text) {
  // One key per byte: a character of two bytes in UTF-8 arrives as two keys.
  for (const char c : text) Press(platform::Plain(static_cast<uint8_t>(c)));
  return *this;
}

Harness& Harness::PrintReport(std::string_view typed) {
  return Press({kF2, kEnter}).Type(typed).Press(kEnter);
}

int Harness::Run() {
  platform::Machine machine{console, device, ActivePrinter(), drives(), launcher};
  return program_(machine);
}

void Harness::RunToEnd() {
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(device.PendingKeys(), 0u) << "keys were left unread";
  // The whole list is compared, so a second start fails just as none does; an empty name skips the
  // check.
  if (!next_program_.empty()) {
    EXPECT_EQ(launcher.started(), std::vector<std::string>{next_program_});
  }
}

std::vector<std::string> Harness::RowsAt(size_t n) const {
  const platform::Console& screen = ScreenAt(n);
  std::vector<std::string> rows;
  for (int row = 1; row <= platform::kRows; ++row) rows.push_back(screen.RowUtf8(row));
  return rows;
}

std::string Harness::TextAt(size_t n, int row, int column, int count) const {
  return Columns(ScreenAt(n).RowUtf8(row), column, count);
}

}  // namespace rwc::testing
