// Each posting names in the journal the gear current for the participant when it was posted;
// evlog's screens know nothing of gear.
#include <gtest/gtest.h>

#include "frame/gear.h"
#include "frame/journal.h"
#include "tests/evlog/evlog_pc.h"

namespace rwc::evlog {
namespace {

namespace gear = frame::gear;

gear::Gear Shoes(int record, const std::string& name, bool current) {
  gear::Gear g;
  g.record = record;
  g.name = name;
  g.current = current;
  return g;
}

TEST(GearPosting, TheLineNamesTheGearCurrentWhenItWasPosted) {
  struct Case {
    std::string what;
    std::vector<gear::Gear> gear;
    bool reversing;
    std::string named;
  } cases[] = {
      {"the current gear", {Shoes(1, "Old", false), Shoes(1, "New", true)}, false, "New"},
      {"a reversal, with the gear current now", {Shoes(1, "New", true)}, true, "New"},
      {"a name with commas and quotes",
       {Shoes(1, "Road, \"fast\" ñ", true)},
       false,
       "Road, \"fast\" ñ"},
      {"another participant's current gear", {Shoes(2, "Theirs", true)}, false, ""},
      {"retired gear is never current",
       {[] {
         gear::Gear g = Shoes(1, "Worn", true);
         g.retired = true;
         return g;
       }()},
       false,
       ""},
      {"no gear list", {}, false, ""},
  };
  for (const auto& c : cases) {
    // Three longest events far out of reach, so that no date is asked.
    frame::ParticipantRecord runner = testing::SampleRunner();
    for (auto& event : runner.LongEvents) event.Distance = 100;
    EvlogPc pc({runner, runner});
    if (!c.gear.empty()) {
      gear::List list;
      list.gear = c.gear;
      pc.WriteText(std::string(gear::kFileName), gear::FileText(list));
    }
    pc.Press(kCtrlRight);  // week area
    pc.Press(kCtrlRight);  // day area
    pc.Press(kCtrlRight);  // event area
    pc.Type("5");
    pc.Press(c.reversing ? kCtrlR : kEnter);
    pc.Press(kEnter);
    pc.Run();
    ASSERT_EQ(pc.state.RecorderStatus, Status::kUpdate) << c.what;
    const auto reading = frame::journal::ReadAll(pc.File(std::string(frame::journal::kFileName)));
    ASSERT_EQ(reading.entries.size(), 1u) << c.what;
    EXPECT_EQ(reading.entries[0].gear, c.named) << c.what;
  }
}

}  // namespace
}  // namespace rwc::evlog
