// The terminal benchmark's harness: runs each program on an 80 x 25 pseudo-terminal, in turns,
// and reads it as a terminal would.
//
// usage: bench_first_frame RUNS < PROGRAMS
// Each line of PROGRAMS (tab-separated) names one program to run:
//   LABEL  DIRECTORY  BASELINES  SETUP  NO_CHANGE_KEY  HELP_KEYS  PROGRAM [ARG ...]
// BASELINES is "-" for a yardstick, or items LABEL:TIME_RATIO:MEMORY_RATIO separated by ";",
// the targets of this program against an earlier line. SETUP is "-" or SOURCE>TARGET, a file
// copied over another in DIRECTORY before every run (a hand-off file the program rewrites when it
// starts). Keys are hex bytes; HELP_KEYS is "-" or OPEN,CLOSE.
//
// The first run of each program is its calibration: it reads the first frame until the program
// falls silent, which gives the frame's bytes, then counts the bytes of a key that changes
// nothing, of the full repaint after the terminal is resized and back, and of the repaint after
// help closes. Every later run times the program from its execve to the arrival of the last of
// those frame bytes, and takes its peak memory (ru_maxrss from wait4). The runs of all programs
// are interleaved, so that a slower moment of the machine falls on all of them alike; medians
// and their ratios come from the same runs. Exits 1 when a target is missed.
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

enum { kMaxPrograms = 16, kMaxRuns = 101, kMaxArgs = 8, kMaxBaselines = 4 };

// Silence that ends a frame in the calibration run: longer than any program's pause between the
// parts of one frame, shorter than the second before weekstat's bar begins to move.
static const int kQuietMs = 250;
// After a timed frame: time for bytes beyond the calibrated frame to show up.
static const int kCheckMs = 30;

typedef struct {
  char label[64];
  double time_ratio;
  double memory_ratio;
} Baseline;

typedef struct {
  char label[64];
  char directory[1024];
  Baseline baselines[kMaxBaselines];
  int baseline_count;
  char setup_source[256];
  char setup_target[256];
  unsigned char no_change_key[16];
  size_t no_change_length;
  unsigned char help_open[16];
  size_t help_open_length;
  unsigned char help_close[16];
  size_t help_close_length;
  char* argv[kMaxArgs + 1];
  // Calibration.
  long frame_bytes;
  long no_change_bytes;
  long resize_bytes;
  long help_close_bytes;
  // Timed runs.
  double seconds[kMaxRuns];
  long peak_kb[kMaxRuns];
  int runs;
  int mismatches;
} Program;

static Program programs[kMaxPrograms];
static int program_count;

// Seconds, to the microsecond; the parent and the child it forks read the same clock.
static double Now(void) {
  struct timeval t;
  gettimeofday(&t, NULL);
  return (double)t.tv_sec + (double)t.tv_usec / 1e6;
}

static size_t ParseHex(const char* text, unsigned char* out, size_t capacity) {
  size_t n = 0;
  while (text[0] != '\0' && text[1] != '\0' && n < capacity) {
    unsigned value = 0;
    if (sscanf(text, "%2x", &value) != 1) break;
    out[n++] = (unsigned char)value;
    text += 2;
  }
  return n;
}

static void Die(const char* what) {
  fprintf(stderr, "bench_first_frame: %s\n", what);
  exit(2);
}

static void ParseLine(char* line) {
  if (program_count == kMaxPrograms) Die("too many programs");
  Program* p = &programs[program_count];
  memset(p, 0, sizeof *p);
  char* fields[7 + kMaxArgs];
  int n = 0;
  for (char* field = strtok(line, "\t\n"); field != NULL && n < 7 + kMaxArgs;
       field = strtok(NULL, "\t\n")) {
    fields[n++] = field;
  }
  if (n < 7) Die("a program line needs seven fields or more");
  snprintf(p->label, sizeof p->label, "%s", fields[0]);
  snprintf(p->directory, sizeof p->directory, "%s", fields[1]);
  if (strcmp(fields[2], "-") != 0) {
    for (char* item = strtok(fields[2], ";"); item != NULL && p->baseline_count < kMaxBaselines;
         item = strtok(NULL, ";")) {
      Baseline* b = &p->baselines[p->baseline_count++];
      char* colon = strchr(item, ':');
      if (colon == NULL || sscanf(colon + 1, "%lf:%lf", &b->time_ratio, &b->memory_ratio) != 2)
        Die("a baseline is LABEL:TIME_RATIO:MEMORY_RATIO");
      *colon = '\0';
      snprintf(b->label, sizeof b->label, "%s", item);
    }
  }
  if (strcmp(fields[3], "-") != 0) {
    char* arrow = strchr(fields[3], '>');
    if (arrow == NULL) Die("a set-up is SOURCE>TARGET");
    *arrow = '\0';
    snprintf(p->setup_source, sizeof p->setup_source, "%s", fields[3]);
    snprintf(p->setup_target, sizeof p->setup_target, "%s", arrow + 1);
  }
  p->no_change_length = ParseHex(fields[4], p->no_change_key, sizeof p->no_change_key);
  if (strcmp(fields[5], "-") != 0) {
    char* comma = strchr(fields[5], ',');
    if (comma == NULL) Die("help keys are OPEN,CLOSE");
    *comma = '\0';
    p->help_open_length = ParseHex(fields[5], p->help_open, sizeof p->help_open);
    p->help_close_length = ParseHex(comma + 1, p->help_close, sizeof p->help_close);
  }
  for (int i = 6; i < n; ++i) p->argv[i - 6] = strdup(fields[i]);
  p->argv[n - 6] = NULL;
  ++program_count;
}

static void CopyFile(const char* directory, const char* source, const char* target) {
  char from[2048];
  char to[2048];
  snprintf(from, sizeof from, "%s/%s", directory, source);
  snprintf(to, sizeof to, "%s/%s", directory, target);
  char buffer[4096];
  const int in = open(from, O_RDONLY);
  const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) Die("cannot copy a set-up file");
  ssize_t n;
  while ((n = read(in, buffer, sizeof buffer)) > 0) {
    if (write(out, buffer, (size_t)n) != n) Die("cannot copy a set-up file");
  }
  close(in);
  close(out);
}

// Reads until `want` bytes have come (when want > 0) or the terminal has been silent for
// quiet_ms; returns the bytes read and sets *last to the time of the read that completed the
// frame (or of the last read).
static long Read(int fd, long want, int quiet_ms, double* last) {
  char buffer[65536];
  long total = 0;
  const double give_up = Now() + 20.0;
  while (Now() < give_up) {
    struct pollfd ready = {fd, POLLIN, 0};
    const int r = poll(&ready, 1, quiet_ms);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    // A program that asks where the cursor is (meru checking the repeat) hears what a terminal
    // that repeats answers.
    if (memmem(buffer, (size_t)n, "\x1b[6n", 4) != NULL) {
      static const char kAnswer[] = "\x1b[1;3R";
      if (write(fd, kAnswer, sizeof kAnswer - 1) != (ssize_t)(sizeof kAnswer - 1))
        Die("cannot answer the cursor position");
    }
    total += n;
    if (last != NULL) *last = Now();
    if (want > 0 && total >= want) break;
  }
  return total;
}

static void Press(int fd, const unsigned char* key, size_t length) {
  if (write(fd, key, length) != (ssize_t)length) Die("cannot write a key");
}

static void Resize(int fd, unsigned short columns) {
  struct winsize size = {25, columns, 0, 0};
  ioctl(fd, TIOCSWINSZ, &size);
}

// One run of a program; the calibration run when p->frame_bytes is still 0.
static void Run(Program* p) {
  const int calibrating = p->frame_bytes == 0;
  if (p->setup_source[0] != '\0') CopyFile(p->directory, p->setup_source, p->setup_target);
  double* started =
      mmap(NULL, sizeof(double), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (started == MAP_FAILED) Die("mmap");
  *started = 0;
  struct winsize size = {25, 80, 0, 0};
  int fd = -1;
  const pid_t pid = forkpty(&fd, NULL, NULL, &size);
  if (pid < 0) Die("forkpty");
  if (pid == 0) {
    if (chdir(p->directory) != 0) _exit(126);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    // Leading NAME=VALUE words are settings of the program's environment, as env(1) takes them.
    int first = 0;
    while (p->argv[first] != NULL && p->argv[first][0] != '/' && strchr(p->argv[first], '=')) {
      putenv(p->argv[first++]);
    }
    *started = Now();
    execv(p->argv[first], p->argv + first);
    _exit(127);
  }
  double last = 0;
  if (calibrating) {
    p->frame_bytes = Read(fd, 0, kQuietMs, &last);
    if (p->frame_bytes == 0) Die("a program wrote nothing");
    // "-" for a program whose first key always changes its screen (it clears a message).
    if (p->no_change_length > 0) {
      Press(fd, p->no_change_key, p->no_change_length);
      p->no_change_bytes = Read(fd, 0, kQuietMs, NULL);
    }
    Resize(fd, 81);
    Read(fd, 0, kQuietMs, NULL);
    Resize(fd, 80);
    p->resize_bytes = Read(fd, 0, kQuietMs, NULL);
    if (p->help_open_length > 0) {
      Press(fd, p->help_open, p->help_open_length);
      Read(fd, 0, kQuietMs, NULL);
      Press(fd, p->help_close, p->help_close_length);
      p->help_close_bytes = Read(fd, 0, kQuietMs, NULL);
    }
  } else {
    const long got = Read(fd, p->frame_bytes, kQuietMs, &last);
    const long more = Read(fd, 0, kCheckMs, NULL);
    if (got != p->frame_bytes || more != 0) ++p->mismatches;
  }
  kill(pid, SIGKILL);
  int status = 0;
  struct rusage usage;
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  close(fd);
  if (!calibrating && p->runs < kMaxRuns) {
    p->seconds[p->runs] = last - *started;
    p->peak_kb[p->runs] = usage.ru_maxrss;
    ++p->runs;
  }
  munmap(started, sizeof(double));
}

static int CompareDoubles(const void* a, const void* b) {
  const double x = *(const double*)a;
  const double y = *(const double*)b;
  return (x > y) - (x < y);
}

static double Median(const double* values, int n) {
  double sorted[kMaxRuns];
  memcpy(sorted, values, sizeof(double) * (size_t)n);
  qsort(sorted, (size_t)n, sizeof(double), CompareDoubles);
  return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

static double MedianTime(const Program* p) {
  return Median(p->seconds, p->runs);
}

static double MedianPeak(const Program* p) {
  double peaks[kMaxRuns];
  for (int i = 0; i < p->runs; ++i) peaks[i] = (double)p->peak_kb[i];
  return Median(peaks, p->runs);
}

static const Program* Find(const char* label) {
  for (int i = 0; i < program_count; ++i) {
    if (strcmp(programs[i].label, label) == 0) return &programs[i];
  }
  return NULL;
}

int main(int argc, char** argv) {
  const int runs = argc > 1 ? atoi(argv[1]) : 21;
  if (runs < 1 || runs > kMaxRuns) Die("RUNS is 1 to 101");
  char line[4096];
  while (fgets(line, sizeof line, stdin) != NULL) {
    if (line[0] != '#' && line[0] != '\n') ParseLine(line);
  }
  if (program_count == 0) Die("no programs on standard input");
  for (int i = 0; i < program_count; ++i) Run(&programs[i]);
  for (int r = 0; r < runs; ++r) {
    for (int i = 0; i < program_count; ++i) Run(&programs[i]);
  }

  printf(
      "%d runs of each, in turns; medians; first frame from execve to its last byte;\n"
      "ratios to the program named under each\n",
      runs);
  printf("%-24s %11s %8s %11s %7s %9s %7s %7s\n", "program", "first frame", "ratio", "peak memory",
         "ratio", "frame B", "resize", "help");
  int missed = 0;
  for (int i = 0; i < program_count; ++i) {
    const Program* p = &programs[i];
    const double t = MedianTime(p);
    const double m = MedianPeak(p);
    printf("%-24s %8.2f ms %8s %8.0f KB %7s %9ld %7ld ", p->label, t * 1000, "", m, "",
           p->frame_bytes, p->resize_bytes);
    if (p->help_open_length > 0) {
      printf("%7ld\n", p->help_close_bytes);
    } else {
      printf("%7s\n", "-");
    }
    for (int b = 0; b < p->baseline_count; ++b) {
      const Baseline* target = &p->baselines[b];
      const Program* base = Find(target->label);
      if (base == NULL) Die("a baseline names no earlier program");
      const double time_ratio = t / MedianTime(base);
      const double memory_ratio = m / MedianPeak(base);
      const int time_ok = time_ratio <= target->time_ratio;
      const int memory_ok = memory_ratio <= target->memory_ratio;
      printf("  %-35s %6.2fx %18.2fx   targets %.2fx and %.2fx: %s\n", base->label, time_ratio,
             memory_ratio, target->time_ratio, target->memory_ratio,
             time_ok && memory_ok ? "met"
             : time_ok            ? "MISSED (memory)"
             : memory_ok          ? "MISSED (time)"
                                  : "MISSED (time and memory)");
      missed |= !time_ok || !memory_ok;
    }
    if (p->no_change_bytes != 0) {
      printf("  MISSED a key that changes nothing writes 0 bytes: it wrote %ld\n",
             p->no_change_bytes);
      missed = 1;
    }
    if (p->mismatches > 0) {
      printf("  note: %d runs wrote a first frame of another size than the calibration's\n",
             p->mismatches);
    }
  }
  struct rusage own;
  getrusage(RUSAGE_SELF, &own);
  printf("(the harness's own peak, which a child's ru_maxrss includes up to its execve: %ld KB)\n",
         own.ru_maxrss);
  return missed;
}
