#include "UI/Chat/RidoIMController.h"

#include <algorithm>
#include <utility>

#include "Assist/NSStringEX.h"
#include "Assist/NSURLEX.h"
#include "Assist/UIImageEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDDetail.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/PNMessageKit.h"
#include "UI/Chat/OruRidoLight.h"
#include "UI/Chat/RidoIMListController.h"
#include "UI/Chat/RidoIMSeperatorCell.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Kit/EmoticonFactory.h"
#include "UI/Kit/NSDateEX.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Scan/URLInterceptor.h"
#include "UI/Shop/ShopController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/AppSettings.h"
#include "base/Bundle.h"
#include "base/Closure.h"
#include "base/DispatchQueue.h"
#include "base/Json.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/Pasteboard.h"
#include "base/UserDefaults.h"
#include "net/HttpRequest.h"
#include "store/Predicate.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/MenuController.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"

namespace rido_im_chat {

constexpr char kSessionCache[] = "PZSessionList";
constexpr char kMessageCache[] = "PZChatMsgCache";
constexpr char kItemShowCellId[] = "ItemCellId";
constexpr char kSeperatorCellId[] = "SeperatorCellId";
constexpr char kAvatarDefaultsKey[] = "_kZDUSERAVATAR_";
constexpr char kChatBackground[] = "darev_bg_dodered_chatbg.png";
constexpr double kBarHeight = 44;
constexpr double kDefaultImageSide = 60;
constexpr double kLookupSeconds = 2;

// What a download was started for: the item card's picture, an avatar (its address), a row.
struct ItemCardPicture {};
struct AvatarPicture {
    std::string url;
};
struct RowMedia {
    std::weak_ptr<RidoIMBaseData> row;
};

std::shared_ptr<ui::Image> chatImageOf(const ZDCacheObject& object) {
    if (object.isImage()) return object.image();
    if (object.isData() && object.data()) return ui::Image::withData(*object.data());
    return nullptr;
}

bool startsWithHttp(const std::string& text) { return text.rfind("http", 0) == 0; }

std::string signature() { return base::Bundle::localizedString("PZ_MSG_SUFFIX"); }

// The stored text without the line break and signature it was sent with.
std::string withoutSignature(const std::string& content) {
    const std::string tail = "\n" + signature();
    if (content.size() >= tail.size() && content.compare(content.size() - tail.size(), tail.size(), tail) == 0)
        return content.substr(0, content.size() - tail.size());
    return content;
}

std::string itemHost() {
    return base::jsonString(base::AppSettings::value("urlInterceptor"), "detailHost");
}

}  // namespace rido_im_chat

using namespace rido_im_chat;

// --- opening ------------------------------------------------------------------------------------

std::shared_ptr<RidoIMController> RidoIMController::initWithSellerName(const std::string& nick) {
    auto controller = create();
    controller->setSellerNick(nick);
    return controller;
}

std::shared_ptr<RidoIMController> RidoIMController::create() {
    auto controller = ZDViewController::create<RidoIMController>();
    controller->hidesBottomBarWhenPushed = true;
    // The list starts under the navigation bar, so its first row is not behind it.
    controller->edgesForExtendedLayout = ui::RectEdgeNone;
    return controller;
}

void RidoIMController::setSellerNick(const std::string& nick) {
    sellerName = nick;
    if (auto sub = getSubSellerNameByNick(nick)) sellerName = *sub;
    getCurrentSessionWithSessionId(std::string(kSellerSitePrefix) + sellerName);
    setUpParser(0x1B1B1B);
    loadUserImages();
}

std::shared_ptr<RidoIMController> RidoIMController::initWithSession(const std::shared_ptr<store::ManagedObject>& session) {
    auto controller = ZDViewController::create<RidoIMController>();
    controller->hidesBottomBarWhenPushed = true;
    controller->edgesForExtendedLayout = ui::RectEdgeNone;
    const std::string sessionId = session ? session->stringForKey("sessionId") : std::string();
    controller->sellerName = sessionId.size() > 8 ? sessionId.substr(8) : std::string();
    controller->currentSession_ = session;
    controller->setUpParser(0x1A1A1A);
    controller->loadUserImages();
    return controller;
}

std::shared_ptr<RidoIMController> RidoIMController::me() {
    return std::static_pointer_cast<RidoIMController>(sharedFromThis());
}

RidoIMController::~RidoIMController() { detachEverything(); }

void RidoIMController::detachEverything() {
    if (photoCtrl_) photoCtrl_->clearDelegate();
    if (inputView_) {
        inputView_->delegate.reset();
        inputView_->removeKeyboardNotification();
    }
    if (chatView_) {
        chatView_->setDataSource(nullptr);
        chatView_->setDelegate(nullptr);
    }
    if (varDownloader_) varDownloader_->delegate.reset();
    if (avatarDownloader_) avatarDownloader_->delegate.reset();
    tempImage_.reset();
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void RidoIMController::setUpParser(uint32_t colour) {
    parser_.color = ui::Color::hex(colour);
    parser_.strokeColor = ui::Color::hex(colour);
    parser_.fontSize = 14;
    parser_.delegate = EmoticonFactory::shareInstance();
}

std::optional<std::string> RidoIMController::getSubSellerNameByNick(const std::string& nick) {
    std::string own = ZAPI::userNick();
    if (own.rfind(kLightSitePrefix, 0) == 0) own = own.substr(8);
    if (own.empty() || nick.empty()) return std::nullopt;
    auto lookup = OruRidoLightRequest::initWithFromId(own, nick);
    if (!lookup || !lookup->request()) return std::nullopt;
    lookup->request()->timeOutSeconds = kLookupSeconds;
    const OruRidoLightResponse reply(lookup->startSynchronousRequest());
    return reply.realSellerNick(nick);
}

void RidoIMController::getCurrentSessionWithSessionId(const std::string& sessionId) {
    currentSession_.reset();
    // Without a messenger user there is no store to look in, nor to create a session in.
    if (!messenger::PNDataKit::hasAnybodyLogined()) return;
    auto context = messenger::PNDataKit::pnManagedObjectContext();
    if (!context) return;
    auto request = store::FetchRequest::fetchRequestWithEntityName(messenger::kSessionEntity);
    request.predicate = store::Predicate::predicateWithFormat("sessionId == %@", {sessionId});
    request.sortDescriptors = {{"latestTime", false}};
    request.fetchBatchSize = 1;
    store::FetchedResultsController::deleteCacheWithName(kSessionCache);
    auto fetch = store::FetchedResultsController::create(request, context, "", kSessionCache);
    if (fetch->performFetch() && !fetch->fetchedObjects().empty()) {
        currentSession_ = fetch->fetchedObjects().front();
        return;
    }
    currentSession_ = messenger::PNDataKit::insertDoderedSession(0, sessionId, sellerName, true);
}

void RidoIMController::loadUserImages() {
    avatarDownloader_ = VariableOrderDownloader::create(2);
    avatarDownloader_->delegate = std::static_pointer_cast<void>(me());
    avatarDownloader_->downloadCache = ZDURLCache::lastmodifyCache();
    std::weak_ptr<RidoIMController> weak = me();
    avatarDownloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& info) {
        if (auto self = weak.lock()) self->loadImageFinished(object, info);
    };
    auto members = currentSession_ ? currentSession_->objectsForKey("members")
                                   : std::vector<std::shared_ptr<store::ManagedObject>>{};
    auto peer = members.empty() ? nullptr : members.front();
    const std::string avatar = peer ? peer->stringForKey("avatar") : std::string();
    if (!avatar.empty()) {
        objectImageUrl_ = avatar;
        startAvatarDownload(avatar);
    } else if (currentSession_) {
        // The stored person has no avatar yet: the profile service names it.
        profileRequest_ = messenger::PNHttpKit::pnHttpInterfaceRequest(
            "GetDoderedUsersProfileDataRequest", std::static_pointer_cast<messenger::DataRequestDelegate>(me()),
            base::Json{{"uids", std::string(kSellerSitePrefix) + sellerName}});
    }
    myImageUrl_ = base::UserDefaults::standard()
                      ->stringForKey(ZAPI::userNick() + "_" + kAvatarDefaultsKey)
                      .value_or("");
    if (!myImageUrl_.empty()) startAvatarDownload(myImageUrl_);
}

void RidoIMController::startAvatarDownload(const std::string& url) {
    if (url.empty() || !avatarDownloader_ || cachedImage(url)) return;
    const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(url);
    if (!escaped) return;
    avatarDownloader_->addTask(*escaped);
    avatarDownloader_->startTaskAtIndex(avatarDownloader_->count() - 1, AvatarPicture{url});
}

void RidoIMController::requestDidFinishLoad(messenger::QELBaseDataRequest& request) {
    handleProfileReply(request.resultString());
}

void RidoIMController::handleProfileReply(const std::string& resultString) {
    if (resultString.empty()) return;
    const auto reply = base::parseJson(resultString);
    if (!reply || !reply->is_object()) return;
    const auto code = reply->find("code");
    const bool ok = code != reply->end() &&
                    ((code->is_number_integer() && code->get<int64_t>() == 200) ||
                     (code->is_string() && code->get<std::string>() == "200"));
    if (!ok || !reply->contains("data") || !(*reply)["data"].is_object()) return;
    const auto& users = (*reply)["data"].contains("users") ? (*reply)["data"]["users"] : base::Json();
    if (!users.is_array() || users.empty() || !users[0].is_object()) return;
    const std::string avatar = base::jsonString(users[0], "avatar");
    if (avatar.empty()) return;
    objectImageUrl_ = avatar;
    startAvatarDownload(avatar);
    auto members = currentSession_ ? currentSession_->objectsForKey("members")
                                   : std::vector<std::shared_ptr<store::ManagedObject>>{};
    if (!members.empty() && members.front()) {
        members.front()->setValueForKey("avatar", avatar);
        needSaveCoreData_ = true;
    }
}

// --- the screen -----------------------------------------------------------------------------------

void RidoIMController::loadView() {
    const ui::Rect bounds = ui::Screen::mainScreen()->bounds();
    auto root = ui::View::create({0, 0, bounds.width(), bounds.height()});
    root->setBackgroundColor(ui::Color::hex(0xEDEDED));
    if (auto background = ZDImage::imageNamed(kChatBackground)) root->layer()->setContents(background);
    setView(root);
    const double height = root->bounds().height();
    chatView_ = ui::TableView::create({0, 0, bounds.width(), height - kBarHeight}, ui::TableViewStyle::Plain);
    chatView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    chatView_->setDataSource(me());
    chatView_->setDelegate(me());
    chatView_->setBackgroundColor(ui::Color::clear());
    chatView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    root->addSubview(chatView_);
    inputView_ = RidoIMInputView::create({0, height - kBarHeight, bounds.width(), kBarHeight});
    inputView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin;
    inputView_->delegate = std::static_pointer_cast<RidoIMInputViewDelegate>(me());
    inputView_->attachParentView(root);
    if (!varDownloader_) {
        varDownloader_ = VariableOrderDownloader::create(20);
        varDownloader_->delegate = std::static_pointer_cast<void>(me());
        varDownloader_->downloadCache = ZDURLCache::permanenceCache();
        std::weak_ptr<RidoIMController> weak = me();
        varDownloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& info) {
            if (auto self = weak.lock()) self->loadImageFinished(object, info);
        };
    }
}

void RidoIMController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    const bool system = !currentSession_ ||
                        currentSession_->stringForKey("sessionId").find("SystemSession") != std::string::npos;
    setTitle(system && currentSession_ ? std::string(kSystemSessionTitle) : sellerName);
    attachImageUrls_.clear();
    attachImagePreviewUrls_.clear();
    showImageIndex_ = 0;
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<RidoIMController> weak = me();
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("detail_enger_shop"), theme.imgNavCommonBtnNormal, theme.imgNavCommonBtnDown,
        "", "", me(), [weak] {
            if (auto self = weak.lock()) self->clickEnterShop();
        }));
    urlInterceptor_ = URLInterceptor::create();
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(me(), ZDZividorForceLogoutNotification, nullptr,
                       base::bindWeak(weak, [](RidoIMController& self, const base::Notification&) { self.onForceLogout(); }));
    center.addObserver(me(), ZDZividorDataContextInvalidNotication, nullptr,
                       base::bindWeak(weak, [](RidoIMController& self, const base::Notification&) {
                           self.zividorDataContextInvalid();
                       }));
    center.addObserver(me(), ZDZividorLoginSuccessNotification, nullptr,
                       base::bindWeak(weak, [](RidoIMController& self, const base::Notification&) {
                           self.zividorLoginSuccess();
                       }));
    // The first rows: the live query and the rows it holds, with the item card below them.
    if (messenger::PNDataKit::hasAnybodyLogined()) fetchedResultsController();
    chatView_->reloadData();
}

void RidoIMController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    if (inputView_) inputView_->addKeyboardNotification();
}

void RidoIMController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (currentSession_) messenger::PNDataKit::setCurrentSessionInfo(currentSession_);
    if (!navigationItem()->leftBarButtonItem()) {
        const ThemeLib& theme = ZDNavigationBar::themeLib();
        std::weak_ptr<RidoIMController> weak = me();
        navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
            base::Bundle::localizedString("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown, me(),
            [weak] {
                if (auto self = weak.lock()) self->actionBack();
            }));
    }
    scrollToBottom();
}

void RidoIMController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    if (needSaveCoreData_) {
        messenger::PNDataKit::pnSaveCoreData();
        needSaveCoreData_ = false;
    }
    ZDAudioManager::sharedInstance()->clear();
    messenger::PNDataKit::setCurrentSessionInfo(nullptr);
    if (inputView_) inputView_->removeKeyboardNotification();
}

unsigned RidoIMController::supportedInterfaceOrientations() const { return ui::InterfaceOrientationMaskPortrait; }

void RidoIMController::setShowItemInfo(std::shared_ptr<ZDDetail> item) { showItemInfo_ = std::move(item); }

void RidoIMController::scrollToBottom() {
    if (!chatView_) return;
    const int rows = tableViewNumberOfRowsInSection(*chatView_, 0);
    if (rows > 0) chatView_->scrollToRowAtIndexPath({0, rows - 1}, ui::TableViewScrollPosition::Bottom, false);
}

// --- room for the keyboard and the boards ---------------------------------------------------------

void RidoIMController::inputViewWillExpand(RidoIMInputView& bar, double height) {
    ui::Rect frame = chatView_->frame();
    frame.size.height = view()->bounds().height() - bar.frame().size.height - height;
    chatView_->setFrame(frame);
    scrollToBottom();
}

void RidoIMController::inputViewWillUnexpand(RidoIMInputView&, double top) {
    ui::Rect frame = chatView_->frame();
    frame.size.height = top;
    chatView_->setFrame(frame);
}

void RidoIMController::inputViewWillChangeHeight(RidoIMInputView&, double difference) {
    ui::Rect frame = chatView_->frame();
    frame.size.height += difference;
    chatView_->setFrame(frame);
}

// --- the live query and the rows ------------------------------------------------------------------

bool RidoIMController::initFetchController() {
    if (!currentSession_) return false;
    auto context = messenger::PNDataKit::pnManagedObjectContext();
    if (!context) return false;
    auto request = store::FetchRequest::fetchRequestWithEntityName(messenger::kMessageEntity);
    request.sortDescriptors = {{"index", false}};
    request.predicate = store::Predicate::predicateWithFormat(
        "session.sessionId == %@ AND type <= %d", {currentSession_->stringForKey("sessionId"), kMaxListedType});
    request.fetchLimit = kPageSize;
    store::FetchedResultsController::deleteCacheWithName(kMessageCache);
    auto fetch = store::FetchedResultsController::create(request, context, "", kMessageCache);
    if (!fetch->performFetch()) return false;
    fetch->delegate = std::static_pointer_cast<store::FetchedResultsControllerDelegate>(me());
    fetchedResultsController_ = fetch;
    return true;
}

std::shared_ptr<store::FetchedResultsController> RidoIMController::fetchedResultsController() {
    if (fetchedResultsController_) return fetchedResultsController_;
    if (!initFetchController()) {
        // No messages to show, but the card of the item the shopper came from still shows.
        if (showItemInfo_ && messenger::PNDataKit::hasAnybodyLogined() && chatLog_.empty())
            chatLog_.push_back({nullptr, std::nullopt, showItemInfo_});
        currentRowCount_ = static_cast<int>(chatLog_.size());
        return nullptr;
    }
    hasMore_ = fetchedResultsController_->fetchedObjects().size() == static_cast<size_t>(kPageSize);
    initChatData();
    return fetchedResultsController_;
}

void RidoIMController::noteMessageTime(base::Date time) {
    if (!newestTime_ || time > *newestTime_) newestTime_ = time;
    if (!oldestTime_ || time < *oldestTime_) oldestTime_ = time;
}

void RidoIMController::initChatData() {
    const auto objects = fetchedResultsController_->fetchedObjects();
    bool first = true;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const auto& message = *it;
        auto label = addSeperator(message);
        auto row = addChatData(message);
        if (row && label) row->time = label;
        noteMessageTime(message->valueForKey("time").toDate());
        if (first) {
            oldestIndex_ = static_cast<int>(message->integerForKey("index"));
            first = false;
        }
    }
    if (showItemInfo_) {
        chatLog_.push_back({nullptr, std::nullopt, showItemInfo_});
        if (showItemInfo_->item && !showItemInfo_->item->images.empty() &&
            !cachedImage(showItemInfo_->item->images.front())) {
            varDownloader_->addTask(showItemInfo_->item->images.front());
            varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, ItemCardPicture{});
        }
    }
    currentRowCount_ = static_cast<int>(chatLog_.size());
}

std::shared_ptr<ui::Image> RidoIMController::cachedImage(const std::string& url) const {
    if (url.empty()) return nullptr;
    return ZDURLCache::sharedCache()->imageWithUrl(url);
}

std::shared_ptr<RidoIMBaseData> RidoIMController::createMessageData(const std::shared_ptr<store::ManagedObject>& message) {
    if (!message) return nullptr;
    const int type = static_cast<int>(message->integerForKey("type"));
    const bool outgoing = message->boolForKey("isOutgoing");
    const int status = static_cast<int>(message->integerForKey("status"));
    const std::string content = message->stringForKey("content");
    std::shared_ptr<RidoIMBaseData> made;
    switch (type) {
    case 0:
    case 11: {
        auto row = std::make_shared<RidoIMMessageData>();
        row->text = parser_.attrStringFromString(withoutSignature(content));
        row->images = parser_.images;
        const ui::Size size = ui::TextLayout(row->text, {kTextWidth}).size();
        row->textSize = {static_cast<double>(static_cast<int>(size.width + 1)),
                         static_cast<double>(static_cast<int>(size.height + 1))};
        row->originalText = content;
        made = row;
        break;
    }
    case 1:
    case 4: {
        const auto preview = message->valueForKey("imagePreviewURL");
        if (preview.isNull()) return nullptr;
        const std::string previewUrl = preview.toString();
        auto row = std::make_shared<RidoIMImageData>();
        if (startsWithHttp(previewUrl)) {
            if (auto image = cachedImage(previewUrl)) {
                row->setImageSize(image->size());
            } else {
                varDownloader_->addTask(previewUrl);
                varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, RowMedia{row});
            }
            row->imgUrl = previewUrl;
            row->originalUrl = content;
        } else if (auto image = cachedImage(previewUrl)) {
            // A picture being sent: its local preview, the kit's copy of the picture.
            row->setImageSize(image->size());
            row->imgUrl = previewUrl;
        } else if (tempImage_) {
            row->setImageSize(tempImage_->size());
            row->imgUrl = previewUrl;
            // The picture is captured here, so a next picture set meanwhile is not taken.
            auto picture = std::exchange(tempImage_, nullptr);
            std::weak_ptr<RidoIMController> weak = me();
            std::weak_ptr<RidoIMBaseData> weakRow = row;
            base::DispatchQueue::global()->async([weak, weakRow, picture, previewUrl] {
                auto scaled = normalizeImage(picture);
                base::dispatchMain([weak, weakRow, scaled, previewUrl] {
                    ZDURLCache::sharedCache()->addUrl(previewUrl, ZDCacheObject(scaled));
                    auto self = weak.lock();
                    auto shown = weakRow.lock();
                    if (!self || !shown || !self->chatView_) return;
                    for (size_t i = 0; i < self->chatLog_.size(); ++i)
                        if (self->chatLog_[i].data == shown && static_cast<int>(i) < self->currentRowCount_)
                            self->chatView_->reloadRowsAtIndexPaths({{0, static_cast<int>(i)}},
                                                                    ui::TableViewRowAnimation::None);
                });
            });
        }
        made = row;
        break;
    }
    case 2: {
        auto row = std::make_shared<RidoIMAudioData>();
        row->duration = static_cast<int>(message->integerForKey("duration"));
        row->key = content;
        row->played = message->integerForKey("audioPlayStatus") == kAudioPlayed;
        if (startsWithHttp(content)) {
            varDownloader_->addTask(content);
            varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, RowMedia{row});
        }
        made = row;
        break;
    }
    case 6: {
        auto row = std::make_shared<RidoIMImageData>();
        row->imgWidth = row->imgHeight = kDefaultImageSide;
        row->originalUrl = content;
        row->messageId = message->objectID();
        row->index = message->integerForKey("index");
        return row;  // drawn as received, without a state
    }
    case 8: {
        auto row = std::make_shared<RidoIMLocationData>();
        auto location = message->objectForKey("location");
        row->name = location ? location->stringForKey("name") : std::string();
        made = row;
        break;
    }
    default:
        return nullptr;
    }
    made->isSend = outgoing;
    made->status = status;
    made->messageId = message->objectID();
    made->index = message->integerForKey("index");
    return made;
}

std::shared_ptr<RidoIMBaseData> RidoIMController::addChatData(const std::shared_ptr<store::ManagedObject>& message) {
    auto row = createMessageData(message);
    if (!row) return nullptr;
    chatLog_.push_back({row, std::nullopt, nullptr});
    if (auto picture = std::dynamic_pointer_cast<RidoIMImageData>(row);
        picture && !message->valueForKey("imagePreviewURL").isNull() && picture->imgUrl) {
        attachImageUrls_.push_back(message->stringForKey("content"));
        attachImagePreviewUrls_.push_back(*picture->imgUrl);
        picture->imgIndex = static_cast<int>(attachImageUrls_.size()) - 1;
    }
    return row;
}

std::shared_ptr<RidoIMBaseData> RidoIMController::insertChatData(const std::shared_ptr<store::ManagedObject>& message) {
    auto row = createMessageData(message);
    if (row) chatLog_.insert(chatLog_.begin(), {row, std::nullopt, nullptr});
    return row;
}

std::optional<std::string> RidoIMController::addSeperator(const std::shared_ptr<store::ManagedObject>& message) {
    const base::Date time = message->valueForKey("time").toDate();
    const bool otherDay = !NSDateEX::isSameDayWith(time, base::Date::now());
    const auto& formatter = otherDay ? formatterDay_ : formatterHour_;
    if (!newestTime_ || time.timeIntervalSince1970() - newestTime_->timeIntervalSince1970() > kTimeLabelGap)
        return formatter.format(time);
    if (oldestTime_ && oldestTime_->timeIntervalSince1970() - time.timeIntervalSince1970() > kTimeLabelGap)
        return formatter.format(*oldestTime_);
    return std::nullopt;
}

std::shared_ptr<ui::Image> RidoIMController::normalizeImage(const std::shared_ptr<ui::Image>& image) {
    if (!image || image->size().width <= kTextWidth) return image;
    return UIImageEX::scaleToSize(image, RidoIMImageData::normalizeImageSize(image->size()));
}

std::optional<size_t> RidoIMController::rowOfMessage(const store::ManagedObjectID& messageId) const {
    if (!messageId.isValid()) return std::nullopt;
    for (size_t i = 0; i < chatLog_.size(); ++i)
        if (chatLog_[i].data && chatLog_[i].data->messageId == messageId) return i;
    return std::nullopt;
}

std::optional<size_t> RidoIMController::rowOfCell(const ui::TableViewCell& cell) const {
    if (!chatView_) return std::nullopt;
    for (int i = 0; i < currentRowCount_ && static_cast<size_t>(i) < chatLog_.size(); ++i)
        if (chatView_->cellForRowAtIndexPath({0, i}).get() == &cell) return static_cast<size_t>(i);
    return std::nullopt;
}

void RidoIMController::rebuildImageLists() {
    attachImageUrls_.clear();
    attachImagePreviewUrls_.clear();
    for (const auto& entry : chatLog_) {
        auto picture = std::dynamic_pointer_cast<RidoIMImageData>(entry.data);
        if (!picture || picture->originalUrl.empty() || !picture->imgUrl || picture->imgUrl->empty()) continue;
        attachImageUrls_.push_back(picture->originalUrl);
        attachImagePreviewUrls_.push_back(*picture->imgUrl);
        picture->imgIndex = static_cast<int>(attachImageUrls_.size()) - 1;
    }
}

void RidoIMController::loadOldMessages() {
    if (!currentSession_) return;
    auto context = messenger::PNDataKit::pnManagedObjectContext();
    if (!context) return;
    auto request = store::FetchRequest::fetchRequestWithEntityName(messenger::kMessageEntity);
    request.sortDescriptors = {{"index", false}};
    request.predicate = store::Predicate::predicateWithFormat(
        "session.sessionId == %@ AND index < %d AND type <= %d",
        {currentSession_->stringForKey("sessionId"), oldestIndex_, kMaxListedType});
    request.fetchLimit = kPageSize;
    const auto found = context->executeFetchRequest(request);
    const auto messages = found.value_or(std::vector<std::shared_ptr<store::ManagedObject>>{});
    if (!messages.empty() && !chatLog_.empty() && chatLog_.front().data) chatLog_.front().data->time.reset();
    for (const auto& message : messages) {
        auto label = addSeperator(message);
        auto row = insertChatData(message);
        if (row && label && chatLog_.size() > 1 && chatLog_[1].data) chatLog_[1].data->time = label;
        const base::Date time = message->valueForKey("time").toDate();
        if (!oldestTime_ || time < *oldestTime_) oldestTime_ = time;
        oldestIndex_ = std::min(oldestIndex_, static_cast<int>(message->integerForKey("index")));
    }
    if (!messages.empty()) rebuildImageLists();
    hasMore_ = messages.size() == static_cast<size_t>(kPageSize);
}

// --- table ------------------------------------------------------------------------------------

int RidoIMController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    // No messenger user: no rows, not even the card. Otherwise the rows held, never more.
    if (!messenger::PNDataKit::hasAnybodyLogined()) return 0;
    return static_cast<int>(chatLog_.size());
}

std::shared_ptr<ui::TableViewCell> RidoIMController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& path) {
    if (path.row < 0 || static_cast<size_t>(path.row) >= chatLog_.size())
        return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "emptyChatRow");
    const ChatRow& entry = chatLog_[static_cast<size_t>(path.row)];
    if (entry.item) {
        auto cell = std::dynamic_pointer_cast<RidoIMItemShowCell>(table.dequeueReusableCellWithIdentifier(kItemShowCellId));
        if (!cell) {
            cell = RidoIMItemShowCell::create(kItemShowCellId);
            cell->delegate = std::static_pointer_cast<RidoIMItemShowCellDelegate>(me());
            if (entry.item->item) cell->descLabel()->setText(entry.item->item->title);
            cell->priceLabel()->setText(base::Bundle::localizedString("common_coin_type") +
                                        entry.item->getDefaultPromotionPrice().value_or(""));
        }
        const auto& images = entry.item->item ? entry.item->item->images : std::vector<std::string>{};
        cell->itemImageView()->setImage(images.empty() ? nullptr : cachedImage(images.front()));
        return cell;
    }
    if (entry.data) {
        const std::string reuse = entry.data->reuseId();
        auto cell = std::dynamic_pointer_cast<RidoIMBaseCell>(table.dequeueReusableCellWithIdentifier(reuse));
        if (!cell) {
            if (reuse == RidoIMMessageData::typeId()) cell = RidoIMMessageCell::create();
            else if (reuse == RidoIMImageData::typeId()) cell = RidoIMImageCell::create();
            else if (reuse == RidoIMAudioData::typeId()) cell = RidoIMAudioCell::create();
            else cell = RidoIMLocationCell::create();
            cell->delegate = std::static_pointer_cast<RidoIMMessageCellDelegate>(me());
        }
        cell->configCell(*entry.data);
        cell->avatarView()->setImage(cachedImage(entry.data->isSend ? myImageUrl_ : objectImageUrl_));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<RidoIMSeperatorCell>(table.dequeueReusableCellWithIdentifier(kSeperatorCellId));
    if (!cell) cell = RidoIMSeperatorCell::create(kSeperatorCellId);
    cell->configCell(entry.separator.value_or(""));
    return cell;
}

std::optional<double> RidoIMController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (path.row < 0 || static_cast<size_t>(path.row) >= chatLog_.size()) return 0.0;
    const ChatRow& entry = chatLog_[static_cast<size_t>(path.row)];
    if (entry.data) return entry.data->cellHeight() + kRowSpacing;
    if (entry.item) return kItemCardHeight;
    if (entry.separator) return kSeparatorHeight;
    return 0.0;
}

void RidoIMController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    hidingInputView_ = true;
    if (inputView_) inputView_->tryDeactive();
}

// --- paging back --------------------------------------------------------------------------------

void RidoIMController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
    scrollStartDraggingOffset_ = scrollView.contentOffset();
}

void RidoIMController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView != chatView_.get()) return;
    const double y = scrollView.contentOffset().y;
    if (scrollView.isDragging() && y < scrollStartDraggingOffset_.y && !hidingInputView_) {
        hidingInputView_ = true;
        if (inputView_) inputView_->tryDeactive();
    }
    if (y < 0 && !isLoadingOld_ && hasMore_ && !chatLog_.empty()) {
        isLoadingOld_ = true;
        isReadyLoadOld_ = true;
        addLoadingFlag();
    }
}

void RidoIMController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
    hidingInputView_ = false;
    // A drag that ends without a fling never decelerates: the page is loaded now.
    if (!willDecelerate) scrollViewDidEndDecelerating(scrollView);
}

void RidoIMController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (&scrollView != chatView_.get() || !isReadyLoadOld_) return;
    isReadyLoadOld_ = false;
    const double h0 = chatView_->contentSize().height;
    const double y0 = chatView_->contentOffset().y;
    loadOldMessages();
    isLoadingOld_ = false;
    removeLoadingFlag();
    if (!hasMore_) chatLog_.insert(chatLog_.begin(), {nullptr, base::Bundle::localizedString("PZ_Nomore_Message"), nullptr});
    currentRowCount_ = static_cast<int>(chatLog_.size());
    chatView_->reloadData();
    chatView_->layoutIfNeeded();
    chatView_->setContentOffset({chatView_->contentOffset().x, std::max(0.0, y0 + chatView_->contentSize().height - h0)});
}

void RidoIMController::addLoadingFlag() {
    auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    spinner->tag = kLoadingFlagTag;
    const ui::Size size = spinner->frame().size;
    auto header = ui::View::create({0, 0, 320, size.height});
    spinner->setFrame({(320 - size.width) / 2, 0, size.width, size.height});
    header->addSubview(spinner);
    spinner->startAnimating();
    chatView_->setTableHeaderView(header);
}

void RidoIMController::removeLoadingFlag() { chatView_->setTableHeaderView(nullptr); }

// --- live changes -------------------------------------------------------------------------------

void RidoIMController::controllerWillChangeContent(store::FetchedResultsController&) {
    if (!chatView_) return;
    chatView_->beginUpdates();
    updatesOpen_ = true;
}

void RidoIMController::controllerDidChangeSection(store::FetchedResultsController&, const store::FetchedResultsSectionInfo&,
                                                  size_t, store::FetchedResultsChangeType) {
    // One section always: the rows held are the table's, whatever the query's sections do.
}

void RidoIMController::controllerDidChangeObject(store::FetchedResultsController&,
                                                 const std::shared_ptr<store::ManagedObject>& object,
                                                 std::optional<ui::IndexPath>, store::FetchedResultsChangeType type,
                                                 std::optional<ui::IndexPath>) {
    if (!object || !chatView_) return;
    using Change = store::FetchedResultsChangeType;
    if (type == Change::Insert) {
        if (object->integerForKey("type") == 3 || rowOfMessage(object->objectID())) return;
        arrivals_.push_back(object);
        if (!updatesOpen_) showArrivals();  // a change reported outside an update
    } else if (type == Change::Update) {
        updateRow(object);
    }
    // Moves and deletes change nothing shown: rows are found by their message, not by place,
    // and a message leaving the ten newest keeps its row.
}

void RidoIMController::updateRow(const std::shared_ptr<store::ManagedObject>& message) {
    const auto found = rowOfMessage(message->objectID());
    if (!found || static_cast<int>(*found) >= currentRowCount_) return;
    const auto& row = chatLog_[*found].data;
    const int type = static_cast<int>(message->integerForKey("type"));
    const std::string content = message->stringForKey("content");
    row->status = static_cast<int>(message->integerForKey("status"));
    if (auto picture = std::dynamic_pointer_cast<RidoIMImageData>(row); picture && (type == 1 || type == 4)) {
        const auto preview = message->valueForKey("imagePreviewURL");
        if (!preview.isNull() && startsWithHttp(preview.toString()) && picture->originalUrl.empty()) {
            picture->imgUrl = preview.toString();
            picture->originalUrl = content;
            if (!cachedImage(*picture->imgUrl)) {
                varDownloader_->addTask(*picture->imgUrl);
                varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, RowMedia{row});
            }
            rebuildImageLists();
        }
    } else if (auto voice = std::dynamic_pointer_cast<RidoIMAudioData>(row); voice && type == 2) {
        // The uploaded voice file's address replaces the local key: it is fetched to be played.
        if (startsWithHttp(content) && voice->key != content) {
            voice->key = content;
            voice->dataReady = false;
            varDownloader_->addTask(content);
            varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, RowMedia{row});
        }
    }
    chatView_->reloadRowsAtIndexPaths({{0, static_cast<int>(*found)}}, ui::TableViewRowAnimation::None);
}

void RidoIMController::showArrivals() {
    auto arrivals = std::move(arrivals_);
    arrivals_.clear();
    std::stable_sort(arrivals.begin(), arrivals.end(), [](const auto& a, const auto& b) {
        return a->integerForKey("index") < b->integerForKey("index");
    });
    std::vector<std::shared_ptr<RidoIMBaseData>> shown;
    bool imagesMoved = false;
    for (const auto& object : arrivals) {
        if (rowOfMessage(object->objectID())) continue;
        auto label = addSeperator(object);
        auto row = createMessageData(object);
        if (!row) continue;
        row->time = label;
        // After the last row of a message stored before this one: past the item card, as
        // arrivals always were, but never below a message stored after it.
        size_t place = chatLog_.size();
        while (place > 0 && chatLog_[place - 1].data && chatLog_[place - 1].data->index > row->index) --place;
        const bool last = place == chatLog_.size();
        chatLog_.insert(chatLog_.begin() + static_cast<std::ptrdiff_t>(place), {row, std::nullopt, nullptr});
        shown.push_back(row);
        if (auto picture = std::dynamic_pointer_cast<RidoIMImageData>(row);
            picture && !object->valueForKey("imagePreviewURL").isNull() && picture->imgUrl) {
            if (last) {
                attachImageUrls_.push_back(object->stringForKey("content"));
                attachImagePreviewUrls_.push_back(*picture->imgUrl);
                picture->imgIndex = static_cast<int>(attachImageUrls_.size()) - 1;
            } else {
                imagesMoved = true;
            }
        }
        const base::Date time = object->valueForKey("time").toDate();
        if (!newestTime_ || time > *newestTime_) newestTime_ = time;
        if (!oldestTime_) oldestTime_ = time;
    }
    if (imagesMoved) rebuildImageLists();
    if (shown.empty() || !chatView_) return;
    // The table is told the new rows where they ended up.
    std::vector<ui::IndexPath> paths;
    for (size_t i = 0; i < chatLog_.size(); ++i)
        if (chatLog_[i].data && std::find(shown.begin(), shown.end(), chatLog_[i].data) != shown.end())
            paths.push_back({0, static_cast<int>(i)});
    currentRowCount_ = static_cast<int>(chatLog_.size());
    chatView_->insertRowsAtIndexPaths(paths, ui::TableViewRowAnimation::Fade);
}

void RidoIMController::controllerDidChangeContent(store::FetchedResultsController&) {
    if (!chatView_ || !updatesOpen_) return;
    showArrivals();
    updatesOpen_ = false;
    chatView_->endUpdates();
    scrollToBottom();
}

// --- downloads ----------------------------------------------------------------------------------

void RidoIMController::loadImageFinished(const ZDCacheObject& object, const std::any& info) {
    if (!chatView_) return;
    if (std::any_cast<ItemCardPicture>(&info)) {
        for (size_t i = 0; i < chatLog_.size() && static_cast<int>(i) < currentRowCount_; ++i)
            if (chatLog_[i].item && chatView_->cellForRowAtIndexPath({0, static_cast<int>(i)}))
                chatView_->reloadRowsAtIndexPaths({{0, static_cast<int>(i)}}, ui::TableViewRowAnimation::None);
        return;
    }
    if (const auto* media = std::any_cast<RowMedia>(&info)) {
        auto row = media->row.lock();
        if (!row) return;
        if (auto picture = std::dynamic_pointer_cast<RidoIMImageData>(row)) {
            // A downloaded preview is capped like a cached one, so the bubble stays on screen.
            if (auto image = chatImageOf(object)) picture->setImageSize(image->size());
            chatView_->reloadData();
        } else if (auto voice = std::dynamic_pointer_cast<RidoIMAudioData>(row)) {
            std::weak_ptr<RidoIMAudioData> weakVoice = voice;
            const std::string key = voice->key;
            ZDAudioManager::decodeAMRFileForURL(key, [weakVoice, key] {
                auto shown = weakVoice.lock();
                if (shown && shown->key == key && !ZDAudioManager::wavPathForURL(key).empty()) shown->dataReady = true;
            });
        }
        return;
    }
    chatView_->reloadData();  // an avatar
}

// --- sending ------------------------------------------------------------------------------------

std::string RidoIMController::createSendText(const std::string& text) { return text + "\n" + signature(); }

std::string RidoIMController::itemPageAddress(int64_t itemId) {
    return "http://" + itemHost() + "/item.htm?id=" + std::to_string(static_cast<unsigned long long>(itemId));
}

void RidoIMController::sendTextPieces(const std::string& text) {
    if (text.size() <= kMaxTextBytes) {
        messenger::PNMessageKit::sendDoderedText(createSendText(text), currentSession_);
        return;
    }
    for (const auto& piece : NSStringEX::splitStringForLength(text, static_cast<int>(kMaxTextBytes)))
        messenger::PNMessageKit::sendDoderedText(createSendText(piece), currentSession_);
}

void RidoIMController::inputViewDidEndInput(RidoIMInputView&, const std::string& text) {
    if (!currentSession_ || text.empty()) return;
    sendTextPieces(text);
}

bool RidoIMController::sendItemUrl() {
    if (!currentSession_ || !showItemInfo_ || !showItemInfo_->item) return true;
    sendTextPieces(itemPageAddress(showItemInfo_->item->itemID));
    return true;
}

bool RidoIMController::inputViewSelectImage(RidoIMInputView&, const std::shared_ptr<ui::Image>& image) {
    if (!currentSession_ || !image) return true;
    tempImage_ = image;
    messenger::PNMessageKit::sendDoderedImage(image, currentSession_);
    return true;
}

bool RidoIMController::inputViewDidEndTalk(RidoIMInputView&, const base::Data& amr, const base::Data& wav,
                                           double duration) {
    if (!currentSession_ || amr.empty() || duration <= 0.001) return true;
    messenger::PNMessageKit::sendDoderedAudio(amr, static_cast<int>(duration), "amr", wav, currentSession_);
    return true;
}

bool RidoIMController::inputViewSelectLocation(RidoIMInputView&, double latitude, double longitude,
                                               const std::string& name) {
    messenger::PNMessageKit::sendDoderedLocationWithLatitude(latitude, longitude, name, currentSession_);
    return true;
}

std::shared_ptr<store::ManagedObject> RidoIMController::storedMessageOf(const RidoIMBaseData& row) const {
    if (!row.messageId.isValid() || !currentSession_) return nullptr;
    auto context = messenger::PNDataKit::pnManagedObjectContext();
    if (!context) return nullptr;
    auto message = context->objectWithID(row.messageId);
    return message && !message->isDeleted() ? message : nullptr;
}

bool RidoIMController::handleResend(RidoIMBaseCell& cell) {
    const auto found = rowOfCell(cell);
    if (!found || !chatLog_[*found].data) return true;
    auto message = storedMessageOf(*chatLog_[*found].data);
    if (!message || message->integerForKey("status") != kSendFailedStatus) return true;
    const int type = static_cast<int>(message->integerForKey("type"));
    // A picture or voice clip that never reached the upload service is uploaded again first.
    if ((type == 1 || type == 2) && !startsWithHttp(message->stringForKey("content")))
        messenger::PNMessageKit::reUploadMessageData(message);
    else
        messenger::PNMessageKit::sendDoderedMessage(message, 0);
    return true;
}

// --- actions on rows ----------------------------------------------------------------------------

bool RidoIMController::handleLinkText(const std::string& url, ui::Point) {
    auto navigation = navigationController();
    if (!navigation) return true;
    if (urlInterceptor_ && urlInterceptor_->pushURLPage(url, navigation)) return true;
    navigation->pushViewController(ZDWebViewController::initWithURL(url), true);
    return true;
}

bool RidoIMController::handleLongPress(RidoIMBaseCell& cell, const std::string&) {
    const auto found = rowOfCell(cell);
    if (!found) return true;
    editingMsgIndex_ = static_cast<int>(*found);
    ui::Rect target = cell.bubbleView()->frame();
    target.origin.x += cell.frame().origin.x;
    target.origin.y += cell.frame().origin.y;
    becomeFirstResponder();
    auto menu = ui::MenuController::sharedMenuController();
    std::weak_ptr<RidoIMController> weak = me();
    menu->menuItems = {{base::Bundle::localizedString("common_copy"), [weak] {
                            if (auto self = weak.lock()) self->copyText();
                        }}};
    menu->setTargetRect(target, chatView_);
    menu->setMenuVisible(true, true);
    return true;
}

void RidoIMController::copyText() {
    if (editingMsgIndex_ >= 0 && static_cast<size_t>(editingMsgIndex_) < chatLog_.size())
        if (auto text = std::dynamic_pointer_cast<RidoIMMessageData>(chatLog_[static_cast<size_t>(editingMsgIndex_)].data))
            base::Pasteboard::general()->setString(text->originalText);
    ui::MenuController::sharedMenuController()->setMenuVisible(false, true);
}

bool RidoIMController::handleImage(RidoIMBaseCell& cell) {
    zoomingImageCell_ = std::static_pointer_cast<ui::TableViewCell>(cell.sharedFromThis());
    const auto found = rowOfCell(cell);
    if (!found) return true;
    auto picture = std::dynamic_pointer_cast<RidoIMImageData>(chatLog_[*found].data);
    if (!picture || !picture->imgUrl || attachImageUrls_.empty()) return true;
    showImageIndex_ = std::clamp(picture->imgIndex, 0, static_cast<int>(attachImageUrls_.size()) - 1);
    photoCtrl_ = ZDPhotoViewController::create(attachImageUrls_, "", static_cast<uint32_t>(showImageIndex_));
    photoCtrl_->presentEmersionByDelegate(me());
    return true;
}

std::optional<std::shared_ptr<ui::Image>> RidoIMController::photoViewControllerDelegateAnimateImage(ZDPhotoViewController&) {
    if (showImageIndex_ < 0 || static_cast<size_t>(showImageIndex_) >= attachImagePreviewUrls_.size())
        return std::shared_ptr<ui::Image>();
    return cachedImage(attachImagePreviewUrls_[static_cast<size_t>(showImageIndex_)]);
}

std::optional<ui::Rect> RidoIMController::photoViewControllerDelegateAnimateFrame(ZDPhotoViewController& pager) {
    auto cell = std::dynamic_pointer_cast<RidoIMImageCell>(zoomingImageCell_.lock());
    auto image = photoViewControllerDelegateAnimateImage(pager).value_or(nullptr);
    if (!cell || !image) return ui::Rect{};
    const ui::Rect frame = cell->imgView()->frame();
    ui::Rect draw = ZDImageView::calculateImageDrawRectWithSize(frame.size, image.get(), 1);
    draw.origin.x += frame.origin.x;
    draw.origin.y += frame.origin.y;
    return cell->convertRectToView(draw, ui::Window::keyWindow().get());
}

void RidoIMController::photoViewControllerMovedToIndex(ZDPhotoViewController&, int32_t index) {
    showImageIndex_ = index;
}

void RidoIMController::photoViewControllerDeallocated(ZDPhotoViewController& pager) {
    if (photoCtrl_.get() == &pager) photoCtrl_.reset();
}

bool RidoIMController::handlePlaySound(RidoIMBaseCell& cell, bool play) {
    if (!play) {
        ZDAudioManager::sharedInstance()->stopPlayer();
        return true;
    }
    const auto found = rowOfCell(cell);
    auto voice = found ? std::dynamic_pointer_cast<RidoIMAudioData>(chatLog_[*found].data) : nullptr;
    const std::any context = std::weak_ptr<ui::TableViewCell>(std::static_pointer_cast<ui::TableViewCell>(cell.sharedFromThis()));
    if (!voice || !voice->dataReady) {
        playerDidFinishPlayWithContext(context);
        return true;
    }
    if (!voice->isSend) {
        // The play mark goes to the row's own message, found by its id.
        if (auto message = storedMessageOf(*voice)) {
            message->setValueForKey("audioPlayStatus", store::Value(kAudioPlayed));
            needSaveCoreData_ = true;
        }
        voice->played = true;
    }
    auto manager = ZDAudioManager::sharedInstance();
    if (!manager->playSoundURL(voice->key, std::static_pointer_cast<ZDAudioPlayerDelegate>(me()), context))
        manager->stopPlayer();
    return true;
}

void RidoIMController::playerDidFinishPlayWithContext(const std::any& context) {
    const auto* cell = std::any_cast<std::weak_ptr<ui::TableViewCell>>(&context);
    if (!cell) return;
    if (auto voice = std::dynamic_pointer_cast<RidoIMAudioCell>(cell->lock())) voice->stopAudioPlayingAnimation();
}

// --- navigation -----------------------------------------------------------------------------------

void RidoIMController::clickEnterShop() {
    auto navigation = navigationController();
    if (!navigation) return;
    if (isFromShop) {
        navigation->popViewControllerAnimated(true);
        return;
    }
    const std::string nick = sellerName.substr(0, sellerName.find(':'));
    navigation->pushViewController(ShopController::initWithShopId("", std::nullopt, nick), true);
}

void RidoIMController::actionBack() {
    if (inputView_) inputView_->tryDeactive();
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- the messenger's notices --------------------------------------------------------------------

void RidoIMController::onForceLogout() {
    auto navigation = navigationController();
    if (!navigation) return;
    for (const auto& screen : navigation->viewControllers())
        if (std::dynamic_pointer_cast<RidoIMListController>(screen)) {
            navigation->popToRootViewControllerAnimated(true);
            return;
        }
    if (navigation->topViewController().get() == this) navigation->popViewControllerAnimated(true);
}

void RidoIMController::zividorDataContextInvalid() {
    if (fetchedResultsController_) fetchedResultsController_->delegate.reset();
    fetchedResultsController_.reset();
    currentSession_.reset();
    arrivals_.clear();
}

void RidoIMController::zividorLoginSuccess() {
    if (fetchedResultsController_) return;
    currentSession_ = messenger::PNDataKit::getDoderedSessionById(std::string(kSellerSitePrefix) + sellerName);
    if (!currentSession_)
        currentSession_ = messenger::PNDataKit::insertDoderedSession(0, std::string(kSellerSitePrefix) + sellerName,
                                                                     sellerName, true);
    messenger::PNDataKit::setCurrentSessionInfo(currentSession_);
    // The rows on screen stay; the messages from now on are appended to them.
    initFetchController();
    if (chatView_) chatView_->reloadData();
}
