// libFuzzer target for the FIT decoder: arbitrary bytes must never crash or hang it, must give
// either activities or a refusal, and must give the same whether they arrive whole or in pieces.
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
  // The first byte chooses the size of the pieces the rest arrives in.
  const std::size_t piece = 1 + data[0] % 97;
  const std::span<const std::uint8_t> file(data + 1, size - 1);

  auto whole = rwc::import::MakeFitReader("fuzz.fit");
  whole->Feed(file);
  const rwc::import::FileResult a = whole->Finish();

  auto pieces = rwc::import::MakeFitReader("fuzz.fit");
  for (std::size_t at = 0; at < file.size(); at += piece) {
    if (!pieces->Feed(file.subspan(at, std::min(piece, file.size() - at)))) break;
  }
  const rwc::import::FileResult b = pieces->Finish();

  if (a.activities.empty() == a.refusals.empty()) Fail("neither activities nor a refusal, or both");
  if (a.activities.size() != b.activities.size() || a.refusals.size() != b.refusals.size()) {
    Fail("pieces read otherwise than the whole");
  }
  for (std::size_t i = 0; i < a.refusals.size(); ++i) {
    if (a.refusals[i].Line() != b.refusals[i].Line())
      Fail("pieces refused otherwise than the whole");
  }
  for (std::size_t i = 0; i < a.activities.size(); ++i) {
    if (a.activities[i].start != b.activities[i].start ||
        a.activities[i].distance_m != b.activities[i].distance_m) {
      Fail("pieces read otherwise than the whole");
    }
  }
  return 0;
}
