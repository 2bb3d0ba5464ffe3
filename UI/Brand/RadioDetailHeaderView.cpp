#include "UI/Brand/RadioDetailHeaderView.h"

#include <algorithm>
#include <cmath>

#include "Assist/NSStringEX.h"
#include "Assist/UIFontEX.h"
#include "Assist/ZDImage.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Touch.h"

namespace radio_header {

ui::Font textFont() { return ui::Font::systemFont(13); }

std::shared_ptr<ui::Label> barLabel() {
    auto label = ui::Label::create();
    label->setFont(ui::Font::systemFont(12));
    label->setTextColor(ui::Color::hex(0x555555));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

ui::Size naturalSize(const ui::ImageView& view) { return view.image() ? view.image()->size() : ui::Size{}; }

}  // namespace radio_header

// --- the cover block -----------------------------------------------------------------------

std::vector<std::string> RadioDetailHeaderView::linesOf(const std::optional<std::string>& text, double width) {
    if (!text)
        return {};
    return NSStringEX::splitStringForWidthUseFont(*text, static_cast<int>(width), radio_header::textFont())
        .value_or(std::vector<std::string>{});
}

double RadioDetailHeaderView::rowHeight(double imageHeight, const std::optional<std::string>& text, double maxWidth) {
    const size_t lines = linesOf(text, maxWidth).size();
    if (lines == 0)
        return 8 + imageHeight + 8;
    const double line = UIFontEX::rowHeight(radio_header::textFont());
    return 8 + imageHeight + lines * line + 3.0 * (lines - 1) + 8;
}

std::shared_ptr<RadioDetailHeaderView> RadioDetailHeaderView::create(const ui::Rect& frame,
                                                                     const std::optional<std::string>& text) {
    auto header = std::make_shared<RadioDetailHeaderView>();
    header->initWithFrame(frame);
    header->setBackgroundColor(ui::Color::whiteColor());
    header->imageView = ui::ImageView::create();
    header->addSubview(header->imageView);
    for (size_t i = 0; i < linesOf(text, frame.size.width - 16).size(); ++i) {
        auto label = ui::Label::create();
        label->setFont(radio_header::textFont());
        label->setTextColor(ui::Color::hex(0x555555));
        label->setBackgroundColor(ui::Color::clear());
        header->addSubview(label);
        header->textLabels.push_back(label);
    }
    return header;
}

void RadioDetailHeaderView::setImage(const std::shared_ptr<ui::Image>& image, double imageHeight,
                                     const std::optional<std::string>& text) {
    const double width = bounds().size.width;
    imageView->setFrame({0, 0, width, imageHeight});
    imageView->setImage(image);
    const std::vector<std::string> lines = linesOf(text, width - 16);
    double y = imageHeight + 8;
    for (size_t i = 0; i < lines.size() && i < textLabels.size(); ++i) {
        const double height = UIFontEX::sizeWithText(radio_header::textFont(), lines[i], width - 16).height;
        textLabels[i]->setText(lines[i]);
        textLabels[i]->setFrame({8, y, width - 16, height});
        y += height + 3;
    }
}

// --- the source and follow bar -------------------------------------------------------------

std::shared_ptr<RadioDetailHeaderToolbar> RadioDetailHeaderToolbar::create(const ui::Rect& frame) {
    auto bar = std::make_shared<RadioDetailHeaderToolbar>();
    bar->initWithFrame(frame);
    return bar;
}

void RadioDetailHeaderToolbar::initWithFrame(const ui::Rect& frame) {
    ZDView::initWithFrame(frame);
    bgViewLeft = ui::ImageView::create();
    bgViewLeft->setImage(ZDImage::imageNamed("darev_button_radio_shop"));
    bgViewRight = ui::ImageView::create();
    bgViewRight->setImage(ZDImage::imageNamed("darev_button_radio_fallow"));
    leftIconView = ui::ImageView::create();
    leftIconView->setImage(ZDImage::imageNamed("darev_icon_radio_shop"));
    leftLabel = radio_header::barLabel();
    rightIconView = ui::ImageView::create();
    rightIconView->setImage(ZDImage::imageNamed("darev_icon_radio_follow"));
    rightLabel = radio_header::barLabel();
    rightLabel->setText(base::Bundle::localizedString("FM_Follow"));
    for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{bgViewLeft, bgViewRight, leftIconView,
                                                                              leftLabel, rightIconView, rightLabel})
        addSubview(part);
}

void RadioDetailHeaderToolbar::configControl(const std::string& sourceName) {
    const ui::Size size = bounds().size;
    bgViewLeft->setFrame({0, 0, 0.75 * size.width, size.height});
    bgViewRight->setFrame({0.75 * size.width, 0, 0.25 * size.width, size.height});
    leftLabel->setText(sourceName);
    const ui::Size name =
        UIFontEX::sizeWithText(leftLabel->font(), sourceName, std::max(0.0, size.width - kFollowWidth));
    // One line at most: a long name is cut to the source area.
    const double nameHeight = std::min(name.height, UIFontEX::rowHeight(leftLabel->font()));
    const ui::Size icon = radio_header::naturalSize(*leftIconView);
    leftIconView->setFrame({8, (size.height - icon.height) / 2, icon.width, icon.height});
    leftLabel->setFrame({icon.width + 12, (size.height - nameHeight) / 2, name.width, nameHeight});
    layOutFollowArea(rightIconView->superview() != nullptr);
}

void RadioDetailHeaderToolbar::layOutFollowArea(bool withIcon) {
    const ui::Size size = bounds().size;
    const ui::Size text = UIFontEX::sizeWithText(rightLabel->font(), rightLabel->text(), kFollowWidth);
    const double start = size.width - kFollowWidth;
    if (!withIcon) {
        rightLabel->setFrame({start + (kFollowWidth - text.width) / 2, (size.height - text.height) / 2, text.width,
                              text.height});
        return;
    }
    const ui::Size icon = radio_header::naturalSize(*rightIconView);
    const double x = start + (kFollowWidth - (text.width + icon.width)) / 2;
    rightIconView->setFrame({x, (size.height - icon.height) / 2, icon.width, icon.height});
    rightLabel->setFrame({x + icon.width + 4, (size.height - text.height) / 2, text.width, text.height});
}

void RadioDetailHeaderToolbar::setFollowed(bool followed) {
    rightLabel->setText(base::Bundle::localizedString(followed ? "FM_Follow_Yet" : "FM_Follow"));
    if (followed) {
        rightIconView->removeFromSuperview();
    } else if (!rightIconView->superview()) {
        insertSubviewBelowSubview(rightIconView, rightLabel.get());
    }
    layOutFollowArea(!followed);
}

int RadioDetailHeaderToolbar::areaOf(const ui::TouchSet& touches) const {
    if (touches.empty())
        return -1;
    const ui::Point at = touches.front()->locationInView(this);
    const ui::Size size = bounds().size;
    const double split = size.width - kFollowWidth;
    if (ui::Rect{0, 0, split, size.height}.contains(at))
        return 0;
    if (ui::Rect{split, 0, kFollowWidth, size.height}.contains(at))
        return 1;
    return -1;
}

void RadioDetailHeaderToolbar::touchesBegan(const ui::TouchSet& touches, ui::Event& event) {
    ZDView::touchesBegan(touches, event);
    const int area = areaOf(touches);
    if (area == 0)
        bgViewLeft->setImage(ZDImage::imageNamed("darev_button_radio_shop_down"));
    else if (area == 1)
        bgViewRight->setImage(ZDImage::imageNamed("darev_button_radio_fallow_down"));
    // Lets the pressed look be drawn before the touch goes on.
    base::RunLoop::main().runUntilIdle();
}

void RadioDetailHeaderToolbar::touchesEnded(const ui::TouchSet& touches, ui::Event& event) {
    ZDView::touchesEnded(touches, event);
    const int area = areaOf(touches);
    if (area == 0)
        bgViewLeft->setImage(ZDImage::imageNamed("darev_button_radio_shop"));
    else if (area == 1)
        bgViewRight->setImage(ZDImage::imageNamed("darev_button_radio_fallow"));
    else
        return;
    if (auto listener = delegate.lock())
        listener->radioDetailHeaderToolbarIndex(*this, area);
}

void RadioDetailHeaderToolbar::touchesCancelled(const ui::TouchSet& touches, ui::Event& event) {
    ZDView::touchesCancelled(touches, event);
    bgViewLeft->setImage(ZDImage::imageNamed("darev_button_radio_shop"));
    bgViewRight->setImage(ZDImage::imageNamed("darev_button_radio_fallow"));
}
