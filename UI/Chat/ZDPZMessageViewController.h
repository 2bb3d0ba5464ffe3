// A one-to-one chat screen built by its delegate: the delegate makes the input bar and the
// cells (text, picture, item), the screen keeps the session's rows. It shows the session's ten
// newest messages (texts and pictures) oldest first, with time texts where five minutes pass
// between rows, the item to show as the last row, older pages of ten when pulled past the top
// (read off the main thread in that thread's own store context), live arrivals and state
// changes; it sends typed text (cut at 1024 bytes, each piece with the signature) and the item's
// page link, and copies a text by a long press.
//
// Contract:
// - Main thread (the page read excepted). Made with initWithTalkerName() or initWithSession();
//   the delegate (not retained) is set before the view loads and answers the operations of
//   ZDPZMessageViewControllerDelegate; without one the screen shows no bar and plain cells.
// - Rows are the models, separator texts and the one item held in chatLog; a stored message's
//   row is found by the message's id, never by its place in the query.
// - Nothing in the app opens this screen; the chat shoppers see is RidoIMController.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVItemDetailEX.h"
#include "UI/Chat/ZDPZMessageInputView.h"
#include "UI/Chat/ZDPZMessageModels.h"
#include "UI/Kit/ZDPhotoViewController.h"
#include "UI/Kit/ZDRichTextParser.h"
#include "UI/Kit/ZDViewController.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "store/FetchedResultsController.h"
#include "ui/TableView.h"

class VariableOrderDownloader;
class ZDCacheObject;

namespace ui {
class Image;
class ImageView;
}

class ZDPZMessageViewController;

// A cell the delegate makes for a message row.
class ZDPZMessageCell {
public:
    virtual ~ZDPZMessageCell() = default;
    virtual void configCell(const ZDPZMessageBase& row) = 0;
    virtual std::shared_ptr<ui::ImageView> avatarView() = 0;
    // For the long-press menu: whether the point (in the cell) lies on the bubble, and the
    // bubble's frame in the cell.
    virtual bool containPoint(ui::Point /*point*/) { return true; }
    virtual ui::Rect getAbsoluteFrame() { return {}; }
};

// A cell the delegate makes for the item row.
class ZDPZItemCell {
public:
    virtual ~ZDPZItemCell() = default;
    virtual std::shared_ptr<ui::ImageView> itemPreviewView() = 0;
};

class ZDPZMessageViewControllerDelegate {
public:
    virtual ~ZDPZMessageViewControllerDelegate() = default;
    virtual std::shared_ptr<ZDPZMessageInputView> createInputViewWithFrame(const ui::Rect& frame,
                                                                           ZDPZMessageViewController& controller) = 0;
    // "TextCellId" or "ImageCellId": a table cell that is also a ZDPZMessageCell.
    virtual std::shared_ptr<ui::TableViewCell> createMessageCellWithReuseId(const std::string& reuseId) = 0;
    // "ItemCellId": a table cell that is also a ZDPZItemCell.
    virtual std::shared_ptr<ui::TableViewCell> createItemCellWithReuseId(const std::string& reuseId) = 0;
};

class ZDPZMessageViewController final : public ZDViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public store::FetchedResultsControllerDelegate,
                                        public ZDPZIMInputViewDelegate,
                                        public ZDPhotoViewControllerDelegate {
public:
    static constexpr int kPageSize = 10;
    static constexpr double kTimeGap = 300;
    static constexpr size_t kMaxTextBytes = 1024;
    static constexpr int kLoadingFlagTag = 999;

    struct Row {
        std::shared_ptr<ZDPZMessageBase> model;
        std::optional<std::string> separator;
        std::shared_ptr<KVItemDetailEX> item;
        store::ManagedObjectID messageId;
    };

    static std::shared_ptr<ZDPZMessageViewController> initWithTalkerName(const std::string& nick);
    static std::shared_ptr<ZDPZMessageViewController> initWithSession(const std::shared_ptr<store::ManagedObject>& session);
    ~ZDPZMessageViewController() override;
    std::string className() const override { return "ZDPZMessageViewController"; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool canBecomeFirstResponder() const override { return true; }

    // The text as sent: the text, a line break and the signature.
    static std::string createSendText(const std::string& text);
    bool sendItemUrl();
    // Row heights: a text or picture row from the settings, the item row's height, 0 else.
    double heightOfRow(size_t index) const;
    // The width a text is laid out in.
    double textWidth() const;

    // Paging: loads the next older page (read on a global queue, applied on the main loop).
    void loadOldMessages();
    void copyText();
    bool handleLongPressAt(ui::Point pointInList);

    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void controllerWillChangeContent(store::FetchedResultsController& controller) override;
    void controllerDidChangeObject(store::FetchedResultsController& controller,
                                   const std::shared_ptr<store::ManagedObject>& object,
                                   std::optional<ui::IndexPath> indexPath, store::FetchedResultsChangeType type,
                                   std::optional<ui::IndexPath> newIndexPath) override;
    void controllerDidChangeContent(store::FetchedResultsController& controller) override;

    void inputViewDidEndInput(ZDPZMessageInputView& bar, const std::string& text) override;
    void inputViewWillExpand(ZDPZMessageInputView& bar, double height) override;
    void inputViewWillUnexpand(ZDPZMessageInputView& bar, double top) override;
    void inputViewWillChangeHeight(ZDPZMessageInputView& bar, double difference) override;

    std::optional<std::shared_ptr<ui::Image>> photoViewControllerDelegateAnimateImage(ZDPhotoViewController&) override;
    std::optional<ui::Rect> photoViewControllerDelegateAnimateFrame(ZDPhotoViewController&) override;
    void photoViewControllerMovedToIndex(ZDPhotoViewController&, int32_t index) override;

    std::string talkerName;
    std::shared_ptr<ui::Image> chatBackground;
    double inputViewHeight = 44;
    std::shared_ptr<KVItemDetailEX> showItemInfo;
    std::shared_ptr<ZDPZMessageSettings> cellSettings = std::make_shared<ZDPZMessageSettings>();
    std::weak_ptr<ZDPZMessageViewControllerDelegate> delegate;

    const std::shared_ptr<store::ManagedObject>& currentSession() const { return currentSession_; }
    const std::vector<Row>& chatLog() const { return chatLog_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ZDPZMessageInputView>& inputView() const { return inputView_; }
    const std::shared_ptr<store::FetchedResultsController>& fetchedResultsController() const {
        return fetchedResultsController_;
    }
    const std::vector<std::string>& imageUrls() const { return imageUrls_; }
    bool hasMore() const { return hasMore_; }
    bool isLoadingOld() const { return isLoadingOld_; }
    const std::string& partnerAvatarUrl() const { return partnerAvatarUrl_; }
    const std::string& myAvatarUrl() const { return myAvatarUrl_; }

    ZDPZMessageViewController() = default;  // use the initialisers

private:
    // What a page read off the main thread hands back of one message.
    struct MessageFacts {
        store::ManagedObjectID id;
        int type = 0;
        std::string content;
        std::optional<std::string> preview;
        int status = 0;
        bool outgoing = false;
        base::Date time;
        int index = 0;
    };
    static MessageFacts factsOf(const std::shared_ptr<store::ManagedObject>& message);
    std::shared_ptr<ZDPZMessageViewController> me();
    void findOrCreateSession(const std::string& sessionId);
    void setUpParserAndAvatars();
    bool performFetch();
    std::shared_ptr<ZDPZMessageBase> createModel(const MessageFacts& message);
    std::optional<std::string> timeText(base::Date time);
    void rebuildImageLists();
    void applyOldPage(const std::vector<MessageFacts>& page);
    std::optional<size_t> rowOfMessage(const store::ManagedObjectID& id) const;
    std::shared_ptr<ui::Image> cachedImage(const std::string& url) const;
    void scrollToBottom();

    std::shared_ptr<store::ManagedObject> currentSession_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ZDPZMessageInputView> inputView_;
    std::vector<Row> chatLog_;
    ZDRichTextParser parser_;
    std::shared_ptr<VariableOrderDownloader> imageDownloader_;
    std::shared_ptr<VariableOrderDownloader> avatarDownloader_;
    std::string partnerAvatarUrl_;
    std::string myAvatarUrl_;
    int oldestIndex_ = 0;
    int currentRowCount_ = 0;
    bool hasMore_ = false;
    bool isLoadingOld_ = false;
    bool isReadyLoadOld_ = false;
    int editingMsgIndex_ = -1;
    std::optional<base::Date> newestTime_;
    std::optional<base::Date> oldestTime_;
    base::DateFormatter formatterDay_{"yyyy/MM/dd HH:mm"};
    base::DateFormatter formatterHour_{"HH:mm"};
    std::vector<std::string> imageUrls_;
    std::vector<std::string> imagePreviewUrls_;
    int showImageIndex_ = 0;
    std::weak_ptr<ui::TableViewCell> zoomingImageCell_;
    std::shared_ptr<store::FetchedResultsController> fetchedResultsController_;
    bool updatesOpen_ = false;
};
