#include "UI/Shop/ShopController.h"

#include "UI/Kit/ZDGuideMaskView.h"
#include "base/RunLoop.h"
#include "ui/Color.h"
#include "ui/Label.h"

std::shared_ptr<ShopController> ShopController::initWithShopId(const std::string& shopId,
                                                               const std::optional<std::string>& sellerId,
                                                               const std::optional<std::string>& sellerNick) {
    auto shop = create();
    shop->shopId = shopId;
    shop->sellerId = sellerId.value_or("");
    shop->sellerNick = sellerNick.value_or("");
    return shop;
}

void ShopController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the navigation bar
    // A title given before the push shows now that the stack gave the page its title label.
    if (title())
        setTitle(title());
    view()->setBackgroundColor(ui::Color::whiteColor());
    if (!sellerNick.empty())
        setTitle(sellerNick);
    shopLabel_ = ui::Label::create(ui::Rect(10, 10, view()->bounds().size.width - 20, 30));
    shopLabel_->setText(shopId.empty() ? sellerId : shopId);
    view()->addSubview(shopLabel_);
}

void ShopController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    // The shop's one-time hint, a moment after the page has settled.
    std::weak_ptr<ShopController> weak = std::static_pointer_cast<ShopController>(shared_from_this());
    base::dispatchMainAfter(kGuideDelay, [weak] {
        if (weak.lock())
            ZDGuideMaskView::presentGuideView(kGuideKey, "guide_mask_shop.png", ZDGuideMaskView::kDefaultAlpha);
    });
}
