// Bytes of a full repaint: each program runs on an 80 x 25 pseudo-terminal, is told the window
// changed (as after a resize, or Ctrl+Z and fg), and what it sends then is counted and read by a
// terminal emulator (libvterm). The floor beside it is the least any painter could send for that
// screen with the same terminal's repeat and erase sequences: clear in the best background, then
// per row one cursor move, each run of like one-byte cells (and of ─ and ▒) as one glyph and a
// repeat, and each change of colour as one short rendition sequence. Also meru's pointer move in
// the participant list.
//
// usage: repaint_bytes_bench BIN_DIR   (the programs and rwc_make_demo, which makes the data)
// Exits 1 when a target is missed.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;

struct Run {
  pid_t pid = -1;
  int fd = -1;
};

Run Start(const std::string& program, const std::string& dir, const std::vector<std::string>& env) {
  winsize size{};
  size.ws_row = kRows;
  size.ws_col = kColumns;
  Run run;
  run.pid = forkpty(&run.fd, nullptr, nullptr, &size);
  if (run.pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    for (const auto& setting : env) putenv(const_cast<char*>(setting.c_str()));
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return run;
}

// What the program writes until it has been quiet for a while (it waits for a key).
std::string ReadUntilQuiet(int fd) {
  std::string bytes;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    pollfd input{fd, POLLIN, 0};
    if (poll(&input, 1, 200) <= 0) {
      if (!bytes.empty() || std::chrono::steady_clock::now() - start > std::chrono::seconds(5))
        return bytes;
      continue;
    }
    char buffer[65536];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(count));
  }
}

void Stop(Run& run) {
  kill(run.pid, SIGKILL);
  waitpid(run.pid, nullptr, 0);
  close(run.fd);
}

struct Look {
  int fg = -1, bg = -1;  // indexed colours; -1 the terminal's default, 256 + rgb for RGB
  bool bold = false, blink = false, reverse = false;
  bool operator==(const Look&) const = default;
};

struct Cell {
  uint32_t ch = ' ';
  Look look;
};

int Color(const VTermColor& color, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&color) : VTERM_COLOR_IS_DEFAULT_BG(&color)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&color)) return color.indexed.idx;
  return 256 + (color.rgb.red << 16 | color.rgb.green << 8 | color.rgb.blue);
}

std::vector<Cell> Screen(const std::string& bytes) {
  VTerm* vt = vterm_new(kRows, kColumns);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, bytes.data(), bytes.size());
  std::vector<Cell> cells;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
      Cell c;
      c.ch = cell.chars[0] == 0 ? ' ' : cell.chars[0];
      c.look = {Color(cell.fg, true), Color(cell.bg, false), cell.attrs.bold != 0,
                cell.attrs.blink != 0, cell.attrs.reverse != 0};
      cells.push_back(c);
    }
  }
  vterm_free(vt);
  return cells;
}

size_t Utf8Length(uint32_t ch) {
  return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
}

std::string ColorParameter(int color, bool foreground) {
  if (color < 0) return foreground ? "39" : "49";
  if (color < 8) return (foreground ? "3" : "4") + std::to_string(color);
  if (color < 16) return (foreground ? "9" : "10") + std::to_string(color - 8);
  if (color < 256) return (foreground ? "38;5;" : "48;5;") + std::to_string(color);
  const int rgb = color - 256;
  return (foreground ? "38;2;" : "48;2;") + std::to_string(rgb >> 16) + ";" +
         std::to_string(rgb >> 8 & 255) + ";" + std::to_string(rgb & 255);
}

// The shortest Select Graphic Rendition sequence from one look to the next. A blank takes any
// foreground, so a run of blanks changes only what shows of it.
size_t RenditionCost(const Look& from, const Look& to, bool blank) {
  std::vector<std::string> parameters;
  const bool lost =
      (from.bold && !to.bold) || (from.blink && !to.blink) || (from.reverse && !to.reverse);
  Look base = from;
  if (lost) {
    parameters.push_back("0");
    base = Look{};
  }
  if (to.bold && !base.bold) parameters.push_back("1");
  if (to.blink && !base.blink) parameters.push_back("5");
  if (to.reverse && !base.reverse) parameters.push_back("7");
  const bool fg_shows = !blank || to.reverse;
  if (fg_shows && to.fg != base.fg) parameters.push_back(ColorParameter(to.fg, true));
  if ((!blank || !to.reverse) && to.bg != base.bg) {
    parameters.push_back(ColorParameter(to.bg, false));
  }
  if (parameters.empty()) return 0;
  size_t length = 3;  // ESC [ ... m
  for (const auto& p : parameters) length += p.size() + 1;
  return length - 1;
}

size_t RepeatCost(size_t more) {
  return 3 + std::to_string(more).size();  // ESC [ n b
}

// A run of n like glyphs. A repeat repeats a character of one byte (terminfo's rep passes one,
// and tmux repeats no other); a line of ─ or the shaded ▒ can go through the line-drawing set
// (ESC ( 0, q or a, ESC ( B).
size_t RunCost(uint32_t ch, size_t n) {
  const size_t glyph = Utf8Length(ch);
  if (n <= 1) return glyph * n;
  if (glyph == 1) return glyph + std::min(n - 1, RepeatCost(n - 1));
  if (ch == 0x2500 || ch == 0x2592) return std::min(glyph * n, 7 + RepeatCost(n - 1));
  return glyph * n;
}

// The floor for one screen, with the terminal's clear and cursor addressing as xterm has them.
size_t Floor(const std::vector<Cell>& cells) {
  std::vector<int> backgrounds;
  for (const auto& cell : cells) {
    if (!cell.look.reverse) backgrounds.push_back(cell.look.bg);
  }
  std::sort(backgrounds.begin(), backgrounds.end());
  backgrounds.erase(std::unique(backgrounds.begin(), backgrounds.end()), backgrounds.end());
  size_t best = SIZE_MAX;
  for (int clear_bg : backgrounds) {
    Look current;
    size_t total = RenditionCost(Look{}, Look{-1, clear_bg}, true) + 7;  // ESC[H ESC[2J
    current.bg = clear_bg;
    const auto cleared = [&](const Cell& c) {
      return c.ch == ' ' && !c.look.reverse && c.look.bg == clear_bg;
    };
    for (int row = 0; row < kRows; ++row) {
      const Cell* line = &cells[static_cast<size_t>(row * kColumns)];
      int first = 0;
      int last = kColumns - 1;
      while (first < kColumns && cleared(line[first])) ++first;
      if (first == kColumns) continue;
      while (cleared(line[last])) --last;
      total += 3;  // the least cursor movement there is
      for (int column = first; column <= last;) {
        int end = column;
        const Cell& c = line[column];
        const bool blank = c.ch == ' ';
        while (end <= last && line[end].ch == c.ch &&
               (line[end].look == c.look ||
                (blank && !c.look.reverse && line[end].look.bg == c.look.bg &&
                 !line[end].look.reverse && line[end].look.blink == c.look.blink)))
          ++end;
        const size_t n = static_cast<size_t>(end - column);
        if (blank && cleared(c)) {
          total += std::min<size_t>(3, n);  // skip it, or write it
        } else {
          total += RenditionCost(current, c.look, blank);
          Look next = c.look;
          if (blank && !c.look.reverse) next.fg = current.fg;
          current = next;
          size_t run_cost = RunCost(c.ch, n);
          // Blanks to the end of the row: erase the line.
          if (blank && !c.look.reverse && end == kColumns) run_cost = std::min<size_t>(run_cost, 3);
          total += run_cost;
        }
        column = end;
      }
    }
    best = std::min(best, total);
  }
  return best;
}

// The floor for changing one screen into the next: per row that changes, one cursor move and the
// cells from its first change to its last, runs repeated, blanks to the end of the row erased.
size_t ChangeFloor(const std::vector<Cell>& before, const std::vector<Cell>& after) {
  size_t total = 0;
  Look current;
  for (int row = 0; row < kRows; ++row) {
    const size_t base = static_cast<size_t>(row * kColumns);
    int first = 0;
    int last = kColumns - 1;
    const auto same = [&](int column) {
      const Cell& a = before[base + static_cast<size_t>(column)];
      const Cell& b = after[base + static_cast<size_t>(column)];
      if (a.ch != b.ch) return false;
      // Blanks that show the same background look alike whatever their foreground.
      if (a.ch == ' ' && !a.look.reverse && !b.look.reverse)
        return a.look.bg == b.look.bg && a.look.blink == b.look.blink;
      return a.look == b.look;
    };
    while (first < kColumns && same(first)) ++first;
    if (first == kColumns) continue;
    while (same(last)) --last;
    total += 3;
    const Cell* line = &after[base];
    for (int column = first; column <= last;) {
      const Cell& c = line[column];
      int end = column;
      while (end <= last && line[end].ch == c.ch && line[end].look == c.look) ++end;
      const size_t n = static_cast<size_t>(end - column);
      const bool blank = c.ch == ' ';
      total += RenditionCost(current, c.look, blank);
      current = c.look;
      size_t run_cost = RunCost(c.ch, n);
      if (blank && !c.look.reverse && end == kColumns) run_cost = std::min<size_t>(run_cost, 3);
      total += run_cost;
      column = end;
    }
  }
  return total;
}

struct Screenful {
  const char* name;
  const char* program;
  std::string keys;  // typed before the repaint, to reach the screen
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s BIN_DIR\n", argv[0]);
    return 2;
  }
  char* resolved = realpath(argv[1], nullptr);
  if (resolved == nullptr) {
    std::perror(argv[1]);
    return 2;
  }
  const std::string bin = resolved;
  std::free(resolved);
  char work[] = "/tmp/rwc-repaint.XXXXXX";
  if (mkdtemp(work) == nullptr) {
    std::perror("mkdtemp");
    return 2;
  }
  const std::string data = std::string(work) + "/data";
  const std::string make_demo =
      "'" + bin + "/rwc_make_demo' --today 2026-10-22 '" + data + "' >/dev/null";
  if (std::system(make_demo.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot make the demo data with %s/rwc_make_demo\n", argv[0],
                 bin.c_str());
    return 2;
  }
  const Screenful screens[] = {
      {"meru participants", "meru", ""},
      {"meru functions", "meru", "\r"},
      {"evlog", "evlog", ""},
      {"weekstat", "weekstat", ""},
      {"lifestat", "lifestat", ""},
      {"weekstat help", "weekstat", "\x1bOP"},
  };
  struct Terminal {
    const char* name;
    std::vector<std::string> env;
  };
  const Terminal terminals[] = {
      {"xterm-256color", {"TERM=xterm-256color", "COLORTERM=", "RWC_PALETTE="}},
      {"xterm-256color, RWC_PALETTE=terminal",
       {"TERM=xterm-256color", "COLORTERM=", "RWC_PALETTE=terminal"}},
      {"xterm-256color, COLORTERM=truecolor",
       {"TERM=xterm-256color", "COLORTERM=truecolor", "RWC_PALETTE="}},
      {"xterm (8 colours)", {"TERM=xterm", "COLORTERM=", "RWC_PALETTE="}},
      {"screen (no rep, no ech)", {"TERM=screen", "COLORTERM=", "RWC_PALETTE="}},
      {"linux (ech, no rep)", {"TERM=linux", "COLORTERM=", "RWC_PALETTE="}},
  };
  std::printf(
      "== bytes of a full repaint and of a pointer move, beside the least a terminal needs\n");
  bool missed = false;
  for (const auto& terminal : terminals) {
    std::printf("%s\n%-22s%12s%10s%8s\n", terminal.name, "full repaint", "bytes", "floor", "ratio");
    std::vector<std::string> env = terminal.env;
    env.push_back("LANG=C.UTF-8");
    env.push_back("LC_ALL=C.UTF-8");
    // As meru hands it to the programs it starts: libvterm repeats.
    env.push_back("RWC_REPEAT=on");
    const bool target = terminal.name == std::string("xterm-256color") ||
                        terminal.name == std::string("xterm-256color, RWC_PALETTE=terminal");
    for (const auto& s : screens) {
      Run run = Start(bin + "/" + s.program, data, env);
      std::string all = ReadUntilQuiet(run.fd);
      if (!s.keys.empty()) {
        if (write(run.fd, s.keys.data(), s.keys.size()) < 0) return 1;
        all += ReadUntilQuiet(run.fd);
      }
      winsize size{};
      size.ws_row = kRows;
      size.ws_col = kColumns;
      ioctl(run.fd, TIOCSWINSZ, &size);
      kill(run.pid, SIGWINCH);
      const std::string repaint = ReadUntilQuiet(run.fd);
      Stop(run);
      const size_t floor = Floor(Screen(all + repaint));
      const double ratio = static_cast<double>(repaint.size()) / static_cast<double>(floor);
      std::printf("%-22s%12zu%10zu%8.2f%s\n", s.name, repaint.size(), floor, ratio,
                  target ? "   target 1.20" : "");
      // Nothing sent is a repaint that failed, not one that met its target.
      if (target && (ratio > 1.2 || repaint.empty())) missed = true;
    }
    // meru's participant list: Down and back Up.
    Run run = Start(bin + "/meru", data, env);
    std::string shown = ReadUntilQuiet(run.fd);
    size_t worst = 0;
    size_t worst_floor = 0;
    for (const char* key : {"\x1bOB", "\x1bOA", "\x1bOB", "\x1bOA"}) {
      if (write(run.fd, key, 3) < 0) return 1;
      const std::string move = ReadUntilQuiet(run.fd);
      if (move.size() >= worst) {
        worst = move.size();
        worst_floor = ChangeFloor(Screen(shown), Screen(shown + move));
      }
      shown += move;
    }
    Stop(run);
    std::printf("%-22s%12zu%10zu%8.2f%s\n\n", "meru pointer move", worst, worst_floor,
                static_cast<double>(worst) / static_cast<double>(std::max<size_t>(worst_floor, 1)),
                target ? "   target 1.20" : "");
    // The pointer's bar is the full width of the list: the floor is what that change needs.
    if (target && (worst * 10 > worst_floor * 12 || worst == 0)) missed = true;
  }
  std::printf(
      "%s every full repaint and a pointer move within 1.2 x the floor "
      "on xterm-256color\n",
      missed ? "MISSED:" : "met:");
  const std::string remove = std::string("rm -rf '") + work + "'";
  if (std::system(remove.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", work);
  return missed ? 1 : 0;
}
