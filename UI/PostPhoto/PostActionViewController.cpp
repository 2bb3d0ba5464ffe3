#include "UI/PostPhoto/PostActionViewController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/QueryAlbum/ZOZEAlbumRequests.h"
#include "Logic/Gateway/ZOZEUploadFileRequest.h"
#include "Logic/Gateway/ZOZEUploadManager.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/PostPhoto/PostListController.h"
#include "base/Bundle.h"
#include "ui/BarButtonItem.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageCodec.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PhotoAlbum.h"

using UIColorEX::colorWithHexValue;

std::shared_ptr<PostActionViewController> PostActionViewController::create() { return create(0, 0, ""); }

std::shared_ptr<PostActionViewController> PostActionViewController::create(int64_t brandSite, int64_t albumSet,
                                                                           const std::string& shop) {
    auto screen = std::make_shared<PostActionViewController>();
    screen->init();
    screen->edgesForExtendedLayout = ui::RectEdgeNone;
    screen->brandSiteId = brandSite;
    screen->albumSetId = albumSet;
    screen->shopId = shop;
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<PostActionViewController> weak = screen;
    screen->navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        "发送", theme.imgNavBtnNormal, theme.imgNavBtnDown, "", "", screen, [weak] {
            if (auto publish = weak.lock()) publish->commitAlbum();
        }));
    return screen;
}

ui::Size PostActionViewController::uploadSize(ui::Size picture) {
    if (picture.width <= 0 || picture.height <= 0) return {0, 0};
    if (picture.height >= picture.width) return {picture.width * kLongSide / picture.height, kLongSide};
    return {kLongSide, picture.height * kLongSide / picture.width};
}

std::shared_ptr<ui::Image> PostActionViewController::imageWithImageSimple(const std::shared_ptr<ui::Image>& image,
                                                                          ui::Size size) {
    // Drawn at scale 1: the picture's pixels are its points, rounded to whole pixels.
    auto upright = image ? image->normalized() : nullptr;
    if (!upright) return nullptr;
    auto one = ui::Image::withBitmap(upright->bitmap());
    return one ? one->resized(size) : nullptr;
}

void PostActionViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(std::string("发布晒图"));
    view()->setBackgroundColor(ui::Color::patternImage(ZDImage::imageNamed(ZDNavigationBar::themeLib().imgBgGrayWhite)));
    textView = ui::TextView::create({10, 10, 300, 65});
    textView->setBackgroundColor(ui::Color::whiteColor());
    textView->setTextColor(colorWithHexValue(0x888888));
    textView->setFont(ui::Font::systemFont(14));
    textView->returnKeyType = ui::ReturnKeyType::Default;
    textView->autocorrectionType = ui::TextAutocorrectionType::No;
    textView->enablesReturnKeyAutomatically = true;
    textView->setDelegate(self());
    view()->addSubview(textView);
    placeholderLabel = ui::Label::create({17, 17, 150, 14});
    placeholderLabel->setText("编辑图片描述...");
    placeholderLabel->setFont(ui::Font::systemFont(14));
    placeholderLabel->setTextColor(colorWithHexValue(0x888888));
    placeholderLabel->setTextAlignment(ui::TextAlignment::Left);
    placeholderLabel->setBackgroundColor(ui::Color::clear());
    view()->addSubview(placeholderLabel);
    const double xs[] = {10, 85, 170};
    std::weak_ptr<PostActionViewController> weak = self();
    for (int i = 0; i < 3; ++i) {
        auto button = ui::Button::create({xs[i], 85, 70, 70});
        button->setBackgroundImage(ZDImage::imageNamed("button_addphoto_normal"), ui::ControlStateNormal);
        button->setBackgroundImage(ZDImage::imageNamed("button_addphoto_down"), ui::ControlStateHighlighted);
        auto picture = ZDImageView::create({2, 2, 66, 66});
        picture->setStyle(1);
        picture->setBackgroundColor(ui::Color::clear());
        picture->userInteractionEnabled = false;
        button->addSubview(picture);
        button->addTarget(
            self(), [weak, i](ui::Control&, unsigned) {
                if (auto screen = weak.lock()) screen->addPhotoButtonPress(i);
            },
            ui::ControlEventTouchUpInside);
        slotButtons[static_cast<size_t>(i)] = button;
        slotPictures[static_cast<size_t>(i)] = picture;
    }
    view()->addSubview(slotButtons[0]);
}

std::optional<bool> PostActionViewController::textViewShouldBeginEditing(ui::TextView&) {
    placeholderLabel->setHidden(true);
    return true;
}

// Ending an edit lets the text view resign (it is resigning already when asked).
std::optional<bool> PostActionViewController::textViewShouldEndEditing(ui::TextView&) { return true; }

// --- photos ---------------------------------------------------------------------------------

void PostActionViewController::addPhotoButtonPress(int slot) {
    if (textView) textView->resignFirstResponder();
    selectButtonIndex = slot;
    if (slot == 0 && !ZAPI::isLoggedIn()) {
        portableLogin = ZDPortableLogin::create();
        portableLogin->infoTag = kLoginTag;
        portableLogin->delegate = self();
        portableLogin->showLoginBox();
        return;
    }
    showSourceSheet();
}

void PostActionViewController::showSourceSheet() {
    sourceSheet = ui::ActionSheet::create("", self(), base::Bundle::localizedString("common_cancel"), std::nullopt,
                                          {"拍照", "从相册读取"});
    sourceSheet->showInView(view());
}

void PostActionViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
    if (buttonIndex != 0 && buttonIndex != 1) return;
    picker = ui::ImagePickerController::create();
    picker->sourceType = buttonIndex == 0 ? ui::ImagePickerSourceType::Camera : ui::ImagePickerSourceType::PhotoLibrary;
    picker->delegate = self();
    presentViewController(picker, true);
}

void PostActionViewController::imagePickerControllerDidFinishPickingMedia(ui::ImagePickerController& from,
                                                                          const ui::PickedMedia& media) {
    auto picture = media.originalImage;
    if (!picture) return;
    if (from.sourceType == ui::ImagePickerSourceType::Camera) ui::PhotoAlbum::saveImage(picture, nullptr);
    const int slot = std::clamp(selectButtonIndex, 0, 2);
    slotPictures[static_cast<size_t>(slot)]->setImage(picture);
    upLoadImage[static_cast<size_t>(slot)] = picture;
    startUpload(slot, picture);
    if (slot == 0 && addButtonCount == 1) addButtonCount = 2;
    else if (slot == 1 && addButtonCount == 2) addButtonCount = 3;
    addButtonShowIndex(addButtonCount);
    dismissViewController(true);
    picker.reset();
}

void PostActionViewController::imagePickerControllerDidCancel(ui::ImagePickerController&) {
    dismissViewController(true);
    picker.reset();
}

void PostActionViewController::startUpload(int slot, const std::shared_ptr<ui::Image>& picture) {
    const auto s = static_cast<size_t>(slot);
    // This upload replaces any earlier one of the slot.
    const int generation = ++uploadGeneration[s];
    imgUrl[s].reset();
    updateSendButton();
    auto scaled = imageWithImageSimple(picture, uploadSize(picture->size()));
    auto bytes = scaled ? scaled->jpegData(0.5) : std::nullopt;
    std::weak_ptr<PostActionViewController> weak = self();
    auto current = [weak, s, generation]() -> std::shared_ptr<PostActionViewController> {
        auto screen = weak.lock();
        return screen && screen->uploadGeneration[s] == generation ? screen : nullptr;
    };
    if (!bytes) {
        ZDTipsManager::sharedManager()->postError("上传失败,请重试");
        failUploadIndex(slot);
        return;
    }
    ZOZEUploadManager::sharedInstance()->startWithData(
        *bytes,
        [current, s](ZOZEUploadSession& session) {
            auto screen = current();
            if (!screen) return;
            const auto& result = session.uploadResult();
            screen->imgUrl[s] = result && result->resourceUri ? *result->resourceUri : std::string();
            ZDTipsManager::sharedManager()->postSuccess("上传成功");
            screen->updateSendButton();
        },
        [current, slot](ZOZEUploadSession&) {
            auto screen = current();
            if (!screen) return;
            ZDTipsManager::sharedManager()->postError("上传失败,请重试");
            screen->failUploadIndex(slot);
        });
}

void PostActionViewController::addButtonShowIndex(int count) {
    if (count >= 2 && !slotButtons[1]->superview()) view()->addSubview(slotButtons[1]);
    if (count >= 3 && !slotButtons[2]->superview()) view()->addSubview(slotButtons[2]);
}

void PostActionViewController::failUploadIndex(int slot) {
    const auto s = static_cast<size_t>(slot);
    slotPictures[s]->setImage(nullptr);
    // The slot is empty again: its picture is not sent without its upload.
    upLoadImage[s].reset();
    imgUrl[s].reset();
    updateSendButton();
}

void PostActionViewController::removeButtonShow() {
    slotButtons[1]->removeFromSuperview();
    slotButtons[2]->removeFromSuperview();
    addButtonCount = 1;
}

bool PostActionViewController::uploadsDone() const {
    for (size_t s = 0; s < upLoadImage.size(); ++s)
        if (upLoadImage[s] && !imgUrl[s]) return false;
    return true;
}

void PostActionViewController::updateSendButton() {
    if (auto item = navigationItem()->rightBarButtonItem()) item->setEnabled(uploadsDone());
}

// --- sending --------------------------------------------------------------------------------

void PostActionViewController::commitAlbum() {
    if (!upLoadImage[0]) {
        ZDTipsManager::sharedManager()->postError("请添加图片");
        return;
    }
    if (!ZAPI::isLoggedIn()) {
        portableLogin = ZDPortableLogin::create();
        portableLogin->infoTag = kLoginTag;
        portableLogin->delegate = self();
        portableLogin->showLoginBox();
        return;
    }
    if (!uploadsDone()) return;
    commitAlbumAndComment();
}

void PostActionViewController::commitAlbumAndComment() {
    auto request = ZOZECreateAlbum::create();
    request->shopId = shopId;
    request->albumSetId = std::to_string(albumSetId);
    request->brandSiteId = std::to_string(brandSiteId);
    request->content = textView ? textView->text() : std::string();
    // The filled slots' addresses, in order.
    std::optional<std::string>* targets[] = {&request->photoUrl1, &request->photoUrl2, &request->photoUrl3};
    size_t next = 0;
    for (const auto& url : imgUrl)
        if (url && !url->empty()) *targets[next++] = *url;
    request->setDelegate(self());
    std::weak_ptr<PostActionViewController> weak = self();
    request->requestDidFinishSelector = [weak](VADODServerDelegate&, VADODServer& sent) {
        auto screen = weak.lock();
        auto* reply = dynamic_cast<ZOZECreateAlbum*>(&sent);
        if (screen && reply) screen->creatAlbumSuc(*reply);
    };
    request->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer&) {
        if (auto screen = weak.lock()) screen->creatAlbumFail();
    };
    request->sendRequest();
}

void PostActionViewController::creatAlbumSuc(ZOZECreateAlbum& request) {
    const auto result = request.buildResult();
    std::string tip = "发送成功";
    if (result && !result->couponPrice.empty()) {
        char text[96];
        std::snprintf(text, sizeof text, "恭喜您，获得%0.2f元优惠券", std::strtod(result->couponPrice.c_str(), nullptr) / 100);
        tip = text;
    }
    ZDTipsManager::sharedManager()->postSuccess(tip, 6);
    textView->setText("");
    textView->resignFirstResponder();
    placeholderLabel->setHidden(false);
    for (int i = 0; i < addButtonCount && i < 3; ++i) slotPictures[static_cast<size_t>(i)]->setImage(nullptr);
    upLoadImage = {};
    imgUrl = {};
    removeButtonShow();
    actionBack();
}

void PostActionViewController::creatAlbumFail() {
    placeholderLabel->setHidden(!textView->text().empty());
    textView->resignFirstResponder();
    ZDTipsManager::sharedManager()->postError("发送失败,请重试");
}

void PostActionViewController::actionBack() {
    auto navigation = navigationController();
    if (!navigation) return;
    if (auto back = extViewController.lock()) {
        navigation->popToViewController(back, true);
        return;
    }
    auto list = PostListController::create(albumSetId, 1, "10");
    list->shopId = shopId;
    navigation->pushViewController(list, true);
}

// --- login box ------------------------------------------------------------------------------

void PostActionViewController::zdPortableLoginSuccess(ZDPortableLogin&) {
    selectButtonIndex = 0;
    showSourceSheet();
}

void PostActionViewController::zdPortableLoginCancelled(ZDPortableLogin&) {
    ZDTipsManager::sharedManager()->postError("登录失败,请重试");
}
