// libFuzzer target for reading rwc.jnl: any bytes as a journal must read the same from the start
// and from the end (the same entries, the same count of damaged lines), every entry read must be
// written back as a line that reads as itself, and the figures History works out of an entry
// (dates, paces, speeds) must never leave the range of their types.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "frame/journal.h"

namespace {

namespace journal = rwc::frame::journal;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

// What History computes of an event, with the casts it makes.
void Figures(const journal::Entry& e) {
  (void)journal::EventDate(e);
  const int64_t seconds = std::llabs(static_cast<int64_t>(e.hours) * 3600 +
                                     static_cast<int64_t>(e.minutes) * 60 + e.seconds);
  const double distance = static_cast<double>(e.distance) * 1.609344;
  if (distance > 0 && seconds > 0) {
    volatile int64_t pace = static_cast<int64_t>(static_cast<double>(seconds) / distance);
    volatile int64_t speed =
        static_cast<int64_t>(distance * 36000.0 / static_cast<double>(seconds));
    (void)pace;
    (void)speed;
  }
  if (e.lifetime) {
    volatile float gained = static_cast<float>(*e.lifetime - 1.0);
    (void)gained;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/rwc_journal_fuzz_" + std::to_string(::getpid()) + ".jnl";
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto entry = journal::Parse(text)) {
    Figures(*entry);
    const std::string line = journal::Line(*entry);
    const auto back = journal::Parse(line);
    if (!back || journal::Line(*back) != line) Fail("a line written does not read as itself");
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  std::vector<std::string> forward;
  const auto all = journal::Visit(path, [&](journal::Entry&& e) {
    Figures(e);
    if (e.record == 1) forward.push_back(journal::Line(e));
    return false;
  });
  std::vector<std::string> backward;
  const auto back = journal::VisitNewestFirst(path, 1, [&](journal::Entry&& e) {
    backward.push_back(journal::Line(e));
    return false;
  });
  if (all.skipped != back.skipped) Fail("the damaged lines counted differ from the end");
  if (std::vector<std::string>(backward.rbegin(), backward.rend()) != forward) {
    Fail("the entries read from the end differ");
  }
  return 0;
}
