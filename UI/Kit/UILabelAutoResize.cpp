#include "UI/Kit/UILabelAutoResize.h"

#include "ui/TextLayout.h"

namespace UILabelAutoResize {
namespace {
constexpr double kMaxHeight = 500;
}  // namespace

void autoResizeWidth(ui::Label& label) {
    ui::Rect frame = label.frame();
    frame.size.width = label.text().empty() ? 0 : ui::sizeWithFont(label.text(), label.font()).width;
    label.setFrame(frame);
}

void autoResizeHeight(ui::Label& label) {
    ui::Rect frame = label.frame();
    frame.size.height = label.text().empty()
                            ? 0
                            : ui::sizeWithFont(label.text(), label.font(), {frame.width(), kMaxHeight},
                                               label.lineBreakMode())
                                  .height;
    label.setFrame(frame);
}

void autoResize(ui::Label& label) {
    autoResizeWidth(label);
    autoResizeHeight(label);
}

}  // namespace UILabelAutoResize
