#include "UI/Detail/DetailFootView.h"

#include <cstdlib>

#include "Assist/ZDImage.h"
#include "Logic/Engine/ZDDetail.h"
#include "UI/Chat/RidoIMController.h"
#include "UI/Chat/ZividorUtil.h"
#include "UI/Detail/DetailController.h"
#include "UI/Detail/DetailCustomButton.h"
#include "UI/Detail/DetailWebController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Shop/ShopController.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/ViewController.h"

namespace {

void push(const std::shared_ptr<ui::ViewController>& screen, std::shared_ptr<ui::ViewController> page) {
    if (!screen || !page)
        return;
    if (auto navigation = screen->navigationController())
        navigation->pushViewController(std::move(page), true);
}

}  // namespace

std::shared_ptr<DetailFootView> DetailFootView::create(std::shared_ptr<ZDDetail> itemDetail, const ui::Rect& frame,
                                                       const std::shared_ptr<ui::ViewController>& extController) {
    std::shared_ptr<DetailFootView> view(new DetailFootView());
    view->initWithFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->itemDetail_ = std::move(itemDetail);
    view->extController_ = extController;
    view->createFootView();
    return view;
}

void DetailFootView::createFootView() {
    const double w = ui::Screen::mainScreen()->bounds().width();
    auto self = std::static_pointer_cast<DetailFootView>(shared_from_this());

    itemPropsBtn_ = DetailCustomButton::create({0, 0, w, 42});
    itemPropsBtn_->tag = kDescriptionRowTag;
    auto title = itemPropsBtn_->titleLabel();
    title->setText("图文详情");
    title->setTextColor(ui::Color::hex(0x333333));
    title->setFont(ui::Font::systemFont(14));
    title->setFrame({38, 13, 56, 16});
    auto icon = ui::ImageView::create({10, 13, 17, 16});
    icon->setImage(ZDImage::imageNamed("detail_icon_pic"));
    itemPropsBtn_->bgView()->addSubview(icon);
    auto arrow = ui::ImageView::create({w - 15 - 10, 12, 10, 17});
    arrow->setImage(ZDImage::imageNamed("detail_button_arrow"));
    itemPropsBtn_->bgView()->addSubview(arrow);
    itemPropsBtn_->setTarget(self, &DetailFootView::descriptionPressed);
    addSubview(itemPropsBtn_);

    DetailController::addOnePixelLineAtPoint({0, 42}, self);
    DetailController::addOnePixelLineAtPoint({0, 42 + 88}, self);

    std::weak_ptr<DetailFootView> weak = self;
    auto makeButton = [&](const ui::Rect& frame, int tag, const char* normal, const char* down) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame(frame);
        button->tag = tag;
        button->setBackgroundImage(ZDImage::imageNamed(normal), ui::ControlStateNormal);
        button->setBackgroundImage(ZDImage::imageNamed(down), ui::ControlStateHighlighted);
        button->addTarget(
            self,
            [weak](ui::Control& sender, unsigned) {
                if (auto foot = weak.lock())
                    foot->buttonPressed(sender);
            },
            ui::ControlEventTouchUpInside);
        addSubview(button);
        return button;
    };
    goShopBtn_ = makeButton({10, 140, 145, 40}, kShopButtonTag, "button_store_normal", "button_store_down");
    goDoderedBtn_ = makeButton({165, 140, 145, 40}, kChatButtonTag, "button_seller_normal", "button_seller_down");
}

void DetailFootView::descriptionPressed(DetailCustomButton& button) { buttonPressed(button); }

void DetailFootView::buttonPressed(ui::View& sender) {
    auto screen = extController();
    const ZDDetail& detail = *itemDetail_;
    const std::string sellerId = detail.seller ? std::to_string(static_cast<unsigned long long>(detail.seller->userId)) : "0";
    const std::string sellerNick = detail.seller ? detail.seller->nick : "";
    switch (sender.tag) {
    case kShopButtonTag:
        push(screen, ShopController::initWithShopId("", sellerId, sellerNick, shopInfoResult));
        if (screen)
            UserTrackManagerV2::ctrlClicked("Button-ShopAtBottom", UTPage(*screen));
        break;
    case kChatButtonTag: {
        if (screen)
            UserTrackManagerV2::ctrlClicked("Button-ItemContactSeller", UTPage(*screen));
        // The handler keeps the foot view alive until the messenger is logged in.
        auto self = std::static_pointer_cast<DetailFootView>(shared_from_this());
        ZividorUtil::ensureZividorLoginedWithHandler([self, sellerNick]() {
            auto chat = RidoIMController::initWithSellerName(sellerNick);
            chat->setShowItemInfo(self->itemDetail_);
            push(self->extController(), chat);
        });
        break;
    }
    case kDescriptionRowTag:
        if (screen)
            UserTrackManagerV2::ctrlClicked("Button-ItemPicDetail", UTPage(*screen), base::Json());
        if (detail.item)
            push(screen, DetailWebController::create(std::to_string(detail.item->itemID), detail.item->title));
        break;
    default:
        break;
    }
}

std::vector<DetailFootView::RatingLine> DetailFootView::ratingLines() const {
    std::vector<RatingLine> lines;
    if (!itemDetail_->seller)
        return lines;
    const std::string colon = base::Bundle::localizedString("detail_props_colon");
    double y = 53;
    const auto& items = itemDetail_->seller->evaluateItems;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        RatingLine line;
        line.y = y;
        line.gapColour = ui::Color::hex(0x333333);
        const ZDDetailEvaluateItem empty;
        const ZDDetailEvaluateItem& item = *it ? **it : empty;
        line.text = item.title + colon + " " + item.score + "       较同行业";
        const double gap = std::atof(item.highGap.c_str());
        if (gap >= 0.5) {
            line.gapColour = ui::Color::hex(0xCA0000);
            line.arrow = "detail_item_scrore_redarrow";
            line.gapText = item.highGap + "%";
        } else if (gap < -0.5) {
            if (item.highGap.size() > 1 && item.highGap[0] == '-') {
                line.gapColour = ui::Color::hex(0x1B8F00);
                line.arrow = "detail_item_scrore_greenarrow";
                line.gapText = item.highGap.substr(1) + "%";
            }
        } else {
            line.gapText = "持平";
        }
        lines.push_back(std::move(line));
        y += 24;
    }
    return lines;
}

void DetailFootView::drawRect(ui::GraphicsContext& context, const ui::Rect&) { adjustViewHeightViaDraw(context); }

void DetailFootView::adjustViewHeightViaDraw(ui::GraphicsContext& context) {
    context.save();
    const ui::Font font = ui::Font::systemFont(14);
    const ui::Color text = ui::Color::hex(0x333333);
    for (const RatingLine& line : ratingLines()) {
        ui::drawText(context, line.text, {10, line.y, 235, 17}, font, text, ui::LineBreakMode::TruncateTail);
        if (!line.arrow.empty())
            if (auto arrow = ZDImage::imageNamed(line.arrow))
                context.drawImage(*arrow, ui::Point{250, line.y + 3});
        if (!line.gapText.empty())
            ui::drawText(context, line.gapText, {264, line.y, bounds().width() - 264, 17}, font, line.gapColour);
    }
    context.restore();
}
