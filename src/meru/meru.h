// meru, the main menu of the fitness log: participants, their functions, and the start of evlog,
// weekstat and lifestat, which start meru again when they end.
#pragma once

#include "platform/machine.h"

namespace rwc::meru {

// The whole program on the given PC. Returns the exit status: 0 when the user left meru or one of
// the programs was started in its place.
int RunMeru(platform::Machine& machine);

}  // namespace rwc::meru
