// Every pair of colour roles the screens use, named by what it colours: a screen writes
// ui.Role(kLabelColors), never the roles' numbers. A pair may serve under more than one name;
// each name stands for one pair only.
#pragma once

namespace rwc::screen {

// A foreground role on a background role.
struct RolePair {
  int fg_role;
  int bg_role;
};

// The bars: role 16.
inline constexpr RolePair kBarColors{0, 16};  // the top bar, key bars, the pattern behind boxes
inline constexpr RolePair kInputAreaColors{0, 16};  // evlog's input areas; 7 on 0 in monochrome

// What a screen shows on its own background, role 14.
inline constexpr RolePair kLabelColors{5, 14};    // labels, tables, plain text
inline constexpr RolePair kValueColors{8, 14};    // figures and names
inline constexpr RolePair kMarkedColors{8, 14};   // evlog's chosen week and day, its area boxes
inline constexpr RolePair kHeadingColors{9, 14};  // headings, goals, captions, percents, messages
// evlog's headings, a variance below zero, a reversal in History.
inline constexpr RolePair kEmphasisColors{6, 14};
// A variance of zero or more, the mark past a bar over 100 %, the current year on the chart.
inline constexpr RolePair kStandOutColors{10, 14};
inline constexpr RolePair kRuleColors{4, 14};        // evlog's rules
inline constexpr RolePair kErasedAreaColors{0, 14};  // where an erased area box of evlog stood

// Boxes: role 15.
inline constexpr RolePair kBoxColors{0, 15};      // a box's frame and text; meru's fields
inline constexpr RolePair kBoxKeyColors{9, 15};   // a key named in a box
inline constexpr RolePair kPointedColors{1, 15};  // the entry pointed at in a menu box

// Tags: role 17.
inline constexpr RolePair kTagColors{2, 17};        // the tag on a box's frame, a help page's title
inline constexpr RolePair kDateFieldColors{5, 17};  // evlog's date fields; 7 on 0 in monochrome

// Alerts and tracks: role 18.
// Questions, failures and wrong values, and the words of evlog's verification box.
inline constexpr RolePair kAlertColors{5, 18};
inline constexpr RolePair kAlertFrameColors{0, 18};   // evlog's verification box
inline constexpr RolePair kAlertNameColors{1, 18};    // the participant in that box
inline constexpr RolePair kAlertActionColors{9, 18};  // "Cancel" and "Update" in it
inline constexpr RolePair kAlertValueColors{8, 18};   // the event's figures in it
inline constexpr RolePair kErrorColors{8, 18};        // meru's error messages
// A tracking bar's track and blocks, the bars of lifestat's chart.
inline constexpr RolePair kTrackColors{8, 18};
inline constexpr RolePair kChartTrackColors{9, 18};  // the track of lifestat's chart

}  // namespace rwc::screen
