// The help text of the lifetime screen: the whole text for F1, its Print and Clear sections for
// F1 in the options menu.
#pragma once

#include "screen/help_viewer.h"

namespace rwc::lifestat {

inline constexpr int kLifetimeHelpLines = 98;
inline constexpr int kHelpLineWidth = 40;

// Lines of exactly 40 characters; the Print section is lines 61-90, the Clear section 91-98.
screen::HelpText LifetimeHelpText();

}  // namespace rwc::lifestat
