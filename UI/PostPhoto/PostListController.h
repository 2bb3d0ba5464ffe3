// The posts of one album set of a photo-show activity ("晒图活动"), ten a page, as cards with
// their looping photo strips. A card's comment button opens the post with its comments, its
// share button sends the post to the microblog with a short link, and the bar button opens the
// publishing screen.
//
// Paging: a further page counts only once it has arrived, so a failed page is asked for
// again. Coming back to the list (an animated appearance after the first) asks for page 1
// again, so a post just published shows and the list starts over rather than showing the
// current page alone.
//
// Contract: main thread only; made with create(albumSetId, page, pageSize). Requests of a
// screen that has gone report to nobody.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/QueryAlbum/ZOZEAlbumRequests.h"
#include "Logic/Gateway/ZOZEGetTinyUrlRequestEx.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Microblog/SinaWeibo.h"
#include "UI/PostPhoto/PostListCell.h"
#include "ui/ActionSheet.h"

class PostListController : public ZDViewController,
                           public ZDTableViewDelegate,
                           public ZDTableViewPagingDelegate,
                           public PostListCellDelegate,
                           public ui::ActionSheetDelegate,
                           public SinaWeiboDelegate,
                           public ActionProcessDelegate {
public:
    // init: album set 0, page 0, no page size.
    static std::shared_ptr<PostListController> create();
    static std::shared_ptr<PostListController> create(int64_t albumId, int currentPage, const std::string& pageSize);
    std::string className() const override { return "PostListController"; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Keeps the activity page's record of the album set.
    void setAlbumSetData(const QueryAlbumSetsData& data) { albumSetsData = data; }

    int64_t albumId = 0;
    int currentPage = 0;
    std::string pageSize;
    bool isBottom = false;
    bool loadMore = false;
    std::vector<AlbumListData> rows;
    std::string shopName;
    std::optional<QueryAlbumSetsData> albumSetsData;
    std::string shopId;
    std::shared_ptr<ZDTableView> tableView;
    std::optional<AlbumListData> pressAlbumData;
    std::shared_ptr<PhotoAlbumShowController> pressAlbumPhotoShow;
    std::shared_ptr<ui::ActionSheet> shareSheet;
    int shareKind = 0;

    void reqPostList();
    void requestSuc(ZOZEQueryAlbums& request, int page);
    void openPostAction();
    std::string getShareUrl() const { return pressAlbumData ? pressAlbumData->detailUrl : std::string(); }
    void requestGetItemTinyLinkEX(int kind);
    void zozeGetItemTinyLinkSuccess(ZOZEGetTinyUrlRequestEx& request);
    void zozeGetItemTinyLinkFailed(ZOZEGetTinyUrlRequestEx& request);
    void popToParentViewController();

    // ZDTableViewDelegate.
    int dataCountInSection(int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                     const ui::IndexPath& path) override;
    double tableViewHeightForRowAtIndexPath(ZDTableView&, const ui::IndexPath&) override {
        return PostListCell::kCellHeight;
    }
    void tableViewDidSelectRowAtIndexPath(ZDTableView&, const ui::IndexPath&) override {}
    bool trigRefresh(ZDTableView& table) override;
    std::optional<bool> tableViewIsRefreshing(ZDTableView&) override { return false; }
    bool hasMoreDataForTableView(ZDTableView& table) override;
    bool loadMoreDataForTableView(ZDTableView& table) override;
    // PostListCellDelegate.
    void pressCommentCell(const AlbumListData& post) override;
    void pressShareCell(const AlbumListData& post,
                        const std::shared_ptr<PhotoAlbumShowController>& photoShowController) override;
    // ui::ActionSheetDelegate.
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
    // SinaWeiboDelegate: nothing to do.
    void sinaWeiboLoginCompleted(const std::string&) override {}
    void sinaWeiboLoginCancelled() override {}
    // ActionProcessDelegate.
    void processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override;

private:
    std::shared_ptr<PostListController> self() {
        return std::static_pointer_cast<PostListController>(sharedFromThis());
    }
    bool appeared_ = false;
};

// The share text of a post: the shop's name between the two "#" and the short link.
std::string postShareText(const std::string& shopName, const std::string& tinyUrl);
