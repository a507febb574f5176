// A small program on the terminal device for the pseudo-terminal tests and the benchmark: a full
// screen in several colours with frames, and every key it receives echoed as "code/extended".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/console.h"
#include "platform/launcher.h"
#include "platform/terminal_device.h"

namespace {

using rwc::platform::Attr;
using rwc::platform::Console;

void DrawScreen(Console& console) {
  console.Clear({7, 1});
  console.Fill(1, 1, ' ', 80, {0, 7});
  console.Write(1, 2, "F1-Help", {0, 7});
  console.Write(1, 24, "T E R M I N A L   P R O B E", {0, 7});
  console.Write(1, 70, "F2-Options", {0, 7});
  // A double frame with a single-line table inside, as the screens draw them.
  console.Write(4, 10, "\xc9" + std::string(58, '\xcd') + "\xbb", {14, 1});
  for (int row = 5; row <= 19; ++row) {
    console.Write(row, 10, "\xba", {14, 1});
    console.Write(row, 69, "\xba", {14, 1});
  }
  console.Write(20, 10, "\xc8" + std::string(58, '\xcd') + "\xbc", {14, 1});
  console.Write(6, 14, "\xda" + std::string(20, '\xc4') + "\xc2" + std::string(20, '\xc4') + "\xbf",
                {15, 1});
  for (int row = 7; row <= 16; ++row) {
    console.Write(row, 14, "\xb3", {15, 1});
    console.Write(row, 35, "\xb3", {15, 1});
    console.Write(row, 56, "\xb3", {15, 1});
  }
  console.Write(17, 14,
                "\xc0" + std::string(20, '\xc4') + "\xc1" + std::string(20, '\xc4') + "\xd9",
                {15, 1});
  static const Attr kSamples[] = {{10, 1}, {12, 1}, {11, 1}, {13, 1}, {6, 1}, {30, 1}};
  int row = 8;
  for (Attr attr : kSamples) {
    console.Write(row, 16, "Colour " + std::to_string(attr.fg) + " on 1", attr);
    console.Fill(row, 37, '\xdb', 10, {attr.fg, 1});
    console.Fill(row, 47, '\xb0', 8, {attr.fg, 1});
    ++row;
  }
  console.Write(14, 16, "M\x81ller", {15, 1});
  console.Write(15, 16, "\x10 pointer  \x18\x18 \x19\x19 \xf9", {15, 1});
  console.Fill(21, 12, ' ', 58, {0, 0});
  console.Fill(25, 1, ' ', 80, {0, 7});
  console.Write(25, 3, "q-Quit   \x11\xc4\xd9 Echo   c-Cursor   b-Bell   w-Wait   f-Fatal   x-Exec",
                {0, 7});
}

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  if (!rwc::platform::TerminalDevice::CheckTerminal(error)) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  Console console;
  rwc::platform::TerminalDevice device(console);
  DrawScreen(console);
  console.Write(2, 2, "Ready", {15, 1});
  int count = 0;
  for (;;) {
    const auto key = device.WaitKey();
    // 'n' changes nothing, so that the next frame can be measured as a repaint without changes.
    if (!key.extended && key.code == 'n') continue;
    if (!key.extended && key.code == 'q') break;
    ++count;
    console.Fill(2, 1, ' ', 80, {7, 1});
    console.Write(2, 2,
                  "Key " + std::to_string(count) + ": " + std::to_string(key.code) + "/" +
                      (key.extended ? "1" : "0"),
                  {15, 1});
    if (key.extended) continue;
    if (key.code == 'c') {
      console.cursor().visible = !console.cursor().visible;
      console.MoveCursor(2, 30);
    } else if (key.code == 'b') {
      device.Bell();
    } else if (key.code == 'w') {
      const double start = device.Now();
      device.Wait(1.0, true);
      console.Write(3, 2, "Waited " + std::to_string(static_cast<int>((device.Now() - start) * 10)),
                    {15, 1});
    } else if (key.code == 'p') {
      // A pause no key ends, as in an animation: keys typed meanwhile wait in the buffer.
      device.Wait(1.0, false);
      console.Write(3, 2, "Paused", {15, 1});
    } else if (key.code == 'k') {
      std::abort();
    } else if (key.code == 'f') {
      device.Fatal("Record 7 not found in rwc.db2");
      return 1;
    } else if (key.code == 'x') {
      rwc::platform::ExecLauncher launcher(device);
      launcher.Start(argc > 1 ? argv[1] : "meru");
      console.Write(3, 2, "Start failed", {15, 1});
    }
  }
  device.Release(false);
  return 0;
}
