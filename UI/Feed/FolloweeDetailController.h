// The feed of one followee (a shop or a brand): its posts from the app server, newest first, in
// the feed's five cell styles with heights measured by FeedsTableLayout, under an optional
// header (FolloweeDetailHeaderView) that follows or unfollows the account. Pulling down asks
// for newer posts, scrolling to the end for older ones; the posts are held in memory only. A
// post already held is not added again. A row tap opens the post's action on `navCtrl`; the
// pictures of an image-deck post can be dragged off it as a floating copy.
//
// The followee home shows it as a page of its own with the header; the shop page embeds its
// view as the shop's feed panel and resizes it with updateListHeight.
//
// Contract: main thread only; a ZDViewController made with create(). Set `followeeId` (or
// `followeeRawId` with `followeeType`), `followee` (for the header and the follow button),
// `isShowHeader` and `navCtrl` (held weakly) before the view loads; the first page is asked
// for when it loads. The follow state lives in `followee` (Followee::setIsFollow), which the
// header observes. Requests, observation and delegates end with the page.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Feed/FeedImageDragHost.h"
#include "UI/Feed/FeedsTableLayout.h"
#include "UI/Feed/PersonalFeedCell.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "base/NotificationCenter.h"

class Followee;
class FolloweeDetailHeaderView;
class PersonalFeed;
namespace ui {
class ImageView;
class Label;
class NavigationController;
}  // namespace ui

class FolloweeDetailController : public ZDViewController,
                                 public ZDTableViewDelegate,
                                 public ZDTableViewPagingDelegate,
                                 public PersonalFeedCellDelegate,
                                 public FeedsTableLayoutDelegate,
                                 public ActionProcessDelegate,
                                 public ZDPortableLoginDelegate {
public:
    static constexpr int32_t kPageSize = 25;
    static constexpr double kTipTime = 0.8;
    static constexpr int32_t kAlreadyFollowedCode = -206;
    static constexpr int32_t kNotOpenCode = -9;
    static constexpr int32_t kFollowed = 2;
    static constexpr int32_t kNotFollowed = 1;
    static constexpr char kEmptyImage[] = "darev_notice_timeline_blank_withouttext";
    static constexpr char kEmptyText[] = "没有内容";
    static constexpr char kNotOpenText[] = "敬请期待!";

    static std::shared_ptr<FolloweeDetailController> create() {
        return ZDViewController::create<FolloweeDetailController>();
    }
    ~FolloweeDetailController() override;
    std::string className() const override { return "FolloweeDetailController"; }

    int64_t followeeId = 0;
    int32_t followeeType = 0;  // 2 a shop, 3 a brand
    std::string followeeRawId;
    bool isShowHeader = false;
    std::shared_ptr<Followee> followee;
    std::weak_ptr<ui::NavigationController> navCtrl;

    // The list type a post's row reports by its feed type.
    static std::string listTypeForFeedType(int feedType);

    // Resizes the list, keeping its origin and width.
    void updateListHeight(double height);
    // The header's follow button: follows or unfollows, after a login when logged out.
    void onChangingFollow();
    void doToggleFollowState();

    const std::vector<std::shared_ptr<PersonalFeed>>& feeds() const { return feeds_; }
    const std::vector<double>& showFeedHeights() const { return showFeedHeights_; }
    const std::vector<FeedAdditionParam>& cellAdditionParams() const { return cellAdditionParams_; }
    // Whether a reply to the feed's first request arrived (success or failure).
    bool loaded() const { return loaded_; }
    bool isLoading() const { return isLoading_; }
    bool hasMore() const { return hasMore_; }
    bool waitFollow() const { return waitFollow_; }
    const std::shared_ptr<ZDTableView>& listView() const { return feedListView_; }
    const std::shared_ptr<FolloweeDetailHeaderView>& headerView() const { return headerView_; }
    // The header's name line (none without a header).
    std::shared_ptr<ui::Label> headerLabel() const;
    const std::shared_ptr<ui::ImageView>& draggingImageView() const { return dragHost_.draggingImageView(); }
    const std::shared_ptr<ZDPortableLogin>& portableLogin() const { return portableLogin_; }

    void init() override;
    void loadView() override;
    void viewDidLoad() override;

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // ZDTableViewDelegate
    int dataCountInSection(int) override { return static_cast<int>(showFeeds_.size()); }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                     const ui::IndexPath& path) override;
    double tableViewHeightForRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    std::optional<std::string> tableViewEmptyImage() override { return std::string(kEmptyImage); }
    std::optional<std::string> tableViewEmptyText() override { return std::string(kEmptyText); }
    bool trigRefresh(ZDTableView& table) override;
    std::optional<bool> tableViewIsRefreshing(ZDTableView&) override { return isLoading_; }
    // ZDTableViewPagingDelegate
    bool hasMoreDataForTableView(ZDTableView&) override { return !feeds_.empty() && hasMore_; }
    bool loadMoreDataForTableView(ZDTableView& table) override;

    // PersonalFeedCellDelegate
    void feedCellRefresh(PersonalFeedCell& cell, double newHeight) override;
    void onImagesDragStart(PersonalFeedCell& cell, const std::shared_ptr<ui::Image>& image, ui::Point) override;
    void onImageDragging(ui::Point delta) override { dragHost_.onImageDragging(delta); }
    void onImageDragEnd(PersonalFeedCell& cell, int leftImageCount, bool fade) override;
    bool handlesImagesGoBack() const override { return true; }
    void onImagesStartGoBack(const std::shared_ptr<ui::Image>& image) override {
        dragHost_.onImagesStartGoBack(image);
    }
    void onImagesGoingBack() override { dragHost_.onImagesGoingBack(); }
    // FeedsTableLayoutDelegate
    void onPrepareFinished(FeedsTableLayout& layout) override;
    // ActionProcessDelegate: the opened page carries this page's tracking record.
    void processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override;
    // ZDPortableLoginDelegate
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;

private:
    std::shared_ptr<FolloweeDetailController> self() {
        return std::static_pointer_cast<FolloweeDetailController>(sharedFromThis());
    }
    void requestFeeds(int64_t position, int32_t direction);
    void takeRows(const std::vector<std::shared_ptr<PersonalFeed>>& rows, int32_t direction);
    void observeFollowee();

    std::shared_ptr<FolloweeDetailHeaderView> headerView_;
    std::shared_ptr<ZDTableView> feedListView_;
    std::vector<std::shared_ptr<PersonalFeed>> feeds_;
    std::vector<std::shared_ptr<PersonalFeed>> showFeeds_;
    std::vector<double> showFeedHeights_;
    std::vector<FeedAdditionParam> cellAdditionParams_;
    // The floating picture of a deck drag, 192 and 10 points from the cell's corner.
    FeedImageDragHost dragHost_{{192, 10}};
    bool hasMore_ = false;
    std::shared_ptr<FeedsTableLayout> tableViewlayout_;
    bool isLoading_ = false;
    bool loaded_ = false;
    std::shared_ptr<ZDPortableLogin> portableLogin_;
    bool waitFollow_ = false;
    std::optional<base::NotificationCenter::Token> followObservation_;
};
