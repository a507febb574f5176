// Tones and waits of the animations.
#include "screen/pacing.h"

namespace rwc::screen {

// With sound_switch at '1' the step picks its own tones, two in a row for kAfterBlock; with any
// other value all steps share one wait of 0.1. OpeningPause ignores the switch.
void Pace(Ui& ui, PaceStep step) {
  if (ui.sound_switch != '1') {
    ui.device.Wait(0.1, false);
    return;
  }
  switch (step) {
    case PaceStep::kAfterBlock:
      ui.device.Tone(1500, 1);
      ui.device.Tone(32000, 0.9);
      break;
    case PaceStep::kAfterLastBlock:
      ui.device.Tone(32000, 0.4);
      break;
    case PaceStep::kBeforeSecondBar:
      ui.device.Tone(32000, 0.7);
      break;
    case PaceStep::kAfterPercent:
      ui.device.Tone(1200, 1);
      break;
  }
}

void OpeningPause(Ui& ui) {
  ui.device.Wait(1.0, true);
}

}  // namespace rwc::screen
