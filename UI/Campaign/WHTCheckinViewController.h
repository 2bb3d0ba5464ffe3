// A shop's daily check-in page (the page "checkinPage" with the shop's `shopId`): on a paper
// strip the stamped days of the shopper's current run, the printer over the next check-in day
// and the campaign's coming days. A tap on the stamp checks in; the page then prints: the
// stamp spins, the printer sound plays and the strip moves up by one day card. Logged out, the
// stamp and the history button raise the login screen and resume after it.
//
// Contract: main thread only; made with create() (the page registry assigns `shopId` before
// the page shows). Its check-in requests are cancelled when it goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Logic/Checkin/WHTLogicEngines.h"
#include "UI/Campaign/WHTBaseViewController.h"
#include "UI/Campaign/WHTCheckinPrinterView.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "base/AudioPlayer.h"
#include "ui/TableView.h"

class WHTCheckinViewController : public WHTBaseViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate,
                                 public WHTCheckinPrinterViewDelegate,
                                 public MyDarevLoginViewControllerDelegate {
public:
    static constexpr double kRowHeight = 120;
    static std::shared_ptr<WHTCheckinViewController> create() {
        return ZDViewController::create<WHTCheckinViewController>();
    }
    static std::shared_ptr<WHTCheckinViewController> initWithShopId(const std::string& shopId,
                                                                     const std::string& sellerId);
    std::string className() const override { return "WHTCheckinViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scroll) override;

    void checkinPrinterAction(WHTCheckinPrinterView& printer) override;
    void whtLogicEngineSuccess(WHTLogicEngine& engine, WHTURLRequest& request,
                               const std::shared_ptr<WHTURLResponse>& data) override;
    void whtLogicEngineFail(WHTLogicEngine& engine, WHTURLRequest& request,
                            const std::shared_ptr<WHTResponseError>& data) override;
    void myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController& screen) override;
    void myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController& screen) override;

    void requestCheckInPage();
    void reloadPage();
    void gotoCheckinShopPage();
    void RightNavButtonAction();
    void backToCheckinButtonAction();
    // The strip's offset that puts the printer's day one card below the strip's top.
    ui::Point alignedOffset() const;

    std::string shopId;
    std::string sellerId;
    std::shared_ptr<WHTGetCheckinResponse> data;
    std::vector<std::shared_ptr<WHTCheckinDateItem>> cellList;
    int cellIndexOfPrinter = 0;
    WHTCheckinPrinterItem printerModel;
    bool checkinLoading = false;
    bool checkinAnimating = false;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::View> headerView, footerView;
    std::shared_ptr<WHTCheckinPrinterView> printerView;
    std::shared_ptr<ui::Button> maskView;
    std::shared_ptr<base::AudioPlayer> printerAudio;

private:
    std::shared_ptr<WHTCheckinViewController> self();
    void initTableView();
    void initHeaderView();
    void initFooterView();
    void initPrinterView();
    void loadSound();
    void alignStrip();
    void showLogin(const std::string& entryType);
    void checkinAnimationEnd(const std::string& status, const std::string& tips);
    void showCheckinTips(const std::string& tips);
    void showMaskAnimation();
    void hideMaskAnimation();
};
