#include "UI/Feed/FolloweeHomeController.h"

#include "UI/Feed/FolloweeDetailController.h"
#include "UI/Shop/ShopController.h"

std::shared_ptr<ui::ViewController> FolloweeHomeController::create(const std::string& followeeRawId,
                                                                   int32_t followeeType) {
    if (followeeType == 2) {
        if (auto shop = ShopController::initWithShopId(followeeRawId, std::nullopt, std::nullopt))
            return shop;
    }
    auto feed = FolloweeDetailController::create();
    feed->followeeType = followeeType;
    feed->followeeRawId = followeeRawId;
    feed->isShowHeader = true;
    return feed;
}
