#include "UI/Kit/UIViewZDCalendarViewConvenience.h"

namespace UIViewZDCalendarViewConvenience {

double frameX(const ui::View* view) { return view ? view->frame().origin.x : 0; }
double frameY(const ui::View* view) { return view ? view->frame().origin.y : 0; }
double frameWidth(const ui::View* view) { return view ? view->frame().size.width : 0; }
double frameHeight(const ui::View* view) { return view ? view->frame().size.height : 0; }

void setFrameX(ui::View* view, double x) {
    if (!view) return;
    ui::Rect frame = view->frame();
    frame.origin.x = x;
    view->setFrame(frame);
}

void setFrameY(ui::View* view, double y) {
    if (!view) return;
    ui::Rect frame = view->frame();
    frame.origin.y = y;
    view->setFrame(frame);
}

void setFrameWidth(ui::View* view, double width) {
    if (!view) return;
    ui::Rect frame = view->frame();
    frame.size.width = width;
    view->setFrame(frame);
}

void setFrameHeight(ui::View* view, double height) {
    if (!view) return;
    ui::Rect frame = view->frame();
    frame.size.height = height;
    view->setFrame(frame);
}

}  // namespace UIViewZDCalendarViewConvenience
