// The emulated PC as one bundle: screen, device, printer, drives and program start.
#pragma once

#include <memory>

#include "platform/console.h"
#include "platform/device.h"
#include "platform/drives.h"
#include "platform/launcher.h"
#include "platform/printer.h"

namespace rwc::platform {

struct Machine {
  Console& console;
  Device& device;
  Printer& printer;
  const Drives& drives;
  Launcher& launcher;
};

// The printer named by RWC_PRINTER; else the spooler's default destination when it has one,
// otherwise the file rwc.prn in the current directory.
std::unique_ptr<Printer> PrinterFromSettings();

}  // namespace rwc::platform
