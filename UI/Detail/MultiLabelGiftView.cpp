#include "UI/Detail/MultiLabelGiftView.h"

#include <cstdint>
#include <utility>

#include "Assist/UIColorEX.h"
#include "Logic/Engine/ZDDetail.h"
#include "UI/Kit/UILabelAutoResize.h"
#include "base/JsonRead.h"
#include "base/Utf16.h"
#include "ui/Font.h"
#include "ui/Label.h"

namespace {

int64_t giftNumber(const std::string& text) { return base::int64Value(base::Json(text)); }

std::shared_ptr<ui::Label> giftLabel(double y) {
    auto label = ui::Label::create({0, y, 300, 18});
    label->setBackgroundColor(ui::Color::clear());
    label->setNumberOfLines(0);
    label->setFont(ui::Font::systemFont(13));
    return label;
}

}  // namespace

std::string MultiLabelGiftView::giftPrefix(const ZDDetailGift& gift) {
    if (giftNumber(gift.from) != giftNumber(gift.to)) return "第" + gift.from + "-" + gift.to + "位顾客 ";
    return "第" + gift.from + "位顾客 ";
}

std::shared_ptr<MultiLabelGiftView> MultiLabelGiftView::create(const ui::Rect& frame,
                                                              std::shared_ptr<ZDDetail> detail) {
    if (!detail || !detail->presale) return nullptr;
    auto view = std::shared_ptr<MultiLabelGiftView>(new MultiLabelGiftView());
    view->ui::View::initWithFrame(frame);
    view->itemDetail_ = std::move(detail);
    view->setBackgroundColor(UIColorEX::colorWithHexValue(0xFFF9E5));
    double y = 0;
    for (const auto& gift : view->itemDetail_->presale->gifts) {
        if (!gift) continue;
        auto label = giftLabel(y);
        label->setAttributedText(view->getGiftTitle(*gift));
        UILabelAutoResize::autoResizeHeight(*label);
        view->addSubview(label);
        y = label->frame().maxY() + 3;
    }
    return view;
}

ui::AttributedString MultiLabelGiftView::getGiftTitle(const ZDDetailGift& gift) {
    const std::string prefix = giftPrefix(gift);
    ui::AttributedString text(prefix + gift.content, {.font = ui::Font::systemFont(13)});
    const int64_t next =
        (itemDetail_ && itemDetail_->presale ? giftNumber(itemDetail_->presale->currentUserAmount) : 0) + 1;
    uint32_t prefixColour = 0x888888;
    if (next >= giftNumber(gift.from) && next <= giftNumber(gift.to) && !isGiftHightlight_) {
        prefixColour = 0x333333;
        isGiftHightlight_ = true;
    }
    const size_t prefixLength = base::utf16Length(prefix);
    text.addAttributes({.foregroundColor = UIColorEX::colorWithHexValue(prefixColour)}, {0, prefixLength});
    text.addAttributes({.foregroundColor = UIColorEX::colorWithHexValue(0x1880BB)},
                       {prefixLength, text.length() - prefixLength});
    return text;
}

double MultiLabelGiftView::calculateHeight(const std::vector<std::shared_ptr<ZDDetailGift>>& gifts) {
    double height = 0;
    bool first = true;
    for (const auto& gift : gifts) {
        if (!gift) continue;
        auto label = giftLabel(0);
        label->setText(giftPrefix(*gift) + gift->content);
        UILabelAutoResize::autoResizeHeight(*label);
        height += label->frame().height() + (first ? 0 : 3);
        first = false;
    }
    return height;
}
