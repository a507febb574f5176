// Printers: a file or device, and the test printer.
#include "platform/printer.h"

namespace rwc::platform {

bool FilePrinter::PrintLine(std::string_view cp437) {
  if (file_ == nullptr) file_ = std::fopen(path_.c_str(), "ab");
  if (file_ == nullptr) return false;
  std::string line(cp437);
  line += "\r\n";
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) return false;
  // A line printer prints each line as it arrives; the file shows it just as promptly.
  return std::fflush(file_) == 0;
}

void FilePrinter::EndJob() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
}

bool CapturePrinter::PrintLine(std::string_view cp437) {
  if (lines_.size() >= fail_from_) return false;
  lines_.emplace_back(cp437);
  return true;
}

}  // namespace rwc::platform
