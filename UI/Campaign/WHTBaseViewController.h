// The base of the check-in screens: a light page with an optional background picture, the
// title and bar buttons, the loading indicator and short tips (through the tips manager), the
// full-screen no-result page with its picture, text and buttons, and the pull-to-refresh
// header it makes on first request.
//
// Contract: main thread only; made with ZDViewController::create<T>(). Subclasses cancel
// their check-in requests when they go (WHTLogicEngine::cancelRequest).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Logic/Checkin/WHTLogicEngine.h"
#include "UI/Kit/ZDViewController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

class WHTNavBarView;
class WHTPullRefreshHeaderView;

class WHTBaseViewController : public ZDViewController, public WHTLogicEngineDelegate {
public:
    std::string className() const override { return "WHTBaseViewController"; }
    ~WHTBaseViewController() override;

    // The check-in screens lay out below the navigation bar.
    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    bool navBarHidden() const { return navBarHidden_; }
    void setNavBarHidden(bool hidden);
    bool backgroundImageHidden() const { return backgroundImageHidden_; }
    void setBackgroundImageHidden(bool hidden);
    bool tabBarHidden() const { return tabBarHidden_; }
    void setTabBarHidden(bool hidden) { tabBarHidden_ = hidden; }
    void setTabBarHidden(bool hidden, bool animated) {
        tabBarHidden_ = hidden;
        tabBarShowAndHideAnimated = animated;
    }

    void setNavTitle(const std::string& title);
    using Action = std::function<void()>;
    void setNavRightButtonWithTitle(const std::string& title, const std::string& iconNormal,
                                    const std::string& iconDown, const std::shared_ptr<void>& target, Action action);
    void setNavLeftButtonWithTitle(const std::string& title, const std::string& iconNormal,
                                   const std::string& iconDown, const std::shared_ptr<void>& target, Action action);
    // With the theme's common bar-button pictures.
    void setNavRightButtonWithTitle(const std::string& title, const std::shared_ptr<void>& target, Action action);

    void showLoadingGifView(const std::string& text);
    void hideLoadingGifView();
    void addTip(const std::string& text, double seconds);
    void addSuccessTip(const std::string& text);
    void addSuccessTip(const std::string& text, double seconds);
    void addErrorTip(const std::string& text);

    // Null for an empty text.
    std::shared_ptr<ui::Button> createNoResultPageButtonWithText(const std::string& text,
                                                                 const std::shared_ptr<void>& target, Action action);
    // Builds the page over the screen's content and answers it; the caller keeps it as
    // noResultView.
    std::shared_ptr<ui::View> addNoResultPageWithImage(const std::string& imageName, const std::string& description,
                                                       const std::vector<std::shared_ptr<ui::Button>>& buttons);
    void ActionForNoResultButton() {}
    // Removes the no-result page, when one is shown.
    void removeNoResultView();

    std::shared_ptr<WHTPullRefreshHeaderView> createPullRefreshHeaderView();

    std::shared_ptr<WHTNavBarView> navBar;
    bool tabBarShowAndHideAnimated = true;
    uint32_t mainState = 0;
    std::shared_ptr<ui::View> noResultView;
    std::shared_ptr<ui::ImageView> backgroundImageView;
    std::shared_ptr<WHTPullRefreshHeaderView> pullRefreshHeaderView;

protected:
    // The common failure pattern of the check-in screens: a connection failure ("Code" -1009
    // or -1004) offers "重新加载", which runs `retry`; any other failure the default text.
    void showFailurePage(const WHTResponseError& error, Action retry);
    static bool isConnectionFailure(const WHTResponseError& error);

private:
    bool navBarHidden_ = false;
    bool tabBarHidden_ = false;
    bool backgroundImageHidden_ = false;
};
