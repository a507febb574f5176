// Prints one 66-line report (top margin, a boxed body with accented letters and shades, bottom
// fill) through the printer the platform settings choose, as weekstat does.
#include <string>

#include "platform/machine.h"

namespace {

constexpr int kTopMarginLines = 6;
constexpr int kBodyLines = 42;
constexpr int kBottomFillLines = 18;
constexpr int kWidth = 78;

std::string Framed(const std::string& inside) {
  std::string line = "\xBA" + inside;
  line.resize(kWidth - 1, ' ');
  return line + "\xBA";
}

}  // namespace

int main() {
  auto printer = rwc::platform::PrinterFromSettings();
  bool ok = true;
  for (int i = 0; i < kTopMarginLines; ++i) ok = printer->PrintLine("") && ok;
  ok = printer->PrintLine("\xC9" + std::string(kWidth - 2, '\xCD') + "\xBB") && ok;
  ok = printer->PrintLine(Framed("  Weekly Report for Jos\x82 M\x81ller, Runner")) && ok;
  for (int k = 3; k < kBodyLines; ++k) {
    ok = printer->PrintLine(Framed("  line " + std::to_string(k) + "  12.5 \xAB \xAC  " +
                                   std::string(static_cast<size_t>(k % 7), '\xDB') +
                                   "\xB0\xB1\xB2"
                                   " \xC4\xC4\xB3")) &&
         ok;
  }
  ok = printer->PrintLine("\xC8" + std::string(kWidth - 2, '\xCD') + "\xBC") && ok;
  for (int i = 0; i < kBottomFillLines; ++i) ok = printer->PrintLine("") && ok;
  const auto outcome = printer->EndJob();
  return ok && outcome.kind != rwc::platform::PrintOutcome::Kind::kFailed ? 0 : 1;
}
