// Navigation bars: a bar that shows the top item of a stack of navigation items (its title or
// title view, its left and right items, a prompt) and a back button for the item below it.
//
// Contract:
// - Main thread only. The bar holds its items strongly and its delegate weakly. Changes to the
//   items (or to the bar's look) lay the bar out again at once, synchronously.
// - The back button is shown when there is an item below the top one, the top item does not
//   hide it and has no left items (or lets them supplement the back button). Its title is the
//   title of the item below's backBarButtonItem, else that item's title, else "Back"; its
//   picture the bar's back indicator image, else the system's chevron in the bar's tint.
// - Tapping the back button asks the delegate (navigationBarShouldPopItem); unless it answers
//   false the bar pops its top item. A navigation controller that owns the bar answers false
//   and pops its top controller instead (which updates the bar).
// - Tapping an item's button runs the item's action (see BarButtonItem).
// - The bar is 44 points high, 74 with a prompt (sizeThatFits answers that height).
// - From system 7, a bar whose top edge touches the status bar's bottom reaches up under the
//   status bar: the strip above it shows the bar's background colour.
// - Items' views are placed by their alignment rectangles (View::alignmentRectInsets): the
//   left items' from 8 points off the left edge, the right items' up to 8 points off the right
//   edge, 8 points apart, centred in the bar's height.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ui/Font.h"
#include "ui/NavigationItem.h"

namespace ui {

class Button;
class ImageView;
class Label;
class NavigationBar;

class NavigationBarDelegate {
public:
    virtual ~NavigationBarDelegate() = default;
    virtual std::optional<bool> navigationBarShouldPushItem(NavigationBar&, NavigationItem&) { return std::nullopt; }
    virtual void navigationBarDidPushItem(NavigationBar&, NavigationItem&) {}
    virtual std::optional<bool> navigationBarShouldPopItem(NavigationBar&, NavigationItem&) { return std::nullopt; }
    virtual void navigationBarDidPopItem(NavigationBar&, NavigationItem&) {}
};

enum class BarStyle { Default = 0, Black = 1 };
enum class BarMetrics { Default = 0, LandscapePhone = 1 };
enum class BarPosition { Any = 0, Bottom = 1, Top = 2, TopAttached = 3 };

// The text attributes of bar titles; unset fields keep the bar's defaults.
struct TitleTextAttributes {
    std::optional<Font> font;
    std::optional<Color> textColor;
    std::optional<Color> shadowColor;
    std::optional<Size> shadowOffset;
};

class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;
    static constexpr double kPromptHeight = 30;

    static std::shared_ptr<NavigationBar> create(const Rect& frame = {});
    std::string className() const override { return "NavigationBar"; }

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    // Asks the delegate first; answers whether the item was pushed.
    bool pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated = false);
    // Asks the delegate first; answers the popped item (null when none was popped).
    std::shared_ptr<NavigationItem> popNavigationItemAnimated(bool animated = false);
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    std::weak_ptr<NavigationBarDelegate> delegate;

    // Look.
    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle style);
    // Content may lie under a translucent bar (the default from system version 7).
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    // The colour of the items (from system version 7; the bar's colour before).
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color);
    // The bar's own colour (from system version 7).
    const std::optional<Color>& barTintColor() const { return barTintColor_; }
    virtual void setBarTintColor(std::optional<Color> color);
    std::shared_ptr<Image> backgroundImageForBarMetrics(BarMetrics metrics) const;
    void setBackgroundImage(std::shared_ptr<Image> image, BarMetrics metrics = BarMetrics::Default);
    std::shared_ptr<Image> shadowImage;
    std::shared_ptr<Image> backIndicatorImage() const { return backIndicatorImage_; }
    void setBackIndicatorImage(std::shared_ptr<Image> image);
    std::shared_ptr<Image> backIndicatorTransitionMaskImage;
    const TitleTextAttributes& titleTextAttributes() const { return titleTextAttributes_; }
    void setTitleTextAttributes(TitleTextAttributes attributes);

    // The views on the bar now, for callers that look at them (null when not shown).
    std::shared_ptr<Button> backButton() const;
    std::shared_ptr<Label> titleLabel() const;
    std::shared_ptr<Label> promptLabel() const;

    // Whether `view` is the bar's own background (its picture or the strip under the status
    // bar): what stays when a screen hides the bar's content views.
    bool isBackgroundView(const View& view) const;

    // Taps the back button as a user would (what a touch on it does).
    void backButtonTapped();

    Size sizeThatFits(Size size) const override;
    void layoutSubviews() override;
    void initWithFrame(const Rect& frame) override;

protected:
    NavigationBar() = default;

private:
    void itemsChanged();
    void updateBackground();
    void layoutContent();
    void layoutStatusBarBackdrop();
    std::optional<std::string> backTitle() const;

    std::vector<std::shared_ptr<NavigationItem>> items_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = true;
    std::optional<Color> tintColor_;
    std::optional<Color> barTintColor_;
    std::shared_ptr<Image> backgroundImage_;
    std::shared_ptr<Image> landscapeBackgroundImage_;
    std::shared_ptr<Image> backIndicatorImage_;
    // The chevron the back button shows without a back indicator image, drawn in that tint.
    std::shared_ptr<Image> backChevron_;
    Color backChevronTint_;
    TitleTextAttributes titleTextAttributes_;

    std::shared_ptr<ImageView> backgroundView_;
    std::shared_ptr<View> statusBarBackdrop_;  // the strip under the status bar (from 7)
    std::shared_ptr<Button> backButton_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> promptLabel_;
    std::vector<std::shared_ptr<View>> placed_;  // item views the last layout added
};

}  // namespace ui
