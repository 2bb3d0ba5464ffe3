// The topics page ("精品主题"): its whole body is the discover feed (DiscoverView). The "分类"
// button slides the whole application view (the main tab controller's, with its tabs) 300
// points to the left and so uncovers the category panel (CategoryListController) lying behind
// it in the window; a panel entry closes the panel and switches the feed between the discover
// selection, hot themes and one category's themes. A tapped theme opens through the action
// router; the theme screen gets the feed's list of themes to step through.
//
// Contract: main thread only; a ZDViewController made with create(), reached through the page
// registry. The panel is built on the first toggle and kept, except that an outside link
// about to open a page (_ZDWillOpenSchemeNotification_) closes and discards it. The panel is
// open exactly when the application view's x origin is negative. On release the panel leaves
// the window and the application view is put back.
#pragma once

#include <memory>
#include <string>

#include "UI/Brand/CategoryListController.h"
#include "UI/Brand/DiscoverView.h"
#include "UI/Kit/ZDMaskView.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDViewController.h"

class ZDNavigationController;

class ZDPromoteTopicController : public ZDViewController,
                                 public ActionProcessDelegate,
                                 public ZDMaskViewDelegate,
                                 public CategoryListDelegate,
                                 public DiscoverViewDelegate {
public:
    static constexpr double kPanelSlide = 300;
    static constexpr double kPanelDuration = 0.3;

    static std::shared_ptr<ZDPromoteTopicController> create() {
        return ZDViewController::create<ZDPromoteTopicController>();
    }
    ~ZDPromoteTopicController() override;
    std::string className() const override { return "ZDPromoteTopicController"; }

    void init() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void setNavTitle(const std::string& title);
    // The "分类" button: opens or closes the panel (ignored while the tips mask shows).
    void toggleShopActionPage();
    void showActionPage();
    void hideActionPage(bool animated);
    bool isActionPageOpen() const;
    void didTouchMask(ZDMaskView& mask) override;
    void categorySelected(const std::shared_ptr<ZDLogicModel_ChannelCategory>& category) override;
    void discoverThemeSelected(const std::shared_ptr<ZDLogicModel_Channel>& theme) override;
    bool laysOutUnderTopBar() override;
    void processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override;
    void schemeEventRestoreUI();

    std::shared_ptr<ui::View> contentHolder;
    std::shared_ptr<DiscoverView> discoveryView;
    std::shared_ptr<ZDMaskView> maskView;
    std::shared_ptr<CategoryListController> categoryCtrl;
    std::shared_ptr<ZDNavigationController> categoryNav;
    std::string currentTab;

private:
    std::shared_ptr<ZDPromoteTopicController> me();
    // The application view: the window's subview that holds this page.
    std::shared_ptr<ui::View> applicationView() const;
    void buildPanel();
    void discardPanel();
    void track(const std::string& control);

    std::weak_ptr<ui::View> applicationView_;
};
