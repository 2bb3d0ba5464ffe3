#include "UI/Detail/TopViewInfoBoxView.h"

#include <algorithm>
#include <vector>

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

std::shared_ptr<TopViewInfoBoxView> TopViewInfoBoxView::create(const ui::Rect& frame) {
    std::shared_ptr<TopViewInfoBoxView> view(new TopViewInfoBoxView());
    view->initWithFrame(frame);
    return view;
}

void TopViewInfoBoxView::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(ui::Color::whiteColor());
    scrollView_ = ui::ScrollView::create(bounds());
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    scrollView_->bounces = true;
    scrollView_->alwaysBounceHorizontal = true;
    addSubview(scrollView_);
}

double TopViewInfoBoxView::widthOfBox() const {
    if (services_.empty())
        return 0;
    double width = 0;
    for (const auto& [name, box] : services_)
        width += box->frame().width();
    return width + 30.0 * static_cast<double>(services_.size()) - 20;
}

void TopViewInfoBoxView::addServiceWithName(const std::string& name, const std::string& detail) {
    if (name.empty() || detail.empty() || services_.count(name))
        return;
    auto makeLabel = [](const std::string& text, const ui::Font& font, const ui::Color& color) {
        auto label = ui::Label::create();
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setFont(font);
        label->setTextColor(color);
        label->setBackgroundColor(ui::Color::clear());
        label->setText(text);
        return label;
    };
    auto nameLabel = makeLabel(name, ui::Font::systemFont(14), ui::Color::hex(0x333333));
    auto detailLabel = makeLabel(detail, ui::Font::systemFont(12), ui::Color::hex(0x888888));
    // Each label measures its one line once: the box is as wide as the wider, and the label
    // keeps that measuring to draw its line centred in the box.
    const ui::Size nameSize = nameLabel->sizeThatFits({0, 0});
    const ui::Size detailSize = detailLabel->sizeThatFits({0, 0});
    const double w = std::max(nameSize.width, detailSize.width);
    const double before = widthOfBox();
    const double x = before == 0 ? 10 : before + 30;
    auto box = ui::View::create({x, 0, w, 80});
    box->setBackgroundColor(ui::Color::clear());
    nameLabel->setFrame({0, 10, w, nameSize.height});
    box->addSubview(nameLabel);
    detailLabel->setFrame({0, 10 + nameSize.height + 7, w, detailSize.height});
    box->addSubview(detailLabel);

    scrollView_->addSubview(box);
    services_[name] = box;
    scrollView_->setContentSize({widthOfBox() + 10, bounds().height()});
}

void TopViewInfoBoxView::showWholeBoxesWithin(double width) {
    ui::Rect frame = scrollView_->frame();
    frame.size.width = std::min(width, bounds().width());
    scrollView_->setFrame(frame);
    std::vector<std::shared_ptr<ui::View>> boxes;
    for (const auto& [name, box] : services_)
        boxes.push_back(box);
    std::sort(boxes.begin(), boxes.end(), [](const auto& a, const auto& b) { return a->frame().x() < b->frame().x(); });
    const double edge = frame.width();
    size_t whole = 0;  // the boxes that fit before the edge
    while (whole < boxes.size() && boxes[whole]->frame().maxX() <= edge)
        ++whole;
    double shift = 0;
    if (whole > 0 && whole < boxes.size() && boxes[whole]->frame().x() < edge)
        shift = edge - boxes[whole]->frame().x();
    for (size_t at = 1; at < boxes.size() && shift > 0; ++at) {
        ui::Rect moved = boxes[at]->frame();
        moved.origin.x += shift * static_cast<double>(std::min(at, whole)) / static_cast<double>(whole);
        boxes[at]->setFrame(moved);
    }
    scrollView_->setContentSize({widthOfBox() + 10 + shift, bounds().height()});
}
