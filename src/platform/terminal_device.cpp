// The terminal device: ncursesw for output and terminal modes, raw bytes from standard input
// through the key decoder, and the signal handlers that give the terminal back on every way out.
#define NCURSES_WIDECHAR 1
#include "platform/terminal_device.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <linux/kd.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/cp437.h"

namespace rwc::platform {
namespace {

// State the signal handlers need; they may use nothing but these, write() and tcsetattr().
volatile sig_atomic_t g_active = 0;  // the terminal is in the program's modes
volatile sig_atomic_t g_resized = 0;
volatile sig_atomic_t g_resumed = 0;
int g_wake[2] = {-1, -1};  // written by the handlers to end a poll()
termios g_shell_modes{};
// The bytes that put the terminal back the way the shell expects it, built ahead of any signal.
char g_restore[512];
size_t g_restore_length = 0;
TerminalDevice* g_device = nullptr;
bool g_exit_hook = false;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                 SIGBUS, SIGFPE,  SIGILL, SIGABRT};
struct sigaction g_previous[NSIG];

void WriteAll(const char* bytes, size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes += written;
    length -= static_cast<size_t>(written);
  }
}

void RestoreFromSignal() {
  if (g_active == 0) return;
  g_active = 0;
  WriteAll(g_restore, g_restore_length);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &g_shell_modes);
}

void Wake() {
  const char byte = 1;
  [[maybe_unused]] const ssize_t ignored = ::write(g_wake[1], &byte, 1);
}

void OnFatalSignal(int signal_number) {
  RestoreFromSignal();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void OnSuspend(int) {
  const int saved_errno = errno;
  const bool was_active = g_active != 0;
  RestoreFromSignal();
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  std::raise(SIGTSTP);
  // Running again after SIGCONT.
  struct sigaction action {};
  action.sa_handler = OnSuspend;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGTSTP, &action, nullptr);
  if (was_active) {
    g_resumed = 1;
    Wake();
  }
  errno = saved_errno;
}

void OnResize(int) {
  const int saved_errno = errno;
  g_resized = 1;
  Wake();
  errno = saved_errno;
}

void Install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, &g_previous[signal_number]);
}

void InstallHandlers() {
  for (int signal_number : kFatalSignals) Install(signal_number, OnFatalSignal);
  Install(SIGTSTP, OnSuspend);
  Install(SIGWINCH, OnResize);
}

void RemoveHandlers() {
  for (int signal_number : kFatalSignals)
    ::sigaction(signal_number, &g_previous[signal_number], nullptr);
  ::sigaction(SIGTSTP, &g_previous[SIGTSTP], nullptr);
  ::sigaction(SIGWINCH, &g_previous[SIGWINCH], nullptr);
}

// A terminfo string capability, empty when the terminal lacks it.
std::string Capability(const char* name) {
  const char* value = ::tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

std::string g_expanded;

int Collect(int ch) {
  g_expanded.push_back(static_cast<char>(ch));
  return ch;
}

// A capability as the bytes to send, padding resolved.
std::string Expand(const std::string& capability) {
  if (capability.empty()) return {};
  g_expanded.clear();
  ::tputs(capability.c_str(), 1, Collect);
  return g_expanded;
}

std::string MoveTo(int row, int column) {
  const std::string cup = Capability("cup");
  if (cup.empty()) return {};
  const char* moved = ::tiparm(cup.c_str(), row, column);
  return moved != nullptr ? Expand(moved) : "";
}

// Sends a capability at once. putp() would leave it in stdio's buffer, behind everything curses
// writes itself; curses has flushed its own output whenever this is called.
void Put(const std::string& capability) {
  const std::string bytes = Expand(capability);
  WriteAll(bytes.data(), bytes.size());
}

void BuildRestore(const std::string& reset_cursor_style, const std::string& shrink_back) {
  std::string bytes = Expand(Capability("sgr0")) + Expand(Capability("rmacs")) +
                      MoveTo(LINES - 1, 0) + Expand(Capability("rmkx")) +
                      Expand(reset_cursor_style) + Expand(Capability("cnorm")) +
                      Expand(Capability("rmcup")) + shrink_back;
  if (bytes.size() > sizeof g_restore) bytes.resize(sizeof g_restore);
  // Keep a signal from seeing the buffer half written.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &previous);
  std::memcpy(g_restore, bytes.data(), bytes.size());
  g_restore_length = bytes.size();
  ::sigprocmask(SIG_SETMASK, &previous, nullptr);
}

void RestoreAtExit() {
  if (g_device != nullptr) g_device->Release(false);
}

// How long a terminal may take to answer a request (a new size, its cursor position) before it
// counts as one that does not.
constexpr double kPatience = 0.3;

// seconds as whole milliseconds for poll(), rounded up so that a wait never ends early; without
// std::ceil, which an unoptimised build would take from the maths library.
int WholeMilliseconds(double seconds) {
  const double milliseconds = seconds * 1000.0;
  int whole = static_cast<int>(milliseconds);
  if (whole < milliseconds) ++whole;
  return whole;
}

bool Flag(const char* name) {
  return ::tigetflag(name) > 0;
}

// The strings of one colour capability for colours 0 to count - 1 in curses order. Terminals
// with only the older capability take the PC's order there. The PC's palette on a terminal whose
// terminfo has fewer than 256 colours (a truecolor terminal says so in COLORTERM only) is asked
// for in the 256-colour sequence every such terminal knows.
std::vector<std::string> ColorStrings(const char* ansi, const char* older, int count,
                                      terminal::Palette palette) {
  std::vector<std::string> strings;
  const std::string ansi_capability = Capability(ansi);
  const std::string older_capability = Capability(older);
  if (count == 0 || (ansi_capability.empty() && older_capability.empty())) return strings;
  const bool foreground = std::strcmp(ansi, "setaf") == 0;
  for (int color = 0; color < count; ++color) {
    const char* expanded = nullptr;
    if (palette == terminal::Palette::kPc) {
      const int index = terminal::TerminalColor(color, palette);
      if (COLORS >= 256 && !ansi_capability.empty()) {
        expanded = ::tiparm(ansi_capability.c_str(), index);
      } else {
        strings.push_back((foreground ? "\x1b[38;5;" : "\x1b[48;5;") + std::to_string(index) + "m");
        continue;
      }
    } else if (!ansi_capability.empty()) {
      expanded = ::tiparm(ansi_capability.c_str(), color);
    } else {
      const int pc = terminal::CursesColor(color & 7) + (color & 8);
      expanded = ::tiparm(older_capability.c_str(), pc);
    }
    strings.push_back(expanded != nullptr ? Expand(expanded) : "");
  }
  return strings;
}

// rep writes a character and repeats it; what follows the character repeats whatever glyph was
// written last, which is how it serves glyphs of more than one byte too.
std::function<std::string(int)> RepeatFunction() {
  const std::string rep = Capability("rep");
  if (rep.empty()) return {};
  const auto suffix = [rep](int count) -> std::string {
    const char* expanded = ::tiparm(rep.c_str(), 'x', count + 1);
    const std::string bytes = expanded != nullptr ? Expand(expanded) : "";
    return bytes.size() > 1 && bytes.front() == 'x' ? bytes.substr(1) : "";
  };
  if (suffix(2).empty()) return {};
  return suffix;
}

// The painter weighs many movements, erases and repeats for every frame: each string is worked
// out by terminfo once and remembered.
std::function<std::string(int)> Remembered(std::function<std::string(int)> make) {
  if (!make) return {};
  auto known = std::make_shared<std::unordered_map<int, std::string>>();
  return [make = std::move(make), known](int n) {
    const auto [at, added] = known->try_emplace(n);
    if (added) at->second = make(n);
    return at->second;
  };
}

bool LocaleIsUtf8() {
  const char* codeset = ::nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// Ctrl+S, Ctrl+Q, Ctrl+V and Ctrl+O are keys here, not flow control; Enter stays 13. Ctrl+C and
// Ctrl+Z keep their signals.
void TakeControlKeys() {
  termios modes{};
  ::tcgetattr(STDIN_FILENO, &modes);
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  modes.c_lflag &= ~static_cast<tcflag_t>(IEXTEN);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
  ::def_prog_mode();
}

}  // namespace

bool TerminalDevice::CheckTerminal(std::string& error) {
  if (::isatty(STDIN_FILENO) == 0) {
    error = "standard input is not a terminal; run this program in a terminal window";
    return false;
  }
  if (::isatty(STDOUT_FILENO) == 0) {
    error = "standard output is not a terminal; run this program in a terminal window";
    return false;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "the terminal type is not known: TERM is not set";
    return false;
  }
  if (g_device == nullptr) {
    int status = 0;
    if (::setupterm(term, STDOUT_FILENO, &status) != OK) {
      error = std::string("the terminal type \"") + term + "\" (TERM) is not known here";
      return false;
    }
    // Without cursor addressing the screen could only stream past as text.
    const bool addressable = !Capability("cup").empty() && !Flag("hc");
    ::del_curterm(cur_term);
    if (!addressable) {
      error = std::string("the terminal type \"") + term + "\" (TERM) cannot show a full screen";
      return false;
    }
  }
  return true;
}

TerminalDevice::TerminalDevice(Console& console) : console_(console) {
  if (g_device != nullptr) throw TerminalError("the terminal is already in use by this program");
  std::string error;
  if (!CheckTerminal(error)) throw TerminalError(error);

  std::setlocale(LC_CTYPE, "");
  const bool utf8 = LocaleIsUtf8();
  SetUpDecoder(utf8);
  ::tcgetattr(STDIN_FILENO, &g_shell_modes);
  if (::pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0) {
    throw TerminalError(std::string("cannot set up the terminal: ") + std::strerror(errno));
  }
  // Before curses starts, so that it leaves these signals to us.
  InstallHandlers();
  StartCurses();
  TakeControlKeys();
  ReadCapabilities(utf8);
  int keyboard_type = 0;
  linux_console_ = ::ioctl(STDIN_FILENO, KDGKBTYPE, &keyboard_type) == 0;
  AskAboutRepeat();
  viewport_ = ViewportFor(LINES, COLS);
  too_small_ = !viewport_.fits;
  SetUpPainter();
  if (glyphs_ == terminal::GlyphSet::kLineDrawing) Put(Capability("enacs"));
  Put(Capability("smkx"));
  BuildRestore(reset_cursor_style_, ShrinkBack());
  g_device = this;
  g_active = 1;
  if (!g_exit_hook) {
    g_exit_hook = true;
    std::atexit(RestoreAtExit);
  }
  AskForFullHeight();
}

void TerminalDevice::SetUpDecoder(bool utf8) {
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  decoder_ =
      KeyDecoder(utf8, EscDelay(std::getenv("ESCDELAY"), set("SSH_CONNECTION") || set("SSH_TTY")));
  if (!utf8) decoder_.SetEightBitCharacters(EightBitCharactersOfLocale());
}

void TerminalDevice::StartCurses() {
  SCREEN* screen = ::newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    RemoveHandlers();
    ::close(g_wake[0]);
    ::close(g_wake[1]);
    throw TerminalError("cannot set up the terminal");
  }
  screen_ = screen;
  ::set_term(screen);
  ::cbreak();
  ::noecho();
  ::nonl();
  ::intrflush(stdscr, FALSE);
  ::keypad(stdscr, FALSE);
  // Curses would cut an update short when a key is waiting; the screen must always be complete.
  ::typeahead(-1);
  ::leaveok(stdscr, TRUE);
  if (::has_colors()) {
    ::start_color();
    // Without it, curses clears the bottom line in the terminal's own colours when it ends,
    // erasing the key bar on a terminal that has no alternate screen to go back from.
    ::use_default_colors();
    colors_ = COLORS >= 16 ? 16 : 8;
    palette_ = terminal::PaletteFor(COLORS, std::getenv("COLORTERM"), std::getenv("RWC_PALETTE"));
    if (palette_ == terminal::Palette::kPc) colors_ = 16;
  }
  ::curs_set(0);
  cursor_shape_ = 0;
  // Curses keeps what it has to say in a buffer of its own until an update; from here on the
  // screen is drawn without it, so let it speak now.
  ::wnoutrefresh(stdscr);
  ::doupdate();
}

void TerminalDevice::ReadCapabilities(bool utf8) {
  if (utf8) {
    glyphs_ = terminal::GlyphSet::kUnicode;
  } else {
    glyphs_ =
        Capability("acsc").empty() ? terminal::GlyphSet::kAscii : terminal::GlyphSet::kLineDrawing;
  }
  hide_cursor_ = Expand(Capability("civis"));
  show_cursor_ = Expand(Capability("cnorm"));
  show_tall_cursor_ = Expand(Capability("cvvis"));
  if (show_tall_cursor_.empty()) show_tall_cursor_ = show_cursor_;
  const std::string style = Capability("Ss");
  if (!style.empty()) {
    set_cursor_style_ = style;
    reset_cursor_style_ = Capability("Se");
  }
}

TerminalDevice::~TerminalDevice() {
  if (state_ != State::kClosed) Restore();
  RemoveHandlers();
  ::delscreen(static_cast<SCREEN*>(screen_));
  ::close(g_wake[0]);
  ::close(g_wake[1]);
  g_wake[0] = g_wake[1] = -1;
  g_device = nullptr;
}

double TerminalDevice::Now() {
  using Seconds = std::chrono::duration<double>;
  return std::chrono::duration_cast<Seconds>(Clock::now().time_since_epoch()).count();
}

void TerminalDevice::SetUpPainter() {
  terminal::TerminalStrings strings;
  strings.renditions.reset = Expand(Capability("sgr0"));
  strings.renditions.bold = Expand(Capability("bold"));
  strings.renditions.blink = Expand(Capability("blink"));
  strings.renditions.reverse = Expand(Capability("rev"));
  strings.renditions.foreground = ColorStrings("setaf", "setf", colors_, palette_);
  strings.renditions.background = ColorStrings("setab", "setb", colors_, palette_);
  strings.clear = Expand(Capability("clear"));
  if (repeats_) strings.repeat = Remembered(RepeatFunction());
  // In UTF-8 the line-drawing set serves the repeats of a line.
  if (glyphs_ == terminal::GlyphSet::kLineDrawing || strings.repeat) {
    strings.enter_line_drawing = Expand(Capability("smacs"));
    strings.exit_line_drawing = Expand(Capability("rmacs"));
    strings.line_drawing_pairs = Capability("acsc");
  }
  if (glyphs_ != terminal::GlyphSet::kUnicode) strings.locale_glyphs = terminal::GlyphsOfLocale();
  strings.move = [at = Remembered([](int key) { return MoveTo(key / 1024, key % 1024); })](
                     int row, int column) { return at((row - 1) * 1024 + (column - 1)); };
  strings.reset_before_move = !Flag("msgr");
  strings.bottom_right_scrolls =
      Flag("am") && !Flag("xenl") && viewport_.ToWindow(kRows, kColumns) == std::pair(LINES, COLS);
  if (const std::string cuf = Capability("cuf"); !cuf.empty()) {
    strings.move_right =
        Remembered([cuf](int count) { return Expand(::tiparm(cuf.c_str(), count)); });
  }
  if (const std::string hpa = Capability("hpa"); !hpa.empty()) {
    strings.move_to_column =
        Remembered([hpa](int column) { return Expand(::tiparm(hpa.c_str(), column - 1)); });
  }
  if (const std::string ech = Capability("ech"); !ech.empty()) {
    strings.erase_cells =
        Remembered([ech](int count) { return Expand(::tiparm(ech.c_str(), count)); });
  }
  // Around a screen smaller than the window the terminal's own colours stay: no erase to the
  // end of a row, and no clear in the screen's background.
  const bool margin = LINES > kRows || COLS > kColumns;
  if (!margin) strings.erase_line = Expand(Capability("el"));
  strings.erase_in_background = Flag("bce") && !margin;
  strings.viewport = viewport_;
  painter_.emplace(std::move(strings), colors_, glyphs_);
}

void TerminalDevice::Present() {
  AwaitRepeatAnswer();
  HandleSignals();
  if (state_ != State::kActive) return;
  if (redraw_) {
    // Ctrl+L: whatever else wrote on the terminal, it shows the screen whole again.
    redraw_ = false;
    painter_->Forget();
    cursor_shape_ = -1;
    size_message_shown_ = false;
  }
  if (too_small_) {
    ShowSizeMessage();
    return;
  }
  const Cursor& cursor = console_.cursor();
  std::optional<std::pair<int, int>> at;
  if (cursor.visible && viewport_.Shows(cursor.row, cursor.column)) {
    at = std::pair(cursor.row, cursor.column);
  }
  std::string before;
  std::string after;
  CursorChange(before, after);
  const std::string bytes = before + painter_->Update(console_, at) + after;
  WriteAll(bytes.data(), bytes.size());
}

void TerminalDevice::CursorChange(std::string& before, std::string& after) {
  const Cursor& cursor = console_.cursor();
  const bool visible = cursor.visible && viewport_.Shows(cursor.row, cursor.column);
  // Scan lines from the top half of the cell make a tall cursor; the usual one is an underline.
  const bool tall = cursor.first_scan < 4;
  // DECSCUSR shapes: 3 a blinking underline, as the PC's cursor blinked; 1 a blinking block.
  const int shape = !visible ? 0 : (tall ? 1 : 3);
  if (shape == cursor_shape_) return;
  if (!visible) {
    before = hide_cursor_;
  } else if (!set_cursor_style_.empty()) {
    after = show_cursor_ + Expand(::tiparm(set_cursor_style_.c_str(), shape));
  } else {
    after = tall ? show_tall_cursor_ : show_cursor_;
  }
  cursor_shape_ = shape;
}

void TerminalDevice::ShowSizeMessage() {
  if (size_message_shown_) return;
  std::string bytes =
      Expand(Capability("sgr0")) + Expand(Capability("rmacs")) + Expand(Capability("clear"));
  int line = 0;
  for (const auto& text : SizeMessageLines(LINES, COLS)) bytes += MoveTo(line++, 0) + text;
  bytes += hide_cursor_;
  WriteAll(bytes.data(), bytes.size());
  cursor_shape_ = 0;
  painter_->Forget();
  size_message_shown_ = true;
}

void TerminalDevice::HandleSignals() {
  if (g_resumed != 0) {
    g_resumed = 0;
    if (state_ == State::kActive) {
      TakeBack();
      Resize();
    }
  }
  if (g_resized != 0) {
    g_resized = 0;
    if (state_ == State::kActive) Resize();
  }
}

void TerminalDevice::Resize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    ::resizeterm(size.ws_row, size.ws_col);
  }
  viewport_ = ViewportFor(LINES, COLS);
  too_small_ = !viewport_.fits;
  size_message_shown_ = false;
  // Whether the bottom right cell may be written depends on the size.
  SetUpPainter();
  BuildRestore(reset_cursor_style_, ShrinkBack());
}

void TerminalDevice::TakeBack() {
  if (::isendwin() == TRUE) {
    // Curses comes back on its first update; later it must not think itself gone.
    ::wnoutrefresh(stdscr);
    ::doupdate();
  }
  ::reset_prog_mode();
  Put(Capability("smcup"));
  if (glyphs_ == terminal::GlyphSet::kLineDrawing) Put(Capability("enacs"));
  Put(Capability("smkx"));
  cursor_shape_ = -1;
  painter_->Forget();
  g_active = 1;
}

void TerminalDevice::Restore() {
  // The terminal's answer must not reach the shell as typed text.
  AwaitRepeatAnswer();
  Put(Capability("sgr0"));
  Put(Capability("rmacs"));
  painter_->Forget();
  // Curses leaves the cursor on the bottom line, moving there from where it believes the cursor
  // to be; it has not drawn the screen, so put the cursor there and let curses know.
  Put(MoveTo(LINES - 1, 0));
  ::leaveok(stdscr, FALSE);
  ::wmove(stdscr, LINES - 1, 0);
  ::wnoutrefresh(stdscr);
  ::doupdate();
  ::leaveok(stdscr, TRUE);
  Put(Capability("rmkx"));
  Put(reset_cursor_style_);
  const std::string cursor_at_end = CursorAtEnd();
  ::endwin();
  // A terminal without an alternate screen keeps the program's screen: the shell goes on where
  // the program left its cursor, as after a program on the PC.
  if (Capability("rmcup").empty()) Put(cursor_at_end);
  Put(ShrinkBack());
  g_active = 0;
  state_ = State::kClosed;
}

std::string TerminalDevice::CursorAtEnd() const {
  const Cursor& cursor = console_.cursor();
  const auto at = viewport_.ToWindow(cursor.row, cursor.column);
  if (!at) return MoveTo(0, 0);
  return MoveTo(at->first - 1, at->second - 1);
}

std::string TerminalDevice::ShrinkBack() const {
  if (grown_from_ == 0 || LINES != kRows) return {};
  return "\x1b[8;" + std::to_string(grown_from_) + ";" + std::to_string(COLS) + "t";
}

void TerminalDevice::AskForFullHeight() {
  // Programs started from here find in the environment whether the window was grown already
  // (and must be given back its height at the end) or cannot grow.
  // The setting carries this process's id, which a session keeps from program to program (each
  // replaces the one before it): the same name set in the shell is not taken for the session's.
  constexpr const char* kGrown = "RWC_WINDOW_GROWN";
  const std::string session = "@" + std::to_string(::getpid());
  if (const char* earlier = std::getenv(kGrown);
      earlier != nullptr && std::string_view(earlier).ends_with(session)) {
    if (std::string_view(earlier) == "24" + session) grown_from_ = kShortRows;
    return;
  }
  // The Linux console has no such request, and a larger window is never made smaller.
  if (linux_console_ || LINES != kShortRows || COLS < kColumns) return;
  const std::string ask = "\x1b[8;" + std::to_string(kRows) + ";" + std::to_string(COLS) + "t";
  WriteAll(ask.data(), ask.size());
  // Only a new size says that the window grew; a terminal that ignores the request says nothing.
  const double until = Now() + kPatience;
  winsize size{};
  for (;;) {
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row == kRows) break;
    const double left = until - Now();
    if (left <= 0) break;
    pollfd wake{g_wake[0], POLLIN, 0};
    if (::poll(&wake, 1, WholeMilliseconds(left)) > 0) {
      char drain[64];
      while (::read(g_wake[0], drain, sizeof drain) > 0) {
      }
    }
  }
  if (size.ws_row == kRows) {
    grown_from_ = kShortRows;
    ::setenv(kGrown, ("24" + session).c_str(), 1);
    g_resized = 1;
    HandleSignals();
  } else {
    ::setenv(kGrown, ("no" + session).c_str(), 1);
  }
}

void TerminalDevice::AskAboutRepeat() {
  constexpr const char* kRepeat = "RWC_REPEAT";
  repeats_ = false;
  if (const char* setting = std::getenv(kRepeat)) {
    if (std::strcmp(setting, "on") == 0 || std::strcmp(setting, "off") == 0) {
      repeats_ = std::strcmp(setting, "on") == 0;
      return;
    }
  }
  const auto repeat = RepeatFunction();
  if (!repeat) return;
  // Some terminals claim the repeat and ignore it (rxvt-unicode as xterm-256color, macOS
  // Terminal.app), which would garble every screen. A character and one repeat of it at the home
  // position, where the first screen paints over them, then the cursor's position: only a
  // terminal that moved two columns repeats.
  std::string ask = Expand(Capability("u7"));
  if (ask.empty()) ask = "\x1b[6n";
  const std::string probe = MoveTo(0, 0) + "x" + repeat(1) + ask;
  WriteAll(probe.data(), probe.size());
  repeat_answer_due_ = Now() + kPatience;
}

void TerminalDevice::AwaitRepeatAnswer() {
  if (repeat_answer_due_ == 0) return;
  const double until = repeat_answer_due_;
  repeat_answer_due_ = 0;
  std::string arrived;
  std::optional<terminal::CursorReport> report;
  while (!report) {
    const double left = until - Now();
    if (left <= 0) break;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, WholeMilliseconds(left)) <= 0) continue;
    char bytes[256];
    const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (count <= 0) break;
    arrived.append(bytes, static_cast<size_t>(count));
    report = terminal::FindCursorReport(arrived);
  }
  // Keys typed meanwhile are keys: everything but the report goes to the decoder.
  if (report) arrived.erase(report->at, report->length);
  if (!arrived.empty()) decoder_.Feed(arrived, Now());
  repeats_ = report && report->column == 3;
  ::setenv("RWC_REPEAT", repeats_ ? "on" : "off", 1);
  if (repeats_) SetUpPainter();
}

void TerminalDevice::Release(bool handing_over) {
  if (state_ == State::kClosed) return;
  // The next program takes the answer over, and must not read it as keys.
  AwaitRepeatAnswer();
  if (!handing_over) {
    Restore();
    return;
  }
  if (state_ != State::kActive) return;
  Present();
  // The next program's screen replaces this one: reset the modes, but leave the screen itself
  // (and the alternate screen) alone so that the shell never shows in between.
  Put(Capability("sgr0"));
  Put(Capability("rmacs"));
  painter_->Forget();
  Put(Capability("rmkx"));
  Put(reset_cursor_style_);
  Put(Capability("cnorm"));
  ::fflush(stdout);
  ::reset_shell_mode();
  cursor_shape_ = -1;
  state_ = State::kHandedOver;
}

void TerminalDevice::Reclaim() {
  if (state_ == State::kActive) return;
  TakeBack();
  state_ = State::kActive;
  Present();
}

void TerminalDevice::Fatal(std::string_view message) {
  if (state_ != State::kClosed) Restore();
  std::string text;
  if (glyphs_ == terminal::GlyphSet::kUnicode) {
    text = cp437::ToUtf8(message);
  } else {
    const terminal::LocaleGlyphs locale = terminal::GlyphsOfLocale();
    for (char c : message) {
      const auto byte = static_cast<uint8_t>(c);
      if (!locale[byte].empty()) {
        text += locale[byte];
      } else {
        text += static_cast<char>(terminal::GlyphFor(byte, terminal::GlyphSet::kAscii).ch);
      }
    }
  }
  const std::string at = MoveTo(9, 24);
  const std::string below = MoveTo(10, 0);
  std::string bytes;
  if (at.empty()) {
    bytes = text + "\r\n";
  } else {
    bytes = Expand(Capability("clear")) + at + text + below;
  }
  WriteAll(bytes.data(), bytes.size());
}

void TerminalDevice::Bell() {
  Present();
  Ring(1);
}

void TerminalDevice::Ring(int times) {
  std::string ring = Expand(Capability("bel"));
  if (ring.empty()) ring = "\a";
  std::string bytes;
  for (int i = 0; i < times; ++i) bytes += ring;
  WriteAll(bytes.data(), bytes.size());
}

void TerminalDevice::TakeKeys(bool capped) {
  int dropped = 0;
  while (auto key = decoder_.Next(Now())) {
    if (!key->extended && key->code == kCtrlL) {
      redraw_ = true;
      continue;
    }
    if (linux_console_) {
      char state = 6;
      if (::ioctl(STDIN_FILENO, TIOCLINUX, &state) == 0) *key = WithConsoleModifiers(*key, state);
    }
    if (capped && keys_.size() >= kTypeahead) {
      ++dropped;
      continue;
    }
    keys_.push_back(*key);
  }
  // As the PC's keyboard beeped for every key that found its buffer full.
  if (dropped > 0) Ring(dropped);
}

void TerminalDevice::KeepTypeahead() {
  TakeKeys(true);
  if (keys_.size() <= kTypeahead) return;
  const auto dropped = static_cast<int>(keys_.size() - kTypeahead);
  keys_.resize(kTypeahead);
  Ring(dropped);
}

void TerminalDevice::ReadArrived() {
  // Bounded: a terminal that never stops sending cannot keep the program here.
  for (int reads = 0; reads < 64; ++reads) {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0) return;
    ReadInput();
  }
}

Key TerminalDevice::WaitKey() {
  busy_ = false;
  Present();
  for (;;) {
    TakeKeys(false);
    if (redraw_) Present();
    if (!keys_.empty()) {
      const Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    WaitForInput(-1);
  }
}

bool TerminalDevice::KeyWaiting() {
  HandleSignals();
  busy_ = true;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (::poll(&input, 1, 0) > 0) ReadInput();
  TakeKeys(true);
  if (redraw_) Present();
  return !keys_.empty();
}

void TerminalDevice::Wait(double seconds, bool end_on_key) {
  busy_ = true;
  Present();
  KeepTypeahead();
  const double end = Now() + seconds;
  for (;;) {
    TakeKeys(true);
    if (redraw_) Present();
    if (end_on_key && !keys_.empty()) return;
    if (Now() >= end) return;
    WaitForInput(end);
  }
}

void TerminalDevice::Tone(double frequency, double ticks) {
  if (!tone_player_) {
    Wait(ticks * kTickSeconds, false);
    return;
  }
  busy_ = true;
  Present();
  KeepTypeahead();
  tone_player_->Play(frequency, ticks * kTickSeconds);
  // What was typed during the tone was typed while the program was busy.
  ReadArrived();
  TakeKeys(true);
}

void TerminalDevice::WaitForInput(double until) {
  double limit = until;
  if (auto deadline = decoder_.Deadline())
    limit = limit < 0 ? *deadline : std::min(limit, *deadline);
  int timeout_ms = -1;
  if (limit >= 0) {
    timeout_ms = WholeMilliseconds(std::max(0.0, limit - Now()));
  }
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {g_wake[0], POLLIN, 0}};
  const int ready = ::poll(fds, 2, timeout_ms);
  if (ready < 0) {
    if (errno != EINTR) throw TerminalError(std::string("reading keys: ") + std::strerror(errno));
    HandleSignals();
    Present();
    return;
  }
  if ((fds[1].revents & POLLIN) != 0) {
    char drain[64];
    while (::read(g_wake[0], drain, sizeof drain) > 0) {
    }
    HandleSignals();
    Present();
  }
  if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) ReadInput();
}

void TerminalDevice::ReadInput() {
  if (repeat_answer_due_ != 0) {
    // What arrived is read there, the answer taken out and the rest decoded as keys.
    AwaitRepeatAnswer();
    TakeKeys(busy_);
    return;
  }
  char bytes[256];
  const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (count > 0) {
    decoder_.Feed(std::string_view(bytes, static_cast<size_t>(count)), Now());
    // A typed character the PC's character set lacks never arrives: the bell says it was refused.
    if (decoder_.TakeRefused() > 0) Bell();
    // Keys typed while the screen cannot be shown would act on a screen nobody sees.
    if (too_small_) {
      // Only Ctrl+L counts there: it shows the message again.
      TakeKeys(false);
      decoder_.Clear();
      keys_.clear();
      return;
    }
    TakeKeys(busy_);
    return;
  }
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // The terminal has gone: end as a hang-up would.
  RestoreFromSignal();
  std::signal(SIGHUP, SIG_DFL);
  std::raise(SIGHUP);
  std::_Exit(129);
}

}  // namespace rwc::platform
