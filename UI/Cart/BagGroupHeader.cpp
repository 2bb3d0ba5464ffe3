#include "UI/Cart/BagGroupHeader.h"

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDImage.h"
#include "UI/Cart/BagText.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/TextLayout.h"

std::shared_ptr<BagGroupHeader> BagGroupHeader::create(const ui::Rect& frame) {
    std::shared_ptr<BagGroupHeader> header(new BagGroupHeader);
    header->initWithFrame(frame);
    return header;
}

void BagGroupHeader::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(ui::Color::hex(0xefeff4));
    const double thin = UIDeviceEX::isRetinaScreen() ? 0.5 : 1;
    auto separator = ui::View::create({0, frame.height() - thin, frame.width(), thin});
    separator->setBackgroundColor(ui::Color::hex(0xcccccc));
    addSubview(separator);
    std::weak_ptr<BagGroupHeader> weak = std::static_pointer_cast<BagGroupHeader>(sharedFromThis());
    auto report = [weak](ui::Control& control, unsigned) {
        if (auto header = weak.lock()) header->onHeaderCheckBtnClicked(static_cast<ui::Button&>(control));
    };
    checkBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    checkBtn->setFrame({12, 14, 22, 22});
    checkBtn->setBackgroundColor(ui::Color::clear());
    checkBtn->setImage(ZDImage::imageNamed("darev_icon_shopcart_choose"), ui::ControlStateNormal);
    checkBtn->setImage(ZDImage::imageNamed("darev_icon_shopcart_chooseD"), ui::ControlStateSelected);
    checkBtn->addTarget(sharedFromThis(), report, ui::ControlEventTouchUpInside);
    addSubview(checkBtn);
    coverBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    coverBtn->setFrame(bounds());
    coverBtn->setBackgroundColor(ui::Color::clear());
    coverBtn->addTarget(sharedFromThis(), report, ui::ControlEventTouchUpInside);
    addSubview(coverBtn);
}

void BagGroupHeader::setGroupModel(const std::shared_ptr<BagGroupModel>& group) {
    groupModel_ = group;
    if (!group) return;
    checkBtn->setHidden(!group->isValid);
    if (!group->groupDescriptions.empty()) {
        const ui::Size first = ui::sizeWithFont(group->groupDescriptions.front(), ui::Font::systemFont(12));
        if (!marquee) {
            marquee = ZDMarqueeText::create({47.5, 30.5, bounds().width() - 52.5, first.height + 1});
            addSubview(marquee);
        } else {
            marquee->setHidden(false);
            marquee->stop();
        }
        marquee->setFrame({47.5, 30.5, bounds().width() - 52.5, first.height + 1});
        marquee->setTexts(group->groupDescriptions);
    } else if (marquee) {
        marquee->stop();
        marquee->setHidden(true);
    }
    if (group->isValid) {
        if (clearBtn) clearBtn->setHidden(true);
    } else if (clearBtn) {
        clearBtn->setHidden(false);
    } else {
        clearBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
        clearBtn->setFrame({bounds().width() - 75, (bounds().height() - 30) / 2, 65, 30});
        clearBtn->setTitle(bag_text::localized("common_clear"), ui::ControlStateNormal);
        clearBtn->titleLabel()->setFont(ui::Font::systemFont(13));
        clearBtn->setTitleColor(ui::Color::hex(0x888888), ui::ControlStateNormal);
        if (auto normal = ZDImage::imageNamed("darev_button_order_normal.png"))
            clearBtn->setBackgroundImage(normal->stretchable(2, 6), ui::ControlStateNormal);
        if (auto down = ZDImage::imageNamed("darev_button_order_down.png"))
            clearBtn->setBackgroundImage(down->stretchable(2, 6), ui::ControlStateHighlighted);
        std::weak_ptr<BagGroupHeader> weak = std::static_pointer_cast<BagGroupHeader>(sharedFromThis());
        clearBtn->addTarget(
            sharedFromThis(),
            [weak](ui::Control&, unsigned) {
                if (auto header = weak.lock()) header->clearInvalids();
            },
            ui::ControlEventTouchUpInside);
        addSubview(clearBtn);
    }
    setNeedsDisplay();
}

void BagGroupHeader::setChecked(bool checked) { checkBtn->setSelected(checked); }

double BagGroupHeader::titleY() const {
    auto group = groupModel_.lock();
    if (group && group->groupDescriptions.empty() && !group->staticHint)
        return (50 - ui::Font::systemFont(15).pointSize) / 2;
    return 8;
}

void BagGroupHeader::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    auto group = groupModel_.lock();
    if (!group) return;
    const ui::Font font = ui::Font::systemFont(15);
    const double y = titleY();
    const std::string title =
        bag_text::format("%@(%d)", {group->groupTitle, static_cast<int64_t>(group->itemList.size())});
    const ui::Size size = ui::drawText(context, title, {47.5, y, rect.width() - 47.5, 30}, font, ui::Color::hex(0x333333));
    if (group->isMarket())
        if (auto mark = ZDImage::imageNamed("darev_icon_shopcart_market"))
            context.drawImage(*mark, ui::Point{47.5 + size.width + 5, y + (size.height - mark->size().height) / 2 + 0.5});
    if (group->staticHint) {
        if (!hintLabel) {
            hintLabel = ui::Label::create({47.5, 30.5, rect.width() - 52.5, 20});
            hintLabel->setBackgroundColor(ui::Color::clear());
            addSubview(hintLabel);
        }
        hintLabel->setHidden(false);
        hintLabel->setAttributedText(*group->staticHint);
    } else if (hintLabel) {
        hintLabel->setHidden(true);
    }
}

std::optional<std::string> BagGroupHeader::dumpText() const {
    auto group = groupModel_.lock();
    if (!group) return std::nullopt;
    return group->groupTitle + "(" + std::to_string(group->itemList.size()) + ")";
}

void BagGroupHeader::onHeaderCheckBtnClicked(ui::Button& button) {
    if (auto delegate = cellDelegate.lock()) delegate->onHeaderCheckBtnClicked(button, groupModel_.lock());
}

void BagGroupHeader::clearInvalids() {
    if (auto delegate = cellDelegate.lock()) delegate->clearInvalidItems();
}
