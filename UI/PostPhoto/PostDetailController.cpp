#include "UI/PostPhoto/PostDetailController.h"

#include <cmath>

#include "Assist/UIColorEX.h"
#include "Assist/UIImageEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/PostPhoto/PostActionViewController.h"
#include "UI/PostPhoto/PostActivityTableCell.h"
#include "UI/PostPhoto/PostDetailCommentCell.h"
#include "UI/PostPhoto/PostListController.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "ui/BarButtonItem.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TapGestureRecognizer.h"

using UIColorEX::colorWithHexValue;

namespace {

constexpr char kCommentCellId[] = "cellIndentifier";
constexpr double kDetailNavigationBarHeight = 44;

// Runs a gateway request's reply on a screen that still exists.
template <class Request, class Screen, class OnReply>
void onReply(Request& request, const std::shared_ptr<Screen>& screen, OnReply finish, bool failure = false) {
    std::weak_ptr<Screen> weak = screen;
    auto selector = [weak, finish](VADODServerDelegate&, VADODServer& sent) {
        auto target = weak.lock();
        auto* reply = dynamic_cast<Request*>(&sent);
        if (target && reply) finish(*target, *reply);
    };
    if (failure)
        request.requestDidFailedSelector = selector;
    else
        request.requestDidFinishSelector = selector;
}

}  // namespace

std::shared_ptr<PostDetailController> PostDetailController::create() { return create(AlbumListData{}); }

std::shared_ptr<PostDetailController> PostDetailController::create(const AlbumListData& post) {
    auto screen = ZDViewController::create<PostDetailController>();
    screen->edgesForExtendedLayout = ui::RectEdgeNone;
    screen->albumData = post;
    screen->albumId = post.albumId;
    screen->totalNum = post.commentNums;
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<PostDetailController> weak = screen;
    auto item = ZDNavigationBar::createBarButtonForMe("", theme.imgNavBtnNormal, theme.imgNavBtnDown, "icon_addphoto",
                                                      "icon_addphoto", screen, [weak] {
                                                          if (auto detail = weak.lock()) detail->openPostAction();
                                                      });
    item->setImage(ZDImage::imageNamed("icon_addphoto"));
    screen->navigationItem()->setRightBarButtonItem(item);
    return screen;
}

PostDetailController::~PostDetailController() {
    if (tableView) {
        tableView->setDataSource(nullptr);
        tableView->setDelegate(nullptr);
    }
}

void PostDetailController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    std::weak_ptr<PostDetailController> weak = self();
    keyboardTokens_.push_back(base::NotificationCenter::defaultCenter().addObserver(
        self(), ui::KeyboardWillShowNotification, nullptr, [weak](const base::Notification& n) {
            if (auto screen = weak.lock()) screen->keyboardWillShow(n);
        }));
    view()->setBackgroundColor(ui::Color::patternImage(ZDImage::imageNamed(ZDNavigationBar::themeLib().imgBgFurley)));
    setTitle(std::string("晒图活动"));
    const auto bounds = view()->bounds();
    tableView = ui::TableView::create({8, 0, bounds.width() - 16, bounds.height() - 42}, ui::TableViewStyle::Plain);
    tableView->setDataSource(self());
    tableView->setDelegate(self());
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->alwaysBounceVertical = true;
    tableView->setContentInset({8, 0, 0, 0});
    auto frame = tableView->frame();
    frame.size.height -= kDetailNavigationBarHeight;
    tableView->setFrame(frame);
    view()->addSubview(tableView);
    reqAlbum();
}

// --- the post -------------------------------------------------------------------------------

void PostDetailController::reqAlbum() {
    auto request = ZOZEGetAlbum::create();
    request->albumId = albumId;
    request->shopId = shopId;
    request->setDelegate(self());
    onReply(*request, self(), [](PostDetailController& s, ZOZEGetAlbum& r) { s.requestAlbumSuc(r); });
    request->sendRequest();
}

void PostDetailController::requestAlbumSuc(ZOZEGetAlbum& request) {
    shopName = request.getShopName().value_or("");
    if (auto fetched = request.buildResult()) albumData = *fetched;
    cCount = albumData ? albumData->commentNums : 0;
    // The fetched count, not the opener's older one, says when every comment is shown.
    totalNum = cCount;
    reqCommentList();
    initTopView();
    initFootView();
    initBottomView();
}

// --- comments -------------------------------------------------------------------------------

void PostDetailController::reqCommentList() {
    if (!moreComments || loading) return;
    const int page = loadMore ? currentPage + 1 : currentPage;
    auto request = ZOZEGetAlbumComments::create();
    request->currentPage = std::to_string(page);
    request->pageSize = pageSize;
    request->albumId = albumData ? albumData->albumId : albumId;
    request->setDelegate(self());
    onReply(*request, self(), [page](PostDetailController& s, ZOZEGetAlbumComments& r) { s.requestSuc(r, page); });
    onReply(*request, self(), [](PostDetailController& s, ZOZEGetAlbumComments&) { s.loading = false; }, true);
    loading = true;
    request->sendRequest();
}

void PostDetailController::requestSuc(ZOZEGetAlbumComments& request, int page) {
    loading = false;
    currentPage = page;
    auto comments = request.buildList().value_or(std::vector<CommentData>{});
    if (loadMore) {
        loadMore = false;
        rows.insert(rows.end(), comments.begin(), comments.end());
    } else {
        rows = std::move(comments);
    }
    if (static_cast<int32_t>(rows.size()) >= totalNum) {
        moreComments = false;
        tableView->setTableFooterView(nullptr);
    }
    tableView->reloadData();
}

void PostDetailController::loadMoreButtonPress() {
    loadMore = true;
    reqCommentList();
}

std::shared_ptr<ui::TableViewCell> PostDetailController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                       const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<PostDetailCommentCell>(table.dequeueReusableCellWithIdentifier(kCommentCellId));
    if (!cell) cell = PostDetailCommentCell::create(kCommentCellId);
    if (path.row >= 0 && path.row < static_cast<int>(rows.size())) cell->configWithCellData(rows[static_cast<size_t>(path.row)]);
    return cell;
}

std::optional<double> PostDetailController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return 0.0;
    return PostDetailCommentCell::cellHeightWithCellData(rows[static_cast<size_t>(path.row)]);
}

// --- views ----------------------------------------------------------------------------------

void PostDetailController::initTopView() {
    if (!albumData) return;
    const auto& post = *albumData;
    headerView = ui::View::create({0, 0, 304, 400});
    auto card = ui::View::create({0, 0, 304, 366});
    card->setBackgroundColor(ui::Color::whiteColor());
    headerView->addSubview(card);
    auto strip = ui::View::create({0, 366, 304, 33});
    strip->setBackgroundColor(colorWithHexValue(0xBCBCBC));
    headerView->addSubview(strip);

    picController = PhotoAlbumShowController::create(post.photoUrlList);
    std::weak_ptr<PostDetailController> weak = self();
    picController->view()->addGestureRecognizer(ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->itemPicturePressed();
    }));
    // What lies on the white card is drawn on it.
    card->addSubview(picController->view());

    const auto [first, second] = PostCardText::twoLines(post.extraInfo, 294);
    auto line1 = PostCard::makeLabel({5, 308, 294, 14}, 14, 0x333333);
    auto line2 = PostCard::makeLabel({5, 321, 294, 14}, 14, 0x333333);
    line1->setText(first);
    line2->setText(second);
    auto author = PostCard::makeLabel({5, 345, 100, 14}, 12, 0x888888);
    author->setText(post.userNick);
    auto date = PostCard::makeLabel({199, 345, 100, 14}, 12, 0x888888);
    date->setTextAlignment(ui::TextAlignment::Right);
    date->setText(PostCardText::shortDate(post.gmtCreate));
    for (const auto& label : {line1, line2, author, date}) card->addSubview(label);

    love = PostCard::makeLoveButton();
    love.button->addTarget(
        self(), [weak](ui::Control&, unsigned) {
            if (auto screen = weak.lock()) screen->loveButtonPress();
        },
        ui::ControlEventTouchUpInside);
    card->addSubview(love.button);
    setLoveIconStates(isPointlove ? isPointlove : post.isLoved);

    commentBox = ui::Button::create({0, 366.5, 152, 33});
    commentBox->setBackgroundColor(colorWithHexValue(0xF5F5F5));
    commentIcon = ui::ImageView::create({0, 9, 17, 15});
    commentIcon->setImage(ZDImage::imageNamed("icon_comment"));
    commentCountLabel = PostCard::makeLabel({0, 8, 0, 0}, 14, 0xBCBCBC);
    commentBox->addSubview(commentIcon);
    commentBox->addSubview(commentCountLabel);
    headerView->addSubview(commentBox);
    showCommentCount();

    shareButton = PostCard::makeGreyButton({152.5, 366.5, 151.5, 33}, {152, 33});
    auto shareIcon = ui::ImageView::create({std::trunc((151.5 - 17) * 0.5), 9, 17, 15});
    shareIcon->setImage(ZDImage::imageNamed("icon_share"));
    shareButton->addSubview(shareIcon);
    shareButton->addTarget(
        self(), [weak](ui::Control&, unsigned) {
            if (auto screen = weak.lock()) screen->shareButtonPress();
        },
        ui::ControlEventTouchUpInside);
    headerView->addSubview(shareButton);
    tableView->setTableHeaderView(headerView);
}

void PostDetailController::showCommentCount() {
    if (!commentCountLabel) return;
    commentCountLabel->setText(std::to_string(cCount));
    PostCardText::centreCounter(commentBox->frame().width(), *commentIcon, *commentCountLabel);
}

void PostDetailController::initFootView() {
    if (!moreComments) return;
    footerView = ui::View::create({0, 0, 304, 42});
    loadMoreButton = ui::Button::create({0, 0, 304, 42});
    loadMoreButton->setBackgroundImage(UIImageEX::imageWithColorSize(colorWithHexValue(0xEFEFEF), {304, 42}),
                                       ui::ControlStateNormal);
    loadMoreButton->setBackgroundImage(UIImageEX::imageWithColorSize(colorWithHexValue(0xE2E2E2), {304, 42}),
                                       ui::ControlStateHighlighted);
    std::weak_ptr<PostDetailController> weak = self();
    loadMoreButton->addTarget(
        self(), [weak](ui::Control&, unsigned) {
            if (auto screen = weak.lock()) screen->loadMoreButtonPress();
        },
        ui::ControlEventTouchUpInside);
    auto arrow = ui::ImageView::create({98, 12, 18, 18});
    arrow->setImage(ZDImage::imageNamed("icon_arrowdown"));
    auto label = PostCard::makeLabel({120, 14, 150, 14}, 14, 0x333333);
    label->setText("查看更多评论");
    loadMoreButton->addSubview(arrow);
    loadMoreButton->addSubview(label);
    footerView->addSubview(loadMoreButton);
    tableView->setTableFooterView(footerView);
}

void PostDetailController::initBottomView() {
    const double height = view()->bounds().height();
    bottomView = ui::View::create({0, height - kDetailNavigationBarHeight, 320, 42});
    bottomView->setBackgroundColor(colorWithHexValue(0xFBFBFB));
    auto background = ui::ImageView::create({5, 5, 310, 32});
    if (auto picture = ZDImage::imageNamed("input_bg")) background->setImage(picture->stretchable(10, 10));
    bottomView->addSubview(background);
    commentField = ui::TextField::create({14, 5, 292, 32});
    commentField->setBackgroundColor(ui::Color::clear());
    commentField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    commentField->setBorderStyle(ui::TextBorderStyle::None);
    commentField->setLeftViewMode(ui::TextFieldViewMode::Always);
    commentField->setPlaceholder("添加评论...");
    commentField->setTextColor(colorWithHexValue(0x888888));
    commentField->setFont(ui::Font::systemFont(14));
    commentField->contentVerticalAlignment = ui::ControlContentVerticalAlignment::Center;
    commentField->returnKeyType = ui::ReturnKeyType::Send;
    commentField->autocorrectionType = ui::TextAutocorrectionType::No;
    commentField->enablesReturnKeyAutomatically = true;
    commentField->setDelegate(self());
    bottomView->addSubview(commentField);
    view()->addSubview(bottomView);
}

void PostDetailController::setLoveIconStates(bool liked) {
    if (love.button) PostCard::showLove(love, liked, albumData ? albumData->loveNums : 0);
}

// --- actions --------------------------------------------------------------------------------

void PostDetailController::openPostAction() {
    const int64_t brandSiteId = albumData ? albumData->brandSiteId : 0;
    const int64_t albumSetId = albumData ? albumData->albumSetId : 0;
    auto publish = PostActionViewController::create(brandSiteId, albumSetId, shopId);
    if (auto list = extViewController.lock()) publish->extViewController = list;
    if (auto navigation = navigationController()) navigation->pushViewController(publish, true);
}

void PostDetailController::showLoginBox(int tag) {
    portableLogin = ZDPortableLogin::create();
    portableLogin->infoTag = tag;
    portableLogin->delegate = self();
    loginInput = true;
    portableLogin->showLoginBox();
}

void PostDetailController::loveButtonPress() {
    if (!albumData) return;
    if (!ZAPI::isLoggedIn()) return showLoginBox(kLoveLoginTag);
    if (!albumData->isLoved) reqLoveAlbum();
}

void PostDetailController::reqLoveAlbum() {
    if (!albumData) return;
    auto request = ZOZELoveAlbum::create();
    request->albumId = albumData->albumId;
    request->albumSetId = std::to_string(albumData->albumSetId);
    request->brandSiteId = std::to_string(albumData->brandSiteId);
    request->targetUserNick = albumData->userNick;
    request->setDelegate(self());
    onReply(*request, self(), [](PostDetailController& s, ZOZELoveAlbum& r) {
        const int32_t result = r.buildList();
        if (result == 1 && s.albumData) {
            ++s.albumData->loveNums;
            s.setLoveIconStates(true);
        } else {
            s.setLoveIconStates(result == PostListCell::kAlreadyLoved);
        }
    });
    request->sendRequest();
}

void PostDetailController::commitComment() {
    if (!ZAPI::isLoggedIn()) return showLoginBox(kCommentLoginTag);
    if (!albumData || !commentField) return;
    const std::string text = commentField->text();
    auto request = ZOZECommitComment::create();
    request->albumId = albumData->albumId;
    request->albumSetId = std::to_string(albumData->albumSetId);
    request->brandSiteId = std::to_string(albumData->brandSiteId);
    request->targetUserNick = albumData->userNick;
    request->comment = text;
    request->setDelegate(self());
    // A comment the service refuses in its reply is not sent.
    onReply(*request, self(), [text](PostDetailController& s, ZOZECommitComment& r) {
        if (r.buildList())
            s.requestCommentSuc(text);
        else
            s.requestCommentFail();
    });
    onReply(*request, self(), [](PostDetailController& s, ZOZECommitComment&) { s.requestCommentFail(); }, true);
    request->sendRequest();
}

void PostDetailController::requestCommentSuc(const std::string& text) {
    ZDTipsManager::sharedManager()->postSuccess("发送成功");
    rows.insert(rows.begin(), CommentData{text, ZAPI::userNick(), "刚刚"});
    ++cCount;
    showCommentCount();
    ++totalNum;
    moreComments = true;
    tableView->reloadData();
    if (commentField) commentField->setText("");
}

void PostDetailController::requestCommentFail() { ZDTipsManager::sharedManager()->postError("发送失败,请重试"); }

void PostDetailController::shareButtonPress() {
    if (commentField) commentField->resignFirstResponder();
    shareSheet = ui::ActionSheet::create("", self(), base::Bundle::localizedString("common_cancel"), std::nullopt,
                                         {base::Bundle::localizedString("detail_share_sina")});
    shareSheet->showInView(view());
}

void PostDetailController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
    if (buttonIndex != 0) return;
    if (!ZAPI::isLoggedIn()) return showLoginBox(kShareLoginTag);
    if (picController) requestGetItemTinyLinkEX(0);
}

void PostDetailController::requestGetItemTinyLinkEX(int kind) {
    if (kind != 0) return;
    auto request = ZOZEGetTinyUrlRequestEx::create();
    request->url = albumData ? albumData->detailUrl : std::string();
    request->setDelegate(self());
    onReply(*request, self(), [](PostDetailController& s, ZOZEGetTinyUrlRequestEx& r) {
        auto weibo = SinaWeibo::shareInstance();
        weibo->weiboDel = s.self();
        std::shared_ptr<ui::Image> image;
        if (s.picController && !s.picController->getShowImages().empty()) image = s.picController->getShowImage();
        weibo->publishWeibo(postShareText(s.shopName, r.getTinyUrl().value_or("")), image, 0, "");
    });
    onReply(*request, self(), [](PostDetailController&, ZOZEGetTinyUrlRequestEx& r) {
        auto error = r.responseError();
        ZDTipsManager::sharedManager()->postError(error ? error->errorString().value_or("") : std::string());
    }, true);
    request->sendRequest();
}

void PostDetailController::itemPicturePressed() {
    if (!albumData || !picController) return;
    const int shown = picController->getShowIndex();
    const int count = static_cast<int>(albumData->photoUrlList.size());
    photoCtrl = ZDPhotoViewController::create(albumData->photoUrlList,
                                              shown < 0 || shown > count ? 0u : static_cast<uint32_t>(shown));
    photoCtrl->presentEmersionByDelegate(self());
    UserTrackManagerV2::ctrlClicked("Button-ItemPicture", UTPage(*this));
}

std::optional<std::shared_ptr<ui::Image>> PostDetailController::photoViewControllerDelegateAnimateImage(
    ZDPhotoViewController&) {
    if (!picController || showImageIndex < 0 || showImageIndex >= static_cast<int>(picController->imageUrls.size()))
        return std::shared_ptr<ui::Image>();
    return ZDURLCache::sharedCache()->imageWithUrl(picController->imageUrls[static_cast<size_t>(showImageIndex)]);
}

// --- login box ------------------------------------------------------------------------------

void PostDetailController::zdPortableLoginSuccess(ZDPortableLogin& box) {
    loginInput = false;
    if (box.infoTag == kLoveLoginTag)
        reqLoveAlbum();
    else if (box.infoTag == kShareLoginTag) {
        if (picController) requestGetItemTinyLinkEX(0);
    } else
        commitComment();
}

void PostDetailController::zdPortableLoginCancelled(ZDPortableLogin&) {
    loginInput = false;
    ZDTipsManager::sharedManager()->postError("登录失败,请重试");
}

// --- keyboard -------------------------------------------------------------------------------

// Moves the view `y` points from where it rests (0 puts it back).
void PostDetailController::moveView(double y) {
    auto frame = view()->frame();
    if (!moved_) restingY_ = frame.origin.y;
    moved_ = y != 0;
    const double target = restingY_ + y;
    std::weak_ptr<PostDetailController> weak = self();
    ui::View::animateWithDuration(0.3, [weak, target, frame] {
        if (auto screen = weak.lock()) screen->view()->setFrame({frame.origin.x, target, frame.width(), frame.height()});
    });
}

void PostDetailController::keyboardWillShow(const base::Notification& notification) {
    if (loginInput || base::Device::current().idiom != base::UserInterfaceIdiom::Phone) return;
    const auto keyboard = ui::keyboardFrameFromUserInfo(notification.userInfo);
    const double height = view()->frame().height();
    moveView(-std::trunc(height - keyboard.origin.y + 64));
    showInput = true;
}

void PostDetailController::textFieldDidBeginEditing(ui::TextField& field) {
    const double d = std::trunc((field.frame().origin.y + 422) - (view()->frame().height() - 240));
    if (d >= 1) moveView(-d);
}

void PostDetailController::textFieldDidEndEditing(ui::TextField& field) {
    field.resignFirstResponder();
    if (showInput) {
        moveView(0);
        showInput = false;
    }
}

std::optional<bool> PostDetailController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    commitComment();
    moveView(0);
    return true;
}
