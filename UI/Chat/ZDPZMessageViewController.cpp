#include "UI/Chat/ZDPZMessageViewController.h"

#include <algorithm>

#include "Assist/NSStringEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/PNMessageKit.h"
#include "UI/Kit/EmoticonFactory.h"
#include "UI/Kit/NSDateEX.h"
#include "UI/Kit/ZDImageView.h"
#include "base/AppSettings.h"
#include "base/Bundle.h"
#include "base/DispatchQueue.h"
#include "base/JsonRead.h"
#include "base/Pasteboard.h"
#include "base/UserDefaults.h"
#include "store/Predicate.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/MenuController.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"

namespace zdpz_chat {

constexpr char kSitePrefix[] = "rorivoru";
constexpr char kTextCellId[] = "TextCellId";
constexpr char kImageCellId[] = "ImageCellId";
constexpr char kItemCellId[] = "ItemCellId";

std::string zdpzSignatureTail() { return "\n" + base::Bundle::localizedString("PZ_MSG_SUFFIX"); }

}  // namespace zdpz_chat

using namespace zdpz_chat;

std::shared_ptr<ZDPZMessageViewController> ZDPZMessageViewController::initWithTalkerName(const std::string& nick) {
    auto controller = ZDViewController::create<ZDPZMessageViewController>();
    controller->talkerName = nick;
    controller->findOrCreateSession(kSitePrefix + nick);
    controller->setUpParserAndAvatars();
    return controller;
}

std::shared_ptr<ZDPZMessageViewController> ZDPZMessageViewController::initWithSession(
    const std::shared_ptr<store::ManagedObject>& session) {
    auto controller = ZDViewController::create<ZDPZMessageViewController>();
    const std::string id = session ? session->stringForKey("sessionId") : std::string();
    controller->talkerName = id.size() > 8 ? id.substr(8) : std::string();
    controller->currentSession_ = session;
    controller->setUpParserAndAvatars();
    return controller;
}

std::shared_ptr<ZDPZMessageViewController> ZDPZMessageViewController::me() {
    return std::static_pointer_cast<ZDPZMessageViewController>(sharedFromThis());
}

ZDPZMessageViewController::~ZDPZMessageViewController() {
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
    if (imageDownloader_) imageDownloader_->delegate.reset();
    if (avatarDownloader_) avatarDownloader_->delegate.reset();
}

void ZDPZMessageViewController::findOrCreateSession(const std::string& sessionId) {
    if (!messenger::PNDataKit::hasAnybodyLogined()) return;
    auto context = messenger::PNDataKit::pnManagedObjectContext();
    if (!context) return;
    auto request = store::FetchRequest::fetchRequestWithEntityName(messenger::kSessionEntity);
    request.predicate = store::Predicate::predicateWithFormat("sessionId == %@", {sessionId});
    request.sortDescriptors = {{"latestTime", false}};
    store::FetchedResultsController::deleteCacheWithName("PZSessionList");
    auto fetch = store::FetchedResultsController::create(request, context, "", "PZSessionList");
    if (fetch->performFetch() && !fetch->fetchedObjects().empty())
        currentSession_ = fetch->fetchedObjects().front();
    else
        currentSession_ = messenger::PNDataKit::insertDoderedSession(0, sessionId, talkerName, true);
}

void ZDPZMessageViewController::setUpParserAndAvatars() {
    parser_.color = ui::Color::hex(0x1A1A1A);
    parser_.strokeColor = ui::Color::hex(0x1A1A1A);
    parser_.fontSize = 14;
    parser_.delegate = EmoticonFactory::shareInstance();
    imageDownloader_ = VariableOrderDownloader::create(20);
    imageDownloader_->downloadCache = ZDURLCache::permanenceCache();
    avatarDownloader_ = VariableOrderDownloader::create(2);
    avatarDownloader_->downloadCache = ZDURLCache::lastmodifyCache();
    std::weak_ptr<ZDPZMessageViewController> weak = me();
    for (const auto& downloader : {imageDownloader_, avatarDownloader_}) {
        downloader->delegate = std::static_pointer_cast<void>(me());
        downloader->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& info) {
            auto self = weak.lock();
            if (!self || !self->tableView_) return;
            auto image = object.isImage() ? object.image()
                         : object.isData() && object.data() ? ui::Image::withData(*object.data()) : nullptr;
            if (const auto* row = std::any_cast<std::weak_ptr<ZDPZMessageImage>>(&info)) {
                // A downloaded picture is shown at most as wide as a text.
                if (auto model = row->lock(); model && image) {
                    const ui::Size size = image->size();
                    const double width = std::min(size.width, self->textWidth());
                    model->imgWidth = width;
                    model->imgHeight = size.width > 0 ? size.height * width / size.width : size.height;
                }
            }
            self->tableView_->reloadData();
        };
    }
    auto members = currentSession_ ? currentSession_->objectsForKey("members")
                                   : std::vector<std::shared_ptr<store::ManagedObject>>{};
    partnerAvatarUrl_ = members.empty() || !members.front() ? std::string() : members.front()->stringForKey("avatar");
    myAvatarUrl_ = base::UserDefaults::standard()->stringForKey(ZAPI::userNick() + "__kZDUSERAVATAR_").value_or("");
    for (const auto& url : {partnerAvatarUrl_, myAvatarUrl_})
        if (!url.empty() && !cachedImage(url)) {
            avatarDownloader_->addTask(url);
            avatarDownloader_->startTaskAtIndex(avatarDownloader_->count() - 1, url);
        }
}

std::shared_ptr<ui::Image> ZDPZMessageViewController::cachedImage(const std::string& url) const {
    return url.empty() ? nullptr : ZDURLCache::sharedCache()->imageWithUrl(url);
}

// --- the screen -------------------------------------------------------------------------------

void ZDPZMessageViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    auto root = view();
    root->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    if (chatBackground) root->layer()->setContents(chatBackground);
    const ui::Rect bounds = root->bounds();
    if (auto maker = delegate.lock()) {
        inputView_ = maker->createInputViewWithFrame(
            {0, bounds.height() - inputViewHeight, bounds.width(), inputViewHeight}, *this);
        if (inputView_) {
            inputView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin;
            inputView_->delegate = std::static_pointer_cast<ZDPZIMInputViewDelegate>(me());
        }
    }
    tableView_ = ui::TableView::create({0, 0, bounds.width(), bounds.height() - inputViewHeight}, ui::TableViewStyle::Plain);
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(me());
    tableView_->setDelegate(me());
    root->addSubview(tableView_);
    if (inputView_) root->addSubview(inputView_);
    std::weak_ptr<ZDPZMessageViewController> weak = me();
    auto press = ui::LongPressGestureRecognizer::create(
        [weak](ui::GestureRecognizer& recognizer) {
            auto self = weak.lock();
            if (!self || recognizer.state() != ui::GestureState::Began) return;
            self->handleLongPressAt(recognizer.locationInView(self->tableView_.get()));
        },
        weak);
    press->minimumPressDuration = 0.5;
    tableView_->addGestureRecognizer(press);
    if (showItemInfo && !showItemInfo->picsPath().empty() && !cachedImage(showItemInfo->picsPath().front())) {
        imageDownloader_->addTask(showItemInfo->picsPath().front());
        imageDownloader_->startTaskAtIndex(imageDownloader_->count() - 1, std::string("item"));
    }
    if (messenger::PNDataKit::hasAnybodyLogined()) performFetch();
    tableView_->reloadData();
    scrollToBottom();
}

void ZDPZMessageViewController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    messenger::PNDataKit::setCurrentSessionInfo(currentSession_);
}

void ZDPZMessageViewController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    messenger::PNDataKit::setCurrentSessionInfo(nullptr);
}

void ZDPZMessageViewController::scrollToBottom() {
    const int rows = tableView_ ? tableViewNumberOfRowsInSection(*tableView_, 0) : 0;
    if (rows > 0) tableView_->scrollToRowAtIndexPath({0, rows - 1}, ui::TableViewScrollPosition::Bottom, false);
}

double ZDPZMessageViewController::textWidth() const {
    const double width = tableView_ ? tableView_->bounds().width() : 320;
    const auto& s = *cellSettings;
    return width - 2 * s.cellXMargin() - s.cellAvatarSize() - 2 * s.textBubbleSpacing() - s.bubbleAvatarSpacing() -
           s.bubbleSharpWidth();
}

// --- rows ---------------------------------------------------------------------------------------

ZDPZMessageViewController::MessageFacts ZDPZMessageViewController::factsOf(
    const std::shared_ptr<store::ManagedObject>& message) {
    MessageFacts facts;
    facts.id = message->objectID();
    facts.type = static_cast<int>(message->integerForKey("type"));
    facts.content = message->stringForKey("content");
    if (auto preview = message->valueForKey("imagePreviewURL"); !preview.isNull()) facts.preview = preview.toString();
    facts.status = static_cast<int>(message->integerForKey("status"));
    facts.outgoing = message->boolForKey("isOutgoing");
    facts.time = message->valueForKey("time").toDate();
    facts.index = static_cast<int>(message->integerForKey("index"));
    return facts;
}

bool ZDPZMessageViewController::performFetch() {
    if (!currentSession_) return false;
    auto context = messenger::PNDataKit::pnManagedObjectContext();
    if (!context) return false;
    auto request = store::FetchRequest::fetchRequestWithEntityName(messenger::kMessageEntity);
    request.predicate = store::Predicate::predicateWithFormat("session.sessionId == %@",
                                                              {currentSession_->stringForKey("sessionId")});
    request.sortDescriptors = {{"index", false}};
    request.fetchLimit = kPageSize;
    store::FetchedResultsController::deleteCacheWithName("PZChatMsgCache");
    auto fetch = store::FetchedResultsController::create(request, context, "", "PZChatMsgCache");
    if (!fetch->performFetch()) return false;
    fetch->delegate = std::static_pointer_cast<store::FetchedResultsControllerDelegate>(me());
    fetchedResultsController_ = fetch;
    const auto objects = fetch->fetchedObjects();
    hasMore_ = objects.size() == static_cast<size_t>(kPageSize);
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        const MessageFacts facts = factsOf(*it);
        auto label = timeText(facts.time);
        if (auto model = createModel(facts)) {
            model->time = label;
            chatLog_.push_back({model, std::nullopt, nullptr, facts.id});
        }
        if (!newestTime_ || facts.time > *newestTime_) newestTime_ = facts.time;
        if (!oldestTime_ || facts.time < *oldestTime_) oldestTime_ = facts.time;
        if (it == objects.rbegin()) oldestIndex_ = facts.index;
    }
    if (showItemInfo) chatLog_.push_back({nullptr, std::nullopt, showItemInfo, {}});
    rebuildImageLists();
    currentRowCount_ = static_cast<int>(chatLog_.size());
    return true;
}

std::shared_ptr<ZDPZMessageBase> ZDPZMessageViewController::createModel(const MessageFacts& message) {
    const auto& s = *cellSettings;
    if (message.type == 0) {
        auto row = std::make_shared<ZDPZMessageText>();
        std::string text = message.content;
        const std::string tail = zdpzSignatureTail();
        if (text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0)
            text.resize(text.size() - tail.size());
        row->text = parser_.attrStringFromString(text);
        row->images = parser_.images;
        row->textSize = ui::TextLayout(row->text, {textWidth()}).size();
        row->originalText = message.content;
        row->isSend = message.outgoing;
        row->status = message.status;
        return row;
    }
    if ((message.type == 1 || message.type == 4) && message.preview) {
        auto row = std::make_shared<ZDPZMessageImage>();
        if (auto image = cachedImage(*message.preview)) {
            row->imgWidth = image->size().width;
            row->imgHeight = image->size().height;
        } else {
            row->imgWidth = row->imgHeight = s.cellImageDefaultSize();
            imageDownloader_->addTask(*message.preview);
            imageDownloader_->startTaskAtIndex(imageDownloader_->count() - 1, std::weak_ptr<ZDPZMessageImage>(row));
        }
        row->imgUrl = message.preview;
        row->originalUrl = message.content;
        row->isSend = message.outgoing;
        row->status = message.status;
        return row;
    }
    if (message.type == 6) {
        auto row = std::make_shared<ZDPZMessageImage>();
        row->imgWidth = row->imgHeight = s.cellImageDefaultSize();
        row->originalUrl = message.content;
        return row;
    }
    return nullptr;
}

std::optional<std::string> ZDPZMessageViewController::timeText(base::Date time) {
    const auto& formatter = NSDateEX::isSameDayWith(time, base::Date::now()) ? formatterHour_ : formatterDay_;
    if (!newestTime_ || time.timeIntervalSince1970() - newestTime_->timeIntervalSince1970() > kTimeGap)
        return formatter.format(time);
    if (oldestTime_ && oldestTime_->timeIntervalSince1970() - time.timeIntervalSince1970() > kTimeGap)
        return formatter.format(*oldestTime_);
    return std::nullopt;
}

void ZDPZMessageViewController::rebuildImageLists() {
    imageUrls_.clear();
    imagePreviewUrls_.clear();
    for (const auto& row : chatLog_)
        if (auto picture = std::dynamic_pointer_cast<ZDPZMessageImage>(row.model);
            picture && picture->imgUrl && !picture->originalUrl.empty()) {
            imageUrls_.push_back(picture->originalUrl);
            imagePreviewUrls_.push_back(*picture->imgUrl);
            picture->imgIndex = static_cast<int>(imageUrls_.size()) - 1;
        }
}

std::optional<size_t> ZDPZMessageViewController::rowOfMessage(const store::ManagedObjectID& id) const {
    if (!id.isValid()) return std::nullopt;
    for (size_t i = 0; i < chatLog_.size(); ++i)
        if (chatLog_[i].messageId == id) return i;
    return std::nullopt;
}

double ZDPZMessageViewController::heightOfRow(size_t index) const {
    if (index >= chatLog_.size()) return 0;
    const auto& row = chatLog_[index];
    const auto& s = *cellSettings;
    if (row.item) return s.itemCellHeight();
    const double timeRoom = row.model && row.model->time ? s.seperatorHeight() : 0;
    if (auto text = std::dynamic_pointer_cast<ZDPZMessageText>(row.model))
        return s.cellsSpacing() +
               std::max(s.cellAvatarSize(), text->textSize.height + s.text2BubbleTopMargin() + s.text2BubbleBottomMargin()) +
               timeRoom;
    if (auto picture = std::dynamic_pointer_cast<ZDPZMessageImage>(row.model))
        return s.cellsSpacing() + picture->imgHeight + 2 * s.text2BubbleTopMargin() + timeRoom;
    return 0;
}

// --- table --------------------------------------------------------------------------------------

int ZDPZMessageViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    if (!messenger::PNDataKit::hasAnybodyLogined()) return 0;
    return static_cast<int>(chatLog_.size());
}

std::shared_ptr<ui::TableViewCell> ZDPZMessageViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                            const ui::IndexPath& path) {
    auto maker = delegate.lock();
    if (path.row < 0 || static_cast<size_t>(path.row) >= chatLog_.size() || !maker)
        return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "zdpzPlainRow");
    const Row& row = chatLog_[static_cast<size_t>(path.row)];
    if (row.item) {
        auto cell = table.dequeueReusableCellWithIdentifier(kItemCellId);
        if (!cell) cell = maker->createItemCellWithReuseId(kItemCellId);
        if (auto item = std::dynamic_pointer_cast<ZDPZItemCell>(cell); item && !row.item->picsPath().empty())
            item->itemPreviewView()->setImage(cachedImage(row.item->picsPath().front()));
        return cell ? cell : ui::TableViewCell::create(ui::TableViewCellStyle::Default, "zdpzPlainRow");
    }
    if (!row.model) {
        auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "zdpzSeparatorRow");
        cell->textLabel()->setText(row.separator.value_or(""));
        return cell;
    }
    const char* reuse = std::dynamic_pointer_cast<ZDPZMessageText>(row.model) ? kTextCellId : kImageCellId;
    auto cell = table.dequeueReusableCellWithIdentifier(reuse);
    if (!cell) cell = maker->createMessageCellWithReuseId(reuse);
    if (auto message = std::dynamic_pointer_cast<ZDPZMessageCell>(cell)) {
        message->configCell(*row.model);
        if (auto avatar = message->avatarView())
            avatar->setImage(cachedImage(row.model->isSend ? myAvatarUrl_ : partnerAvatarUrl_));
    }
    return cell ? cell : ui::TableViewCell::create(ui::TableViewCellStyle::Default, "zdpzPlainRow");
}

std::optional<double> ZDPZMessageViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                 const ui::IndexPath& path) {
    if (path.row < 0) return 0.0;
    const auto index = static_cast<size_t>(path.row);
    if (index < chatLog_.size() && !chatLog_[index].model && !chatLog_[index].item) return cellSettings->seperatorHeight();
    return heightOfRow(index);
}

// --- paging -------------------------------------------------------------------------------------

void ZDPZMessageViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (&scrollView != tableView_.get()) return;
    if (scrollView.contentOffset().y < 0 && hasMore_ && !isLoadingOld_ && !chatLog_.empty()) {
        isLoadingOld_ = true;
        isReadyLoadOld_ = true;
        auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
        spinner->tag = kLoadingFlagTag;
        const ui::Size size = spinner->frame().size;
        auto header = ui::View::create({0, 0, tableView_->bounds().width(), size.height});
        spinner->setFrame({(header->bounds().width() - size.width) / 2, 0, size.width, size.height});
        header->addSubview(spinner);
        spinner->startAnimating();
        tableView_->setTableHeaderView(header);
    }
}

void ZDPZMessageViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
    if (!willDecelerate) scrollViewDidEndDecelerating(scrollView);
}

void ZDPZMessageViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (&scrollView != tableView_.get() || !isReadyLoadOld_) return;
    isReadyLoadOld_ = false;
    loadOldMessages();
}

void ZDPZMessageViewController::loadOldMessages() {
    if (!currentSession_) return;
    isLoadingOld_ = true;
    const std::string sessionId = currentSession_->stringForKey("sessionId");
    const int below = oldestIndex_;
    std::weak_ptr<ZDPZMessageViewController> weak = me();
    // The page is read on a global queue in that thread's own context of the store; only plain
    // values cross back to the main loop.
    base::DispatchQueue::global()->async([weak, sessionId, below] {
        std::vector<MessageFacts> page;
        if (auto context = messenger::PNDataKit::pnManagedObjectContext()) {
            auto request = store::FetchRequest::fetchRequestWithEntityName(messenger::kMessageEntity);
            request.predicate =
                store::Predicate::predicateWithFormat("session.sessionId == %@ AND index < %d", {sessionId, below});
            request.sortDescriptors = {{"index", false}};
            request.fetchLimit = kPageSize;
            for (const auto& message : context->executeFetchRequest(request).value_or(
                     std::vector<std::shared_ptr<store::ManagedObject>>{}))
                page.push_back(factsOf(message));
        }
        base::dispatchMain([weak, page = std::move(page)] {
            if (auto self = weak.lock()) self->applyOldPage(page);
        });
    });
}

void ZDPZMessageViewController::applyOldPage(const std::vector<MessageFacts>& page) {
    if (!page.empty() && !chatLog_.empty() && chatLog_.front().model) chatLog_.front().model->time.reset();
    for (const auto& message : page) {
        auto label = timeText(message.time);
        if (auto model = createModel(message)) {
            chatLog_.insert(chatLog_.begin(), {model, std::nullopt, nullptr, message.id});
            if (label && chatLog_.size() > 1 && chatLog_[1].model) chatLog_[1].model->time = label;
        }
        if (!oldestTime_ || message.time < *oldestTime_) oldestTime_ = message.time;
        oldestIndex_ = std::min(oldestIndex_, message.index);
    }
    rebuildImageLists();
    hasMore_ = page.size() == static_cast<size_t>(kPageSize);
    isLoadingOld_ = false;
    if (!tableView_) return;
    tableView_->setTableHeaderView(nullptr);
    if (!hasMore_) chatLog_.insert(chatLog_.begin(), {nullptr, base::Bundle::localizedString("PZ_Nomore_Message"), nullptr, {}});
    currentRowCount_ = static_cast<int>(chatLog_.size());
    const double h0 = tableView_->contentSize().height;
    const double y0 = tableView_->contentOffset().y;
    tableView_->reloadData();
    tableView_->layoutIfNeeded();
    tableView_->setContentOffset({tableView_->contentOffset().x, std::max(0.0, y0 + tableView_->contentSize().height - h0)});
}

// --- live changes -------------------------------------------------------------------------------

void ZDPZMessageViewController::controllerWillChangeContent(store::FetchedResultsController&) {
    if (!tableView_) return;
    tableView_->beginUpdates();
    updatesOpen_ = true;
}

void ZDPZMessageViewController::controllerDidChangeObject(store::FetchedResultsController&,
                                                          const std::shared_ptr<store::ManagedObject>& object,
                                                          std::optional<ui::IndexPath>,
                                                          store::FetchedResultsChangeType type,
                                                          std::optional<ui::IndexPath>) {
    if (!object || !tableView_) return;
    const MessageFacts facts = factsOf(object);
    if (type == store::FetchedResultsChangeType::Insert) {
        if (facts.type == 2 || facts.type == 3 || facts.type == 8 || rowOfMessage(facts.id)) return;
        auto label = timeText(facts.time);
        auto model = createModel(facts);
        if (!model) return;
        model->time = label;
        if (!newestTime_ || facts.time > *newestTime_) newestTime_ = facts.time;
        chatLog_.push_back({model, std::nullopt, nullptr, facts.id});
        rebuildImageLists();
        tableView_->insertRowsAtIndexPaths({{0, currentRowCount_}}, ui::TableViewRowAnimation::Fade);
        currentRowCount_ = static_cast<int>(chatLog_.size());
        return;
    }
    if (type != store::FetchedResultsChangeType::Update) return;  // moves and deletes show nothing
    const auto found = rowOfMessage(facts.id);
    if (!found || static_cast<int>(*found) >= currentRowCount_) return;
    auto& model = chatLog_[*found].model;
    if (auto text = std::dynamic_pointer_cast<ZDPZMessageText>(model); text && facts.type == 0) {
        text->status = facts.status;
    } else if (auto picture = std::dynamic_pointer_cast<ZDPZMessageImage>(model);
               picture && (facts.type == 1 || facts.type == 4) && facts.preview && picture->originalUrl.empty()) {
        picture->imgUrl = facts.preview;
        picture->originalUrl = facts.content;
        imageDownloader_->addTask(*facts.preview);
        imageDownloader_->startTaskAtIndex(imageDownloader_->count() - 1, std::weak_ptr<ZDPZMessageImage>(picture));
        rebuildImageLists();
    } else {
        return;
    }
    tableView_->reloadRowsAtIndexPaths({{0, static_cast<int>(*found)}}, ui::TableViewRowAnimation::None);
}

void ZDPZMessageViewController::controllerDidChangeContent(store::FetchedResultsController&) {
    if (!tableView_ || !updatesOpen_) return;
    updatesOpen_ = false;
    tableView_->endUpdates();
    scrollToBottom();
}

// --- sending and copying ------------------------------------------------------------------------

std::string ZDPZMessageViewController::createSendText(const std::string& text) { return text + zdpzSignatureTail(); }

void ZDPZMessageViewController::inputViewDidEndInput(ZDPZMessageInputView&, const std::string& text) {
    if (!currentSession_ || text.empty()) return;
    for (const auto& piece : NSStringEX::splitStringForLength(text, static_cast<int>(kMaxTextBytes)))
        messenger::PNMessageKit::sendDoderedText(createSendText(piece), currentSession_);
}

bool ZDPZMessageViewController::sendItemUrl() {
    if (!currentSession_ || !showItemInfo || !showItemInfo->itemNumId()) return false;
    const std::string host = base::jsonString(base::AppSettings::value("urlInterceptor"), "detailHost");
    messenger::PNMessageKit::sendDoderedText(createSendText("http://" + host + "/item.htm?id=" + *showItemInfo->itemNumId()),
                                             currentSession_);
    return true;
}

bool ZDPZMessageViewController::handleLongPressAt(ui::Point pointInList) {
    if (!tableView_ || tableView_->isEditing()) return false;
    for (int i = 0; i < currentRowCount_; ++i) {
        auto cell = tableView_->cellForRowAtIndexPath({0, i});
        auto message = std::dynamic_pointer_cast<ZDPZMessageCell>(cell);
        if (!cell || !message || !cell->frame().contains(pointInList)) continue;
        const ui::Point inCell{pointInList.x - cell->frame().origin.x, pointInList.y - cell->frame().origin.y};
        if (!message->containPoint(inCell)) return false;
        editingMsgIndex_ = i;
        becomeFirstResponder();
        auto menu = ui::MenuController::sharedMenuController();
        std::weak_ptr<ZDPZMessageViewController> weak = me();
        menu->menuItems = {{base::Bundle::localizedString("common_copy"), [weak] {
                                if (auto self = weak.lock()) self->copyText();
                            }}};
        menu->setTargetRect(cell->frame(), tableView_);
        menu->setMenuVisible(true, true);
        return true;
    }
    return false;
}

void ZDPZMessageViewController::copyText() {
    if (editingMsgIndex_ >= 0 && static_cast<size_t>(editingMsgIndex_) < chatLog_.size())
        if (auto text = std::dynamic_pointer_cast<ZDPZMessageText>(chatLog_[static_cast<size_t>(editingMsgIndex_)].model))
            base::Pasteboard::general()->setString(text->originalText);
    editingMsgIndex_ = -1;
}

// --- room for the keyboard ----------------------------------------------------------------------

void ZDPZMessageViewController::inputViewWillExpand(ZDPZMessageInputView& bar, double height) {
    ui::Rect frame = tableView_->frame();
    frame.size.height = view()->bounds().height() - bar.frame().size.height - height;
    tableView_->setFrame(frame);
    scrollToBottom();
}

void ZDPZMessageViewController::inputViewWillUnexpand(ZDPZMessageInputView&, double top) {
    ui::Rect frame = tableView_->frame();
    frame.size.height = top;
    tableView_->setFrame(frame);
}

void ZDPZMessageViewController::inputViewWillChangeHeight(ZDPZMessageInputView&, double difference) {
    ui::Rect frame = tableView_->frame();
    frame.size.height += difference;
    tableView_->setFrame(frame);
}

// --- the photo viewer ---------------------------------------------------------------------------

std::optional<std::shared_ptr<ui::Image>> ZDPZMessageViewController::photoViewControllerDelegateAnimateImage(
    ZDPhotoViewController&) {
    if (showImageIndex_ < 0 || static_cast<size_t>(showImageIndex_) >= imagePreviewUrls_.size())
        return std::shared_ptr<ui::Image>();
    return cachedImage(imagePreviewUrls_[static_cast<size_t>(showImageIndex_)]);
}

std::optional<ui::Rect> ZDPZMessageViewController::photoViewControllerDelegateAnimateFrame(ZDPhotoViewController& pager) {
    auto cell = zoomingImageCell_.lock();
    auto image = photoViewControllerDelegateAnimateImage(pager).value_or(nullptr);
    if (!cell || !image) return ui::Rect{};
    const ui::Rect draw = ZDImageView::calculateImageDrawRectWithSize(cell->bounds().size, image.get(), 1);
    return cell->convertRectToView(draw, ui::Window::keyWindow().get());
}

void ZDPZMessageViewController::photoViewControllerMovedToIndex(ZDPhotoViewController&, int32_t index) {
    showImageIndex_ = index;
}
