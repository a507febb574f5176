// libFuzzer target for the TCX and GPX readers: arbitrary bytes must never crash or hang them,
// and must give either activities or a refusal, with figures that are numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "import/reader.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte chooses the reader and the size of the pieces the rest arrives in.
  const bool tcx = (data[0] & 1) != 0;
  const std::size_t piece = 1 + (data[0] >> 1) % 61;
  const std::span<const std::uint8_t> file(data + 1, size - 1);
  auto reader =
      tcx ? rwc::import::MakeTcxReader("fuzz.tcx") : rwc::import::MakeGpxReader("fuzz.gpx");
  for (std::size_t at = 0; at < file.size(); at += piece) {
    if (!reader->Feed(file.subspan(at, std::min(piece, file.size() - at)))) break;
  }
  const rwc::import::FileResult r = reader->Finish();
  if (r.activities.empty() && r.refusals.empty()) Fail("neither activities nor a refusal");
  for (const auto& a : r.activities) {
    if (!std::isfinite(a.distance_m) || !std::isfinite(a.moving_s) || !std::isfinite(a.elapsed_s) ||
        a.distance_m < 0 || a.moving_s < 0) {
      Fail("a figure that is no number, or below zero");
    }
  }
  return 0;
}
