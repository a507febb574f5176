// Comparing participant records field by field: a failure names each field that differs, with the
// value expected and the value found, instead of two runs of bytes.
#pragma once

#include <gtest/gtest.h>

#include <ostream>

#include "frame/record.h"

namespace rwc::frame {
// How gtest shows a record: its fields by name.
void PrintTo(const ParticipantRecord& record, std::ostream* out);
}  // namespace rwc::frame

namespace rwc::testing {

// Holds when the two records are the same 774 bytes; otherwise names every field that differs.
::testing::AssertionResult SameRecord(const frame::ParticipantRecord& expected,
                                      const frame::ParticipantRecord& actual);

}  // namespace rwc::testing

#define EXPECT_SAME_RECORD(actual, expected) \
  EXPECT_TRUE(::rwc::testing::SameRecord(expected, actual))
#define ASSERT_SAME_RECORD(actual, expected) \
  ASSERT_TRUE(::rwc::testing::SameRecord(expected, actual))
