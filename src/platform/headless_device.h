// The PC without a terminal, for tests: keys from a script, a virtual clock, a log of sounds.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/viewport.h"

namespace rwc::platform {

// Thrown when a program waits for a key after the script has run out: a test that forgot a key.
struct KeyScriptExhausted {};

class HeadlessDevice : public Device {
 public:
  struct ScriptedKey {
    Key key;
    double at = 0;                 // virtual time from which the key is waiting
    std::function<void()> before;  // run as the program reads the key
    // Typed at that time, so it waits in the keyboard buffer; otherwise typed just when the
    // program asks for a key.
    bool timed = false;
  };
  struct Event {
    enum Kind { kTone, kWait, kBell } kind;
    double frequency = 0;  // tones only
    double seconds = 0;    // length (tones and waits)
    double start = 0;      // virtual time at which it began
  };

  explicit HeadlessDevice(Console& console) : console_(console) {}

  void Press(Key key) { script_.push_back({key, 0, {}, false}); }
  void PressAt(double at, Key key) { script_.push_back({key, at, {}, true}); }
  // A key read only after something else happened meanwhile (another program wrote a file).
  void PressAfter(std::function<void()> before, Key key) {
    script_.push_back({key, 0, std::move(before), false});
  }
  // Plain characters, each as the PC delivers a typed key.
  void Type(std::string_view text);
  size_t PendingKeys() const { return script_.size(); }
  // The terminal window the screen is shown in, placed as the terminal device places it.
  void SetWindow(int rows, int columns) { viewport_ = ViewportFor(rows, columns); }
  const Viewport& viewport() const { return viewport_; }
  // The keyboard buffer of the PC: timed keys that arrive while the program is busy (a wait or
  // a tone) beyond these are dropped with the bell, as the terminal device does.
  static constexpr size_t kTypeahead = 15;

  void Present() override { ++presents_; }
  Key WaitKey() override;
  bool KeyWaiting() override;
  void Wait(double seconds, bool end_on_key) override;
  void Tone(double frequency, double ticks) override;
  void Bell() override;
  double Now() override { return now_; }
  void Release(bool handing_over) override {
    released_ = true;
    handed_over_ = handing_over;
  }
  void Reclaim() override { released_ = false; }
  void Fatal(std::string_view message) override { fatal_message_ = message; }

  const std::vector<Event>& events() const { return events_; }
  int bells() const;
  int presents() const { return presents_; }
  // Ctrl+L presses, which redraw and never reach the program.
  int redraws() const { return redraws_; }
  int dropped_keys() const { return dropped_; }
  bool released() const { return released_; }
  bool handed_over() const { return handed_over_; }
  const std::string& fatal_message() const { return fatal_message_; }
  // Every screen the program showed while waiting for a key, in order, as the window's UTF-8
  // rows (the console's 25 rows unless a window is set).
  const std::vector<std::vector<std::string>>& snapshots() const { return snapshots_; }
  void KeepSnapshots(bool keep) { keep_snapshots_ = keep; }

 private:
  // The program becomes busy until until: timed keys arriving meanwhile join a full buffer no more.
  void Busy(double until);
  // The next key for the program, Ctrl+L taken out.
  ScriptedKey TakeKey();

  Console& console_;
  Viewport viewport_;
  std::deque<ScriptedKey> script_;
  int redraws_ = 0;
  int dropped_ = 0;
  std::vector<Event> events_;
  std::vector<std::vector<std::string>> snapshots_;
  bool keep_snapshots_ = false;
  double now_ = 0;
  int presents_ = 0;
  bool released_ = false;
  bool handed_over_ = false;
  std::string fatal_message_;
};

}  // namespace rwc::platform
