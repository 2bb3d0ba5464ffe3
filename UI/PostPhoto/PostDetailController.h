// One photo post with its comments ("晒图活动"): the post card (photo strip, text, author, date,
// like button, comment count, share button) as the table's header, the comments ten at a time
// under it with a "查看更多评论" footer while more exist, and a comment bar at the bottom. Liking,
// commenting and sharing need a logged-in shopper: logged out, a login box comes first and the
// interrupted action goes on once it succeeds.
//
// The number of comments is the fetched post's, and grows by one with each comment sent here;
// a comment the service refuses is reported as not sent and is not listed. A further comment
// page counts only once it has arrived.
//
// Contract: main thread only; made with create(post). The card, footer and bar exist once the
// post has been fetched. Requests of a screen that has gone report to nobody.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/QueryAlbum/ZOZEAlbumRequests.h"
#include "Logic/Gateway/ZOZEGetTinyUrlRequestEx.h"
#include "UI/Kit/ZDPhotoViewController.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "UI/Microblog/SinaWeibo.h"
#include "UI/PostPhoto/PostListCell.h"
#include "base/NotificationCenter.h"
#include "ui/ActionSheet.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

class PostDetailController : public ZDViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ZDPortableLoginDelegate,
                             public ui::ActionSheetDelegate,
                             public SinaWeiboDelegate,
                             public ZDPhotoViewControllerDelegate,
                             public ui::TextFieldDelegate {
public:
    static constexpr int kLoveLoginTag = 52343;
    static constexpr int kCommentLoginTag = 52344;
    static constexpr int kShareLoginTag = 52345;

    static std::shared_ptr<PostDetailController> create();
    static std::shared_ptr<PostDetailController> create(const AlbumListData& post);
    std::string className() const override { return "PostDetailController"; }
    ~PostDetailController() override;
    void viewDidLoad() override;

    std::optional<AlbumListData> albumData;
    std::string albumId;
    std::string shopId;
    std::weak_ptr<ZDViewController> extViewController;
    std::string shopName;
    int currentPage = 1;
    std::string pageSize = "10";
    std::vector<CommentData> rows;
    int32_t totalNum = 0;
    int32_t cCount = 0;
    int32_t showImageIndex = 0;
    bool loading = false;
    bool loadMore = false;
    bool moreComments = true;
    bool loginInput = false;
    bool showInput = false;
    bool isPointlove = false;

    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::View> headerView, footerView, bottomView;
    std::shared_ptr<PhotoAlbumShowController> picController;
    PostCard::LoveButton love;
    std::shared_ptr<ui::Label> commentCountLabel;
    std::shared_ptr<ui::ImageView> commentIcon;
    std::shared_ptr<ui::Button> commentBox, shareButton, loadMoreButton;
    std::shared_ptr<ui::TextField> commentField;
    std::shared_ptr<ZDPortableLogin> portableLogin;
    std::shared_ptr<ZDPhotoViewController> photoCtrl;
    std::shared_ptr<ui::ActionSheet> shareSheet;

    void reqAlbum();
    void requestAlbumSuc(ZOZEGetAlbum& request);
    void reqCommentList();
    void requestSuc(ZOZEGetAlbumComments& request, int page);
    void loadMoreButtonPress();
    void initTopView();
    void initFootView();
    void initBottomView();
    void setLoveIconStates(bool liked);
    void openPostAction();
    void loveButtonPress();
    void reqLoveAlbum();
    void commitComment();
    void requestCommentSuc(const std::string& text);
    void requestCommentFail();
    void shareButtonPress();
    void requestGetItemTinyLinkEX(int kind);
    void itemPicturePressed();
    void keyboardWillShow(const base::Notification& notification);

    // ZDPortableLoginDelegate.
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;
    void zdPortableLoginCancelled(ZDPortableLogin& box) override;
    // ui::ActionSheetDelegate.
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
    // SinaWeiboDelegate: nothing to do.
    void sinaWeiboLoginCompleted(const std::string&) override {}
    void sinaWeiboLoginCancelled() override {}
    // ZDPhotoViewControllerDelegate.
    std::optional<std::shared_ptr<ui::Image>> photoViewControllerDelegateAnimateImage(ZDPhotoViewController&) override;
    std::optional<ui::Rect> photoViewControllerDelegateAnimateFrame(ZDPhotoViewController&) override {
        return ui::Rect{5, 5, 294, 294};
    }
    void photoViewControllerMovedToIndex(ZDPhotoViewController&, int32_t index) override { showImageIndex = index; }
    // ui::TextFieldDelegate.
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
    // ui::TableViewDataSource / ui::TableViewDelegate.
    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;

private:
    std::shared_ptr<PostDetailController> self() {
        return std::static_pointer_cast<PostDetailController>(sharedFromThis());
    }
    void showLoginBox(int tag);
    void moveView(double y);
    void showCommentCount();
    std::vector<base::NotificationCenter::Token> keyboardTokens_;
    bool moved_ = false;      // the view is moved for the keyboard
    double restingY_ = 0;     // where the view rests when not moved
};
