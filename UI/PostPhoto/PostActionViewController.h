// Publishing a photo post ("发布晒图") into one album set: a description and one to three
// photos taken with the camera or picked from the album. Each photo is scaled so that its
// longer side is 1024 points, encoded as JPEG at quality 0.5 and uploaded as soon as it is
// chosen; "发送" then creates the post with the uploaded photos' addresses and goes back to the
// post list.
//
// A post goes out with its photos or not at all: while a chosen photo is still uploading the
// send button is disabled, a photo chosen again for a slot replaces the slot's earlier upload
// (whose late answer is ignored), and a failed upload empties its slot.
//
// Contract: main thread only; made with create(brandSiteId, albumSetId, shopId). The screen to
// return to is held weakly. Requests and uploads of a screen that has gone report to nobody.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/ImagePickerController.h"
#include "ui/Label.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"

class ZOZECreateAlbum;

class PostActionViewController : public ui::ViewController,
                                 public ZDPortableLoginDelegate,
                                 public ui::ImagePickerControllerDelegate,
                                 public ui::ActionSheetDelegate,
                                 public ui::TextViewDelegate,
                                 public VADODServerDelegate {
public:
    static constexpr int kLoginTag = 52345;
    static constexpr double kLongSide = 1024;

    static std::shared_ptr<PostActionViewController> create();
    static std::shared_ptr<PostActionViewController> create(int64_t brandSiteId, int64_t albumSetId,
                                                            const std::string& shopId);
    std::string className() const override { return "PostActionViewController"; }
    void viewDidLoad() override;

    // The size a picture is uploaded at: the longer side 1024, the other in proportion.
    static ui::Size uploadSize(ui::Size picture);
    static std::shared_ptr<ui::Image> imageWithImageSimple(const std::shared_ptr<ui::Image>& image, ui::Size size);

    int64_t brandSiteId = 0;
    int64_t albumSetId = 0;
    std::string shopId;
    std::weak_ptr<ui::ViewController> extViewController;
    int addButtonCount = 1;
    int selectButtonIndex = 0;
    // Per slot: the picture as taken, its upload's address once it arrived, and which upload
    // of the slot is the current one.
    std::array<std::shared_ptr<ui::Image>, 3> upLoadImage;
    std::array<std::optional<std::string>, 3> imgUrl;
    std::array<int, 3> uploadGeneration{};

    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::Label> placeholderLabel;
    std::array<std::shared_ptr<ui::Button>, 3> slotButtons;
    std::array<std::shared_ptr<ZDImageView>, 3> slotPictures;
    std::shared_ptr<ui::ActionSheet> sourceSheet;
    std::shared_ptr<ui::ImagePickerController> picker;
    std::shared_ptr<ZDPortableLogin> portableLogin;

    void addPhotoButtonPress(int slot);
    void addButtonShowIndex(int count);
    void failUploadIndex(int slot);
    void removeButtonShow();
    void commitAlbum();
    void commitAlbumAndComment();
    void creatAlbumSuc(ZOZECreateAlbum& request);
    void creatAlbumFail();
    void actionBack();
    // Whether every chosen photo has its address (the send button is enabled then).
    bool uploadsDone() const;

    // ui::TextViewDelegate.
    std::optional<bool> textViewShouldBeginEditing(ui::TextView&) override;
    std::optional<bool> textViewShouldEndEditing(ui::TextView&) override;
    // ui::ActionSheetDelegate.
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
    // ui::ImagePickerControllerDelegate.
    void imagePickerControllerDidFinishPickingMedia(ui::ImagePickerController& picker,
                                                    const ui::PickedMedia& media) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    // ZDPortableLoginDelegate.
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;
    void zdPortableLoginCancelled(ZDPortableLogin& box) override;

private:
    std::shared_ptr<PostActionViewController> self() {
        return std::static_pointer_cast<PostActionViewController>(sharedFromThis());
    }
    void showSourceSheet();
    void updateSendButton();
    void startUpload(int slot, const std::shared_ptr<ui::Image>& picture);
};
