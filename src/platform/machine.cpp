// The platform settings that choose the printer.
#include "platform/machine.h"

#include <cstdlib>

#include "platform/spooler_printer.h"

namespace rwc::platform {

std::unique_ptr<Printer> PrinterFromSettings() {
  const char* path = std::getenv("RWC_PRINTER");
  if (path != nullptr && *path != '\0') return std::make_unique<FilePrinter>(path);
  return std::make_unique<DefaultDestinationPrinter>("rwc.prn");
}

}  // namespace rwc::platform
