// The readers of the three formats share one shape: bytes in, in pieces of any size, and the
// activities or the refusal out, so that a file is read in chunks and unpacked on the way without
// ever being held whole.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "import/activity.h"

namespace rwc::import {

class Reader {
 public:
  virtual ~Reader() = default;
  // Takes the next piece of the file. False once the file is refused: the rest can be left unread.
  virtual bool Feed(std::span<const std::uint8_t> bytes) = 0;
  // After the last piece: what the file gave. The path is left for the caller to fill in.
  virtual FileResult Finish() = 0;
};

// Each reader names the file by file_name in what it gives.
std::unique_ptr<Reader> MakeFitReader(std::string file_name);
std::unique_ptr<Reader> MakeTcxReader(std::string file_name);
std::unique_ptr<Reader> MakeGpxReader(std::string file_name);

}  // namespace rwc::import
