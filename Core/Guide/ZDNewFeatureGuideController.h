// The full-screen first-run guide: two pages side by side played by an animation script over a
// background picture that pans with parallax, ending in the follow recommendations and then
// sliding away. In opening mode it lies over the launch image at the first start (which it
// fades out) and fetches the recommendations while the shopper reads; in replay mode it slides
// in from the right.
//
// Contract:
// - Main thread only. Made with create(); `opening` is set before the view loads. The delegate
//   is held weakly and hears onGuideFinished once the slide-out has ended; it then takes the
//   guide's view away and calls clearTimeout().
// - The script ("GuideScript.adscript") calls the guide's operations without argument through
//   its invoke property: startFlashIcons, scroll, scrollOut, enterFollowRecommend,
//   respondGuideFinished and clearTimeout.
// - The follow screens are presented from `navBase`; when the guide ends they are taken down
//   with it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Core/Guide/ZDSFollowRecommendRequest.h"
#include "UI/Web/UIAnimationDirector.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

class ZDGuideFollowCategoryViewController;
class ZDNavigationController;
class ZDNewFeatureGuideController;

class ZDNewFeatureGuideDelegate {
public:
    virtual ~ZDNewFeatureGuideDelegate() = default;
    // Optional; false when not taken.
    virtual bool onGuideFinished(ZDNewFeatureGuideController& /*guide*/) { return false; }
};

class ZDNewFeatureGuideController : public ui::ViewController,
                                    public ui::ScrollViewDelegate,
                                    public UIADInvokeResponder,
                                    public ZDSRequestDelegate {
public:
    static constexpr double kSlideDuration = static_cast<double>(0.7f);
    static constexpr double kLaunchFadeDuration = 1.5;
    static constexpr double kFlashIconsDelay = 1.5;
    static constexpr double kScrollDuration = 0.5;
    static constexpr char kScriptName[] = "GuideScript";
    static constexpr char kScriptType[] = "adscript";

    static std::shared_ptr<ZDNewFeatureGuideController> create();
    ~ZDNewFeatureGuideController() override;
    std::string className() const override { return "ZDNewFeatureGuideController"; }
    void init() override;
    void loadView() override;
    void viewDidLoad() override;

    // Moves to the second page (0.5 s), then acts as if the shopper had stopped there.
    void scroll();
    // Ends the guide: the script stops, the view slides out to the left and fades, and the
    // delegate hears of it.
    void scrollOut();
    // Stops the script and presents the follow screens.
    void enterFollowRecommend();
    // Clears the follow screens' links back to the guide.
    void clearTimeout();
    void respondGuideFinished();
    // The script's "flashIcon" event with the number 1.0.
    void startFlashIcons();
    // On "_ZDWillOpenSchemeNotification_": replay mode ends the guide, opening mode does nothing.
    void schemeEventRestoreUI();

    bool opening = false;
    std::weak_ptr<ZDNewFeatureGuideDelegate> delegate;
    std::shared_ptr<ZDGuideFollowCategoryViewController> categoryController;

    const std::shared_ptr<ui::ScrollView>& backgroundScrollView() const { return backgroundScrollView_; }
    const std::shared_ptr<ui::ScrollView>& contentScrollView() const { return contentScrollView_; }
    const std::shared_ptr<UIAnimationDirector>& animationView() const { return animationView_; }
    const std::optional<FollowRecommendList>& followRecommendList() const { return followRecommendList_; }
    const std::shared_ptr<ZDNavigationController>& navBase() const { return navBase_; }
    const std::shared_ptr<ZDNavigationController>& navMain() const { return navMain_; }
    bool switchedView() const { return switchedView_; }
    // The picture the background shows ("guide_bg_1136.jpg" on a tall phone, else the 960 one).
    static std::string backgroundImageName();
    static bool isTallScreen();

    // ui::ScrollViewDelegate.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    // UIADInvokeResponder: the guide's operations without argument, by name.
    bool respondsToScriptSelector(const std::string& selector) override;
    void performScriptSelector(const std::string& selector, const UIADArguments* arguments) override;
    // The recommendation request's finish.
    void loadFollowRecommendFinish(ZDSRequest& request);

protected:
    ZDNewFeatureGuideController() = default;

private:
    std::shared_ptr<ZDNewFeatureGuideController> self() {
        return std::static_pointer_cast<ZDNewFeatureGuideController>(sharedFromThis());
    }

    std::shared_ptr<ui::ScrollView> backgroundScrollView_;
    std::shared_ptr<ui::ScrollView> contentScrollView_;
    std::shared_ptr<UIAnimationDirector> animationView_;
    std::optional<FollowRecommendList> followRecommendList_;
    std::shared_ptr<ZDNavigationController> navBase_;
    std::shared_ptr<ZDNavigationController> navMain_;
    std::shared_ptr<ZDSFollowRecommendRequest> recommendRequest_;
    bool switchedView_ = false;
    bool endingGuide_ = false;
};
