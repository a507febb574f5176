// Row 25 is saved cell by cell, so that whatever bar the screen had there comes back unchanged.
#include "screen/record_wait.h"

#include <memory>
#include <vector>

#include "platform/key.h"

namespace rwc::screen {
namespace {

constexpr int kRow = 25;
constexpr std::string_view kInUse =
    " This record is in use by another program: waiting for it ... ";

}  // namespace

frame::LockWait InUseWait(Ui& ui) {
  auto saved = std::make_shared<std::vector<platform::Cell>>();
  frame::LockWait wait;
  wait.begin = [&ui, saved] {
    saved->clear();
    for (int column = 1; column <= platform::kColumns; ++column) {
      saved->push_back(ui.console.At(kRow, column));
    }
    Blanks(ui, kRow, 1, platform::kColumns, ui.Role(kBarColors));
    Print(ui, kRow, 1, kInUse, ui.Role(kBarColors));
    ui.device.Present();
  };
  // Keys pressed while waiting are taken; Esc among them ends the wait.
  wait.give_up = [&ui] {
    bool esc = false;
    while (!esc && ui.device.KeyWaiting()) {
      const platform::Key key = ui.device.WaitKey();
      esc = !key.extended && key.code == platform::keys::kEsc;
    }
    return esc;
  };
  wait.end = [&ui, saved] {
    for (size_t i = 0; i < saved->size(); ++i) {
      const auto& cell = (*saved)[i];
      ui.console.Write(kRow, static_cast<int>(i) + 1, std::string(1, static_cast<char>(cell.ch)),
                       cell.attr);
    }
  };
  return wait;
}

}  // namespace rwc::screen
