// The PC on a real terminal: the console shown through ncursesw, keys read and decoded from the
// terminal's bytes, waits and tones on the monotonic clock. The only code that touches curses.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/device.h"
#include "platform/key_decoder.h"
#include "platform/terminal_render.h"
#include "platform/tone_player.h"
#include "platform/viewport.h"

namespace rwc::platform {

struct TerminalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TerminalDevice : public Device {
 public:
  // Whether standard input and output are a terminal this device can drive; if not, error says
  // why, in a sentence fit for standard error. Writes nothing to the terminal.
  static bool CheckTerminal(std::string& error);

  // The PC's keyboard buffer: while the program is busy (a wait, a tone), keys beyond these are
  // dropped with the bell.
  static constexpr size_t kTypeahead = 15;

  // Takes over the terminal; throws TerminalError when CheckTerminal would fail or the terminal
  // cannot be set up. One device at a time: the signal handlers that restore the terminal are
  // process-wide.
  explicit TerminalDevice(Console& console);
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  void Present() override;
  Key WaitKey() override;
  bool KeyWaiting() override;
  void Wait(double seconds, bool end_on_key) override;
  void Tone(double frequency, double ticks) override;
  void Bell() override;
  double Now() override;
  void Release(bool handing_over) override;
  void Reclaim() override;
  // Leaves the screen and writes message (code page 437) on the terminal's own screen at row 10,
  // column 25, the cursor on the line below, so that it stays readable after the program ended.
  void Fatal(std::string_view message) override;

  terminal::GlyphSet glyph_set() const { return glyphs_; }
  // Tones through a sound card; without one, a tone is a silent pause of the same length.
  void SetTonePlayer(std::unique_ptr<TonePlayer> player) { tone_player_ = std::move(player); }

 private:
  enum class State { kActive, kHandedOver, kClosed };
  std::unique_ptr<TonePlayer> tone_player_;

  void Restore();
  void TakeBack();
  void HandleSignals();
  void Resize();
  void ShowSizeMessage();
  // The bytes that give the terminal's cursor the console's shape and visibility, before (when
  // it is being hidden) and after (when shown) the cells are drawn.
  void CursorChange(std::string& before, std::string& after);
  // The key decoder for the locale's encoding and ESCDELAY (longer over ssh).
  void SetUpDecoder(bool utf8);
  // Curses, set up to pass bytes on as they come and to leave the drawing to the painter.
  void StartCurses();
  // The glyph set and the cursor's strings, from the locale and terminfo.
  void ReadCapabilities(bool utf8);
  void SetUpPainter();
  // Sleeps until a byte arrives, a signal wants attention, or until (a Now() time) passes;
  // until < 0 means no limit. Reads what arrived into the decoder.
  void WaitForInput(double until);
  void ReadInput();
  // Moves the keys the decoder has complete into the queue; capped: the program is busy.
  void TakeKeys(bool capped);
  // The queue cut to the keyboard buffer, at the start of a wait or a tone.
  void KeepTypeahead();
  // Rings the bell that many times at once, without presenting the screen first.
  void Ring(int times);
  // Reads whatever has arrived without waiting.
  void ReadArrived();
  // Whether the terminal's repeat (rep) does what it says: RWC_REPEAT=on or off, or else asked
  // of the terminal once; the answer is handed on in RWC_REPEAT to the programs started from here.
  // The question goes out as the device starts, and its answer is awaited only before the first
  // screen (or the first read of keys, or the end), so that the program's own start-up work
  // overlaps the terminal's round trip.
  void AskAboutRepeat();
  void AwaitRepeatAnswer();
  // Asks a window one row short of the screen to grow by that row (xterm's window operation),
  // and waits a moment for it to happen.
  void AskForFullHeight();
  // The request that gives a window grown at start-up its own height back.
  std::string ShrinkBack() const;
  // Where the terminal's cursor goes when the program ends on a terminal that keeps its screen.
  std::string CursorAtEnd() const;

  Console& console_;
  std::optional<terminal::Painter> painter_;
  KeyDecoder decoder_;
  State state_ = State::kActive;
  terminal::GlyphSet glyphs_ = terminal::GlyphSet::kUnicode;
  int colors_ = 0;
  terminal::Palette palette_ = terminal::Palette::kTerminal;
  Viewport viewport_;
  bool too_small_ = false;
  bool repeats_ = false;
  // When the answer about the repeat is due (a Now() time); 0: none is awaited.
  double repeat_answer_due_ = 0;
  // Keys decoded and not yet delivered, Ctrl+L taken out.
  std::deque<Key> keys_;
  bool busy_ = false;
  bool redraw_ = false;
  // The height the window had before it was grown to hold the whole screen; 0: not grown.
  int grown_from_ = 0;
  bool size_message_shown_ = false;
  // What the terminal's cursor was last set to: -1 unknown, 0 hidden, else the DECSCUSR shape.
  int cursor_shape_ = -1;
  bool linux_console_ = false;
  std::string hide_cursor_;
  std::string show_cursor_;
  std::string show_tall_cursor_;
  std::string set_cursor_style_;
  std::string reset_cursor_style_;
  void* screen_ = nullptr;
};

}  // namespace rwc::platform
