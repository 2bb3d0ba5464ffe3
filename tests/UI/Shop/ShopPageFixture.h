// A shop page pushed on a shown navigation stack, against the sandbox.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "ShopFixture.h"
#include "UI/Shop/ShopController.h"
#include "UI/Shop/ShopHomeView.h"
#include "ui/ProgressHUD.h"

namespace test {

class ShopPageFixture : public ShopFixture {
protected:
    void open(const std::shared_ptr<ZDViewController>& made) {
        page = std::dynamic_pointer_cast<ShopController>(made);
        ASSERT_TRUE(page);
        show(ZDViewController::create());
        navigation->pushViewController(page, false);
        env.runUntilIdle();
    }
    // Opens the shop and waits for its home and its categories.
    void openShop(const sandbox::CatalogueShop& shop) {
        open(ShopController::initWithShopId(std::to_string(shop.id), std::nullopt, std::nullopt));
        ASSERT_TRUE(env.runUntil([&] { return page->homeView() && !page->categoryCellDataList().empty(); }));
    }
    // The tip shown now; empty when none.
    std::string tip() {
        auto tips = ZDTipsManager::sharedManager();
        return tips->HUD ? tips->HUD->labelText() : "";
    }

    std::shared_ptr<ShopController> page;
};

}  // namespace test
