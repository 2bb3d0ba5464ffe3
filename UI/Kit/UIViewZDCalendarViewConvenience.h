// One component of a view's frame at a time, on any view: the x, y, width or height of its
// frame, and setters that replace that one component and keep the other three.
//
// Contract: main thread only, like every view. A null view reads 0 and is not changed.
#pragma once

#include "ui/View.h"

namespace UIViewZDCalendarViewConvenience {

double frameX(const ui::View* view);
double frameY(const ui::View* view);
double frameWidth(const ui::View* view);
double frameHeight(const ui::View* view);

void setFrameX(ui::View* view, double x);
void setFrameY(ui::View* view, double y);
void setFrameWidth(ui::View* view, double width);
void setFrameHeight(ui::View* view, double height);

}  // namespace UIViewZDCalendarViewConvenience
