// Libraries loaded once the program runs: a missing library or function is said by name, and a
// function found is the library's own.
#include "platform/shared_library.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace rwc::platform {
namespace {

TEST(SharedLibrary, FindsAFunctionAndSaysWhatIsMissing) {
  std::string error;
  EXPECT_EQ(OpenLibrary("librwc-no-such-library.so.9", error), nullptr);
  EXPECT_NE(error.find("librwc-no-such-library.so.9"), std::string::npos) << error;

  error.clear();
  void* zlib = OpenLibrary("libz.so.1", error);
  ASSERT_NE(zlib, nullptr) << error;
  EXPECT_EQ(error, "");
  using Version = const char* (*)();
  Version version = nullptr;
  ASSERT_TRUE(FindFunction(zlib, "zlibVersion", version, error)) << error;
  // zlib's own answer: its version, "1.2.13" on Debian 12.
  EXPECT_EQ(std::string_view(version()).substr(0, 2), "1.");

  EXPECT_FALSE(FindFunction(zlib, "rwcNoSuchFunction", version, error));
  EXPECT_EQ(version, nullptr);
  EXPECT_EQ(error, "it has no function rwcNoSuchFunction");
}

}  // namespace
}  // namespace rwc::platform
