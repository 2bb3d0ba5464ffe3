// The page of one followee, whatever its opener knows: the whole record, only its id, or its
// raw id and type. Without a record it asks the app server ("feed.followee") first; then it
// shows inside itself the shop page for a shop (type 2), else the followee's feed under its
// header. A record whose follow state is not known yet is checked ("feed.checkFollow") when
// the shopper is logged in.
//
// Contract: main thread only; made with create(), the opener sets `followee`, or `followeeId`,
// or `followeeRawId` and `followeeType`, and the title, before the view loads. The page moves
// once from empty to one embedded page and never reloads. Its requests end with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"

class Followee;
class FolloweeDetailController;
class ShopController;

class FolloweeHomeController final : public ZDViewController {
public:
    // How long after showing an embedded page it gets the navigation controller when the page
    // was not in one yet.
    static constexpr double kNavigationDelay = 0.5;
    static constexpr double kLoadingOverTime = 300;

    static std::shared_ptr<FolloweeHomeController> create() {
        return ZDViewController::create<FolloweeHomeController>();
    }
    std::string className() const override { return "FolloweeHomeController"; }

    std::shared_ptr<Followee> followee;
    int64_t followeeId = 0;
    std::string followeeRawId;
    int32_t followeeType = 0;

    const std::shared_ptr<ShopController>& shopController() const { return shopCtrl_; }
    const std::shared_ptr<FolloweeDetailController>& feedListController() const { return feedListCtrl_; }

    void viewDidLoad() override;
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;
    ~FolloweeHomeController() override;

private:
    std::shared_ptr<FolloweeHomeController> self();
    void showFollowee();
    void showShopView();
    void showNonShopView();
    // Hands the navigation controller to the embedded page now, or kNavigationDelay later
    // when this page is not in one yet.
    void giveNavigationController();
    void delaySetNavigationController();

    std::shared_ptr<ShopController> shopCtrl_;
    std::shared_ptr<FolloweeDetailController> feedListCtrl_;
};
