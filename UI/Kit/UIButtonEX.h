// Buttons with an adjustable touch area: hit insets kept per button (a button without them
// has zero insets) and the hit test that applies them.
//
// Contract: main thread only. The insets are kept beside the button, keyed by the button
// object, and are forgotten once the button is gone; a button not owned by a shared_ptr keeps
// none. Negative insets enlarge the touch area, positive ones shrink it.
#pragma once

#include "ui/Button.h"
#include "ui/Geometry.h"

namespace UIButtonEX {

// The name the insets are kept under beside the button.
inline constexpr const char* kHitEdgeInsetsKey = "ZD_HitEdgeInsets";

void setHitEdgeInsets(ui::Button& button, const ui::EdgeInsets& insets);
ui::EdgeInsets hitEdgeInsets(const ui::Button& button);

// The hit test of every button once any button has insets (installed as the buttons' hook by
// setHitEdgeInsets): with zero insets, or when disabled or hidden, the view's own answer;
// otherwise whether the point lies in the bounds moved in by the insets.
bool pointInside(ui::Button& button, ui::Point point, ui::Event* event);

}  // namespace UIButtonEX
