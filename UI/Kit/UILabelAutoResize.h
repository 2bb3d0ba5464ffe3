// Sizing a label to its text: to one line's width, to the height of the wrapped text (at most
// 500 points), or both. A label without text gets 0 for the measured side.
//
// Contract: main thread only; the origin and the side not measured stay.
#pragma once

#include <memory>

#include "ui/Label.h"

namespace UILabelAutoResize {

// The width of the text drawn on one line in the label's font.
void autoResizeWidth(ui::Label& label);
// The height of the text wrapped at the frame's width with the label's line-break mode.
void autoResizeHeight(ui::Label& label);
// autoResizeWidth, then autoResizeHeight.
void autoResize(ui::Label& label);

}  // namespace UILabelAutoResize
