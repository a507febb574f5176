// The steps that pace the animated bars and the lifetime chart: short tones with sound on,
// 0.1-second waits with it off.
#pragma once

#include "screen/conventions.h"

namespace rwc::screen {

enum class PaceStep {
  kAfterBlock,       // tone(1500, 1) then tone(32000, 0.9)
  kAfterLastBlock,   // tone(32000, 0.4), taken 18 times
  kBeforeSecondBar,  // tone(32000, 0.7), taken 18 times
  kAfterPercent,     // tone(1200, 1)
};

void Pace(Ui& ui, PaceStep step);
// The opening pause of a bar: one second, ended early by a key that stays pending.
void OpeningPause(Ui& ui);

}  // namespace rwc::screen
