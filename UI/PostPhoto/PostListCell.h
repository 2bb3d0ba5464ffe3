// One photo post as a card of the album post list: its looping photo strip, its text on two
// lines, the author and the date, the like button with its count, and the comment and share
// buttons. Liking needs a logged-in shopper: logged out, a login box comes first and the like
// is sent once it succeeds. Tapping the photos opens the full-screen viewer at the photo shown.
//
// Contract: main thread only; made with create(reuseIdentifier). The delegate is held weakly.
// The like request of a cell that has gone reports to nobody.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Logic/Gateway/QueryAlbum/ZOZEAlbumRequests.h"
#include "SDK/Gateway/VADODServerDelegate.h"
#include "UI/Kit/ZDPhotoViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "UI/PostPhoto/PhotoAlbumShowController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

class PostListCellDelegate {
public:
    virtual ~PostListCellDelegate() = default;
    virtual void pressCommentCell(const AlbumListData& post) = 0;
    virtual void pressShareCell(const AlbumListData& post,
                                const std::shared_ptr<PhotoAlbumShowController>& photoShowController) = 0;
};

class PostListCell : public ui::TableViewCell,
                     public ZDPortableLoginDelegate,
                     public ZDPhotoViewControllerDelegate,
                     public VADODServerDelegate {
public:
    static constexpr double kCellHeight = 408;
    static constexpr int kLoveLoginTag = 52343;
    static constexpr int kAlreadyLoved = -6;

    static std::shared_ptr<PostListCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "PostListCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    static double cellHeightWithCellData(const AlbumListData&) { return kCellHeight; }
    PostListCell& configWithCellData(const AlbumListData& data);
    void setLoveIconStates(bool liked);

    void loveButtonPress();
    void commentButtonPress();
    void shareButtonPress();
    void itemPicturePressed();
    void reqLoveAlbum();
    void requestLoveSuc(ZOZELoveAlbum& request);

    // ZDPortableLoginDelegate.
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;
    void zdPortableLoginCancelled(ZDPortableLogin&) override {}
    // ZDPhotoViewControllerDelegate.
    std::optional<std::shared_ptr<ui::Image>> photoViewControllerDelegateAnimateImage(ZDPhotoViewController&) override;
    std::optional<ui::Rect> photoViewControllerDelegateAnimateFrame(ZDPhotoViewController&) override;
    void photoViewControllerMovedToIndex(ZDPhotoViewController&, int32_t index) override { viewerIndex = index; }
    void photoViewControllerDeallocated(ZDPhotoViewController& viewer) override;

    std::optional<AlbumListData> albumData;
    std::weak_ptr<PostListCellDelegate> delegate;
    bool isPointlove = false;
    std::shared_ptr<PhotoAlbumShowController> picController;
    std::shared_ptr<ZDPhotoViewController> photoCtrl;
    std::shared_ptr<ZDPortableLogin> portableLogin;
    int32_t viewerIndex = 0;

    std::shared_ptr<ui::View> cardView;
    std::shared_ptr<ui::Label> textLine1, textLine2, authorLabel, dateLabel, loveCountLabel, commentCountLabel;
    std::shared_ptr<ui::Button> loveButton, commentButton, shareButton;
    std::shared_ptr<ui::ImageView> heartView, commentIcon, shareIcon;

protected:
    PostListCell() = default;
};

// The pieces both post cards share (the list's cell and the detail's header).
namespace PostCard {
// The like button (48 × 50) with its heart and count.
struct LoveButton {
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::ImageView> heart;
    std::shared_ptr<ui::Label> count;
};
LoveButton makeLoveButton();
// Shows the heart liked or not and the count.
void showLove(const LoveButton& love, bool liked, int32_t count);
// A button with backgrounds of 0xF5F5F5 (normal) and 0xE7E7E7 (highlighted), `size` large.
std::shared_ptr<ui::Button> makeGreyButton(const ui::Rect& frame, ui::Size size);
std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, double fontSize, uint32_t colour);
}  // namespace PostCard
