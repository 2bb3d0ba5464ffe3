// The first follow screen of the guide: a grid of interest categories, three to a row. "下一步"
// pushes the recommended accounts of the chosen categories; with none chosen the button reads
// "跳过" and ends the guide. Without categories from the guide it fetches them itself and ends
// the guide when they have not come within 4 seconds.
//
// Contract: main thread only. Made with create(). The guide is held weakly (the guide owns
// this screen through its navigation container). On release the screen stops observing and
// cancels its pending time-out.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/Guide/ZDSFollowRecommendRequest.h"
#include "base/RunLoop.h"
#include "ui/ViewController.h"

class ZDGuideFollowCategoryView;
class ZDGuideFollowItemViewController;
class ZDNewFeatureGuideController;
namespace ui {
class BarButtonItem;
class ScrollView;
}  // namespace ui

class ZDGuideFollowCategoryViewController : public ui::ViewController, public ZDSRequestDelegate {
public:
    static constexpr double kTimeout = 4.0;
    static constexpr double kTileStep = 103;

    static std::shared_ptr<ZDGuideFollowCategoryViewController> create();
    ~ZDGuideFollowCategoryViewController() override;
    std::string className() const override { return "ZDGuideFollowCategoryViewController"; }
    void viewDidLoad() override;

    // Lays out the placeholder while loading, else the tiles; then retitles the right button.
    void reloadData();
    void next();
    void timeout();
    void loadFollowRecommendFinish(ZDSRequest& request);

    std::optional<FollowRecommendList> followRecommendList;
    std::weak_ptr<ZDNewFeatureGuideController> mainGuideController;
    std::shared_ptr<ZDGuideFollowItemViewController> itemViewController;

    bool loading() const { return loading_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::vector<std::shared_ptr<ZDGuideFollowCategoryView>>& tiles() const { return tiles_; }
    // The right button's title ("下一步" or "跳过").
    std::string rightButtonTitle() const;

protected:
    ZDGuideFollowCategoryViewController() = default;

private:
    std::shared_ptr<ZDGuideFollowCategoryViewController> self() {
        return std::static_pointer_cast<ZDGuideFollowCategoryViewController>(sharedFromThis());
    }
    void fetch();
    void retitleRightButton();
    void cancelTimeout();
    void endGuide();

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::vector<std::shared_ptr<ZDGuideFollowCategoryView>> tiles_;
    std::shared_ptr<ZDSFollowRecommendRequest> request_;
    std::string rightTitle_;
    base::TaskId timeoutTask_ = 0;
    bool loading_ = false;
};

// Where the guide's follow screens find their shared look: the patterned background and the
// table's and grid's height below the navigation bar.
namespace guide_follow {
void applyBackground(ui::View& view);
double contentHeight(const ui::ViewController& screen);
// Sets the screen's right bar button to a "next" button of that title.
void setRightButton(ui::ViewController& screen, const std::string& title, std::function<void()> action);
}  // namespace guide_follow
