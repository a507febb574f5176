// libFuzzer target for the key decoder: arbitrary bytes arriving in arbitrary pieces at arbitrary
// times must never crash or hang it, never give more keys than bytes, and leave nothing waiting
// once the Esc delay has passed after the last byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/key_decoder.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte chooses the locale's encoding and the Esc delay: 0, the local or the remote one.
  const std::uint8_t setup = data[0];
  const double delays[] = {0.0, rwc::platform::KeyDecoder::kEscDelay,
                           rwc::platform::KeyDecoder::kRemoteEscDelay};
  const double delay = delays[(setup >> 1) % 3];
  rwc::platform::KeyDecoder decoder((setup & 1) == 0, delay);
  ++data;
  --size;

  // Then pieces: a header byte (the piece's length in its low four bits, the pause before it in
  // the high four, in steps of 10 ms) and the piece's bytes.
  double now = 0;
  std::size_t fed = 0;
  std::size_t keys = 0;
  while (size > 0) {
    const std::uint8_t header = data[0];
    ++data;
    --size;
    const std::size_t length = (header & 15u) < size ? (header & 15u) : size;
    now += 0.010 * (header >> 4);
    // Keys are taken when the device would look: before the piece, at its deadline, after it.
    if (auto deadline = decoder.Deadline(); deadline && *deadline <= now) {
      while (decoder.Next(*deadline)) ++keys;
    }
    decoder.Feed(std::string_view(reinterpret_cast<const char*>(data), length), now);
    fed += length;
    data += length;
    size -= length;
    if ((header & 0x80u) != 0) {
      while (decoder.Next(now)) ++keys;
    }
    if (keys > fed) Fail("more keys than bytes");
  }
  const double later = now + delay + 1.0;
  while (decoder.Next(later)) {
    if (++keys > fed) Fail("more keys than bytes");
  }
  if (decoder.PendingBytes() != 0) Fail("bytes left waiting after the delay");
  if (decoder.Deadline()) Fail("a deadline with nothing waiting");
  if (decoder.Ready(later)) Fail("ready with nothing to give");
  decoder.TakeRefused();
  return 0;
}
