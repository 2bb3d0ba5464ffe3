// The public hot feed for a shopper who is not logged in: the newest page of feed entries the
// app server hands out without a session, on one page without paging; pulling down reloads
// it. A reply without entries keeps the entries shown; a failure shows the server's text and
// ends the loading, so a later pull asks again. A row opens its entry's action.
//
// Rows are the feed cells of the entries' styles, their heights measured by the feed layout
// once per reply; the image deck's drags float their picture above the table.
//
// Contract: main thread only; made with create(). The first page is asked for when the view
// loads. On destruction the page detaches from its table and cancels its requests.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Database/PersonalFeed.h"
#include "UI/Feed/FeedImageDragHost.h"
#include "UI/Feed/FeedsTableLayout.h"
#include "UI/Feed/PersonalFeedCell.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/Kit/ZDViewController.h"

class HotMessageViewController : public ZDViewController,
                                 public ZDTableViewDelegate,
                                 public PersonalFeedCellDelegate,
                                 public FeedsTableLayoutDelegate,
                                 public ActionProcessDelegate {
public:
    static constexpr int32_t kPageSize = 25;
    static constexpr char kEmptyImage[] = "darev_notice_timeline_blank_withouttext";
    static constexpr char kEmptyText[] = "没有内容";

    static std::shared_ptr<HotMessageViewController> create();
    ~HotMessageViewController() override;
    std::string className() const override { return "HotMessageViewController"; }
    void init() override;
    void loadView() override;
    void viewDidLoad() override;

    // Asks for the newest page, without the session.
    void requestFeeds();

    bool isLoading() const { return isLoading_; }
    const std::vector<std::shared_ptr<PersonalFeed>>& feeds() const { return feeds_; }
    const std::vector<std::shared_ptr<PersonalFeed>>& showFeeds() const { return showFeeds_; }
    const std::shared_ptr<ZDTableView>& listView() const { return listView_; }
    const std::vector<double>& showFeedHeights() const { return showFeedHeights_; }
    const std::vector<FeedAdditionParam>& cellAdditionParams() const { return cellAdditionParams_; }
    const FeedImageDragHost& dragHost() const { return dragHost_; }

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // ZDTableViewDelegate.
    int dataCountInSection(int) override { return static_cast<int>(showFeeds_.size()); }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                     const ui::IndexPath& path) override;
    double tableViewHeightForRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    std::optional<std::string> tableViewEmptyImage() override { return std::string(kEmptyImage); }
    std::optional<std::string> tableViewEmptyText() override { return std::string(kEmptyText); }
    bool trigRefresh(ZDTableView& table) override;
    std::optional<bool> tableViewIsRefreshing(ZDTableView&) override { return isLoading_; }

    // PersonalFeedCellDelegate.
    void feedCellRefresh(PersonalFeedCell& cell, double newHeight) override;
    void onClickCellAvatar(PersonalFeedCell& cell) override;
    void onImagesDragStart(PersonalFeedCell& cell, const std::shared_ptr<ui::Image>& image, ui::Point) override;
    void onImageDragging(ui::Point translation) override { dragHost_.onImageDragging(translation); }
    void onImageDragEnd(PersonalFeedCell& cell, int leftImageCount, bool fade) override;
    bool handlesImagesGoBack() const override { return true; }
    void onImagesStartGoBack(const std::shared_ptr<ui::Image>& image) override { dragHost_.onImagesStartGoBack(image); }
    void onImagesGoingBack() override { dragHost_.onImagesGoingBack(); }

    // FeedsTableLayoutDelegate.
    void onPrepareFinished(FeedsTableLayout& layout) override;

    // ActionProcessDelegate: an activity page opened from here shows that activity only.
    void processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override;

private:
    std::shared_ptr<HotMessageViewController> self() {
        return std::static_pointer_cast<HotMessageViewController>(sharedFromThis());
    }
    // The row a cell shows, when the table still shows it.
    std::optional<size_t> rowOfCell(PersonalFeedCell& cell) const;

    std::shared_ptr<ZDTableView> listView_;
    std::vector<std::shared_ptr<PersonalFeed>> feeds_;
    std::vector<std::shared_ptr<PersonalFeed>> showFeeds_;
    std::shared_ptr<FeedsTableLayout> tableViewlayout_;
    std::vector<double> showFeedHeights_;
    std::vector<FeedAdditionParam> cellAdditionParams_;
    FeedImageDragHost dragHost_{{181, 17}};
    bool isLoading_ = false;
};
