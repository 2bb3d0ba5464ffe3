// The older pull-to-refresh header, placed by its owner at a fixed frame: above the content at
// a negative y (a top header) or below it at a positive y (a bottom header, pulled past the
// end). Style 0 shows an arrow that turns over, a spinner and two centred labels; style 1 a
// frame-by-frame loading animation beside two left-aligned labels.
//
// Contract:
// - Main thread only. Made with create(); the delegate is held weakly (a gone delegate is
//   never called; without one nothing is loading and a release triggers nothing).
// - The owner forwards its scroll view's scrollViewDidScroll and scrollViewDidEndDragging
//   (egoRefreshScrollViewDidScroll, egoRefreshScrollViewDidEndDragging) and reports the end of
//   a load (egoRefreshScrollViewDataSourceDidFinishedLoading).
// - From being added to a scroll view until it is moved elsewhere, the header follows that
//   scroll view's content offset to place the loading animation. The toolkit has no property
//   observation, so the offset is followed through the forwarded scroll events: every offset
//   change reaches the scroll view's delegate.
// - States: 0 Pulling, 1 Normal, 2 Loading. Styles: 0 arrow, 1 animation; other values are
//   stored and change nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Date.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

class EGORefreshTableHeaderView;

enum EGOPullRefreshState : int {
    EGOOPullRefreshPulling = 0,
    EGOOPullRefreshNormal = 1,
    EGOOPullRefreshLoading = 2,
};

class EGORefreshTableHeaderDelegate {
public:
    virtual ~EGORefreshTableHeaderDelegate() = default;
    // The user released past the trigger: start loading.
    virtual void egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView& view) = 0;
    // Whether a load is running.
    virtual bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) = 0;
    // Time of the last refresh; nullopt: not implemented (the last-updated label stays empty).
    virtual std::optional<base::Date> egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView&) {
        return std::nullopt;
    }
};

class EGORefreshTableHeaderView : public ui::View {
public:
    static constexpr const char* kDefaultArrowImageName = "EGORefreshTable.bundle/blueArrow.png";
    static constexpr const char* kLastRefreshDefaultsKey = "EGORefreshTableView_LastRefresh";
    // How far past the header's edge a pull must go to trigger, and the inset kept while loading.
    static constexpr double kTriggerDistance = 65;
    static constexpr double kLoadingInset = 60;

    // The blue arrow and the text colour (87, 108, 137) with a white 0.9 shadow.
    static std::shared_ptr<EGORefreshTableHeaderView> create(const ui::Rect& frame);
    // A white 0.9 shadow.
    static std::shared_ptr<EGORefreshTableHeaderView> create(const ui::Rect& frame, const std::string& arrowImageName,
                                                             const ui::Color& textColor);
    static std::shared_ptr<EGORefreshTableHeaderView> create(const ui::Rect& frame, const std::string& arrowImageName,
                                                             const ui::Color& textColor,
                                                             const ui::Color& shadowColor);
    ~EGORefreshTableHeaderView() override;
    std::string className() const override { return "EGORefreshTableHeaderView"; }

    int state() const { return state_; }
    void setState(int state);
    int style() const { return style_; }
    void setStyle(int style);
    // A custom text for status 0, 1 or 2 (other statuses store nothing); the current state is
    // applied again either way.
    void setStatusText(const std::string& text, int status);

    // True when the header lies below the content (frame y above 0).
    bool isBottomView() const;
    // The header's y − the scroll view's bounds height − its content offset y: negative, by how
    // far, while the visible area reaches below the header's top edge.
    double getBottomY(const ui::ScrollView& scrollView) const;
    // |frame y + frame height| of the frame given at creation.
    double topDistance() const { return topDistance_; }

    void egoRefreshScrollViewDidScroll(ui::ScrollView& scrollView);
    void egoRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView);
    void egoRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView);
    void refreshLastUpdatedDate();

    bool canTriggerRefresh = true;
    std::shared_ptr<EGORefreshTableHeaderDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<EGORefreshTableHeaderDelegate>& delegate) { delegate_ = delegate; }

    const std::shared_ptr<ui::Label>& lastUpdatedLabel() const { return lastUpdatedLabel_; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<ui::Layer>& arrowImage() const { return arrowImage_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityView() const { return activityView_; }
    const std::shared_ptr<ui::ImageView>& animationImage() const { return animationImage_; }
    void setAnimationImage(std::shared_ptr<ui::ImageView> view) { animationImage_ = std::move(view); }
    const ui::Color& textColor() const { return textColor_; }
    void setTextColor(const ui::Color& color) { textColor_ = color; }
    const ui::Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const ui::Color& color) { shadowColor_ = color; }

    void willMoveToSuperview(ui::View* newSuperview) override;
    // Moves the loading animation after a change of the followed scroll view's offset.
    void observeContentOffset(ui::ScrollView& scrollView);
    void initWithFrame(const ui::Rect& frame) override;
    void initWithFrame(const ui::Rect& frame, const std::string& arrowImageName, const ui::Color& textColor,
                       const ui::Color& shadowColor);

protected:
    EGORefreshTableHeaderView() = default;

private:
    bool isLoading();
    void trigger();
    std::string statusTextFor(int state) const;
    // The animation view's rectangle at rest in the header's bottom-right corner.
    ui::Rect restingAnimationFrame() const;
    // Stretches the still picture from the visible bottom edge down to the header's bottom.
    void stretchAnimationTo(double bottomY);

    int state_ = -1;
    int style_ = 0;
    double topDistance_ = 0;
    std::shared_ptr<ui::Label> lastUpdatedLabel_;
    std::shared_ptr<ui::Label> statusLabel_;
    std::shared_ptr<ui::Layer> arrowImage_;
    std::shared_ptr<ui::ActivityIndicatorView> activityView_;
    std::shared_ptr<ui::ImageView> animationImage_;
    std::optional<std::string> statusNormalText_;
    std::optional<std::string> statusPullingText_;
    std::optional<std::string> statusLoadingText_;
    ui::Color textColor_;
    ui::Color shadowColor_;
    std::weak_ptr<EGORefreshTableHeaderDelegate> delegate_;
    std::weak_ptr<ui::ScrollView> observedScrollView_;
};
