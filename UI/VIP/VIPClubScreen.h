// What the member club's two screens share: taking a hot coupon or buying a club coupon with
// points (login first, the shopper's member level fetched once per screen, a confirmation
// naming the price for that level, then the take or buy call), the empty-page picture and
// the cards' closing strip under the list. An offer the shopper took stays marked taken on
// its card (its pieces one fewer) while the app runs, on both screens and after a pull.
//
// Contract: main thread only; a ZDViewController made with create<T>(). Replies of the calls
// it sends come back through zdLogicEngineSuccess / zdLogicEngineFail, which a screen
// forwards here first (handleClubReply / handleClubFailure answer true when they took it).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UI/Kit/ZDViewController.h"
#include "ui/AlertView.h"

class ZDLogicModel_VIPCouponItem;
class ZDLogicModel_VIPItem;
namespace ui {
class TableView;
class View;
}

class VIPClubScreen : public ZDViewController, public ui::AlertViewDelegate {
public:
    static constexpr int kHotConfirmTag = 1;
    static constexpr int kCouponConfirmTag = 16;

    // The buy flow for a club coupon or (isSelectItem) a hot coupon.
    void buyCoupon(const std::shared_ptr<ZDLogicModel_VIPCouponItem>& coupon);
    void takeHotCoupon(const std::shared_ptr<ZDLogicModel_VIPItem>& item);
    void showHotItemButtonConfirmMessageBox(const ZDLogicModel_VIPItem& item, int32_t level);
    void showCouponItemButtonConfirmMessageBox(const ZDLogicModel_VIPCouponItem& coupon, int32_t level);
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    bool handleClubReply(const std::shared_ptr<ZDResponse>& data);
    bool handleClubFailure(const std::shared_ptr<ZDResponseError>& error);

    // Whether the logged-in shopper took the offer of that activity id while the app ran.
    static bool isTaken(const std::optional<std::string>& activityId);
    // Forgets every offer taken (a new process, or tests).
    static void forgetTaken();

    // Shows the empty picture over `table` when `empty`, removes it otherwise.
    void handleEmptyView(ui::TableView& table, bool empty);
    // The strip under the last card when `show`, else no footer.
    void addFootView(ui::TableView& table, bool show);

    std::shared_ptr<ZDLogicModel_VIPItem> currentSelectedItem;
    std::shared_ptr<ZDLogicModel_VIPCouponItem> currentSelectedCoupon;
    bool isSelectItem = false;
    std::optional<std::string> userLevel;  // decimal text, fetched once
    std::shared_ptr<ui::View> emptyView;

protected:
    void initEmptyView(double height);
    // An offer was taken: the screen draws its cards again.
    virtual void offerTaken() {}

private:
    void confirmForLevel();
    std::shared_ptr<ui::View> footView_;
    int confirmTag_ = 0;  // the tag of the box last shown
};
