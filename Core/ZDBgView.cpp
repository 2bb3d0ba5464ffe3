#include "Core/ZDBgView.h"

#include "Assist/ZDImage.h"
#include "ui/Image.h"

namespace {

void setBgPattern(ui::View& view, const char* imageName) {
    if (auto image = ZDImage::imageNamed(imageName))
        view.setBackgroundColor(ui::Color::patternImage(image));
}

}  // namespace

std::shared_ptr<ZDBgView> ZDBgView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<ZDBgView>(new ZDBgView());
    view->initWithFrame(frame);
    return view;
}

void ZDBgView::initWithFrame(const ui::Rect& frame) {
    View::initWithFrame(frame);
    setBgPattern(*this, "darev_bg_furley_lighter");
}

std::shared_ptr<ZDBgView1> ZDBgView1::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<ZDBgView1>(new ZDBgView1());
    view->initWithFrame(frame);
    return view;
}

void ZDBgView1::initWithFrame(const ui::Rect& frame) {
    View::initWithFrame(frame);
    setBgPattern(*this, "darev_bg_main");
}
