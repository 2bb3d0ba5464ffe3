// The shop profile screen: the facts of one shop (avatar, name, counts, detailed ratings,
// location and service phone) drawn by ShopBriefView in a scroll view. The opener gives the
// shop id, the avatar and the two counts; the screen asks the gateway for the rest.
//
// Contract: main thread only; a ZDViewController, made by initWithShopId(). The shop info is
// asked once, when the view is first built; the request goes with the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"

class ShopBriefView;
class ZOZEQueryShopInfoResultEX;
class ZOZEShopInfoSearchRequestEX;
namespace ui {
class Image;
}

class ShopBriefController : public ZDViewController {
public:
    // initWithShopId: null without a shop id. The opener then sets avaterImage, shopItemCnt
    // and shopLikeCnt and pushes it.
    static std::shared_ptr<ShopBriefController> initWithShopId(const std::string& shopId);
    std::string className() const override { return "ShopBriefController"; }

    std::string shopId;
    std::shared_ptr<ui::Image> avaterImage;
    uint64_t shopItemCnt = 0;
    uint64_t shopLikeCnt = 0;
    const std::shared_ptr<ZOZEQueryShopInfoResultEX>& zozeShopInfo() const { return zozeShopInfo_; }
    const std::shared_ptr<ZOZEShopInfoSearchRequestEX>& zozeRequest() const { return zozeRequest_; }
    const std::shared_ptr<ShopBriefView>& mainView() const { return mainView_; }

    // The view is a scroll view with the detail pattern behind the profile.
    void loadView() override;
    void viewDidLoad() override;
    void loadZOZEShopInfo();

private:
    void shopInfoLoaded(ZOZEShopInfoSearchRequestEX& request);
    void shopInfoFailed(ZOZEShopInfoSearchRequestEX& request);
    void buildMainView();

    std::shared_ptr<ZOZEQueryShopInfoResultEX> zozeShopInfo_;
    std::shared_ptr<ZOZEShopInfoSearchRequestEX> zozeRequest_;
    std::shared_ptr<ShopBriefView> mainView_;
};
