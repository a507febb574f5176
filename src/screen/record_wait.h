// The words on row 25 while another program holds the record a program waits for.
#pragma once

#include "frame/record_file.h"
#include "screen/conventions.h"

namespace rwc::screen {

// Shows " This record is in use by another program: waiting for it ... " on row 25 when the wait
// begins, and puts the row back as it was when the wait ends. Esc pressed meanwhile ends the wait:
// the keys typed during it are taken, and nothing is written.
frame::LockWait InUseWait(Ui& ui);

}  // namespace rwc::screen
