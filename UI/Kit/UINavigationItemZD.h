// A navigation item's title shown as a white label in the bar's title place, so that screens
// on a dark bar read it; the label keeps the font of the title label it replaces.
//
// Contract: main thread only; works on the item given (no state of its own). The launch
// installs setTitle as the title setter of every navigation item of the process
// (installTitleOverride); the platform's stored title is then never set.
#pragma once

#include <string>

namespace ui {
class NavigationItem;
}

namespace UINavigationItemZD {

inline constexpr double kTitleHeight = 40;
inline constexpr double kDefaultTitleFontSize = 18;
inline constexpr double kMinimumTitleFontSize = 14;

// Replaces the item's title view by a new label holding `title`: as wide as the text in the
// current title label's font (system font 18 when the title view is not a label), 40 points
// high, clear background, white, centred, shrinking to fit down to font size 14.
void setTitle(ui::NavigationItem& item, const std::string& title);

// Makes setTitle the process-wide title setter of navigation items (no title: an empty label).
void installTitleOverride();

}  // namespace UINavigationItemZD
