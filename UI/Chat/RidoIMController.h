// The buyer-to-seller chat screen: one one-to-one conversation between the shopper and a seller
// (or any messenger contact), titled with the peer's nick. It shows the messages the messenger
// store holds for the session, oldest at the top: the ten newest at first, ten older ones more
// each time the list is pulled down past its top; a time label above a message that follows the
// one before by more than five minutes; the item card of the item the shopper came from; both
// sides' avatars; and the input bar at the bottom. Messages stored while it is open (sent or
// received) are appended as they come, and a send's state shows on its row.
//
// Contract:
// - Main thread only; a ZDViewController made with initWithSellerName() (every caller that knows
//   the seller's nick: the seller id lookup may turn it into the seller's sub-account) or
//   initWithSession() (the session list). The caller sets isFromShop or setShowItemInfo() before
//   the screen shows.
// - Without a messenger user the screen opens no store and shows no rows; the login notice makes
//   its live query then, and the messages from then on are appended.
// - Rows are the row data, separator texts and the one item card held in chatLog; the table's
//   row count never exceeds them, and a stored message's row is found by the message's id (never
//   by its place in the query), so status changes, pictures and play marks reach their own row.
// - Between did-appear and will-disappear the screen's session is the kit's open session
//   (its unread count stays 0); leaving saves store changes made here (avatars, play marks).
// - Sends go to the messenger kit, which stores and sends them; a failed message shows its fail
//   mark, and a tap on the mark sends it again (or uploads its picture or voice again).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assist/ZDAudioManager.h"
#include "SDK/Messenger/Kit/DataRequests.h"
#include "UI/Chat/RidoIMCells.h"
#include "UI/Chat/RidoIMInputView.h"
#include "UI/Chat/RidoIMItemShowCell.h"
#include "UI/Kit/ZDPhotoViewController.h"
#include "UI/Kit/ZDRichTextParser.h"
#include "UI/Kit/ZDViewController.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "store/FetchedResultsController.h"
#include "ui/TableView.h"

class VariableOrderDownloader;
class URLInterceptor;
class ZDCacheObject;
class ZDDetail;

namespace ui {
class Image;
class Label;
}

class RidoIMController final : public ZDViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public store::FetchedResultsControllerDelegate,
                               public RidoIMInputViewDelegate,
                               public RidoIMMessageCellDelegate,
                               public RidoIMItemShowCellDelegate,
                               public ZDPhotoViewControllerDelegate,
                               public ZDAudioPlayerDelegate,
                               public messenger::DataRequestDelegate {
public:
    // The sellers' site prefix of messenger user ids, and the text prefix of the seller id
    // lookup's answer.
    static constexpr char kSellerSitePrefix[] = "rorivoru";
    static constexpr char kLightSitePrefix[] = "derodizu";
    static constexpr int kPageSize = 10;
    static constexpr int kMaxListedType = 8;          // message types above it make no row
    static constexpr double kTimeLabelGap = 300;      // seconds between rows before a label
    static constexpr size_t kMaxTextBytes = 1024;     // one text message's UTF-8 bytes
    static constexpr double kTextWidth = 233;
    static constexpr int kLoadingFlagTag = 999;
    static constexpr double kItemCardHeight = 84;
    static constexpr double kSeparatorHeight = 22;
    static constexpr double kRowSpacing = 9;
    static constexpr int kSendFailedStatus = 4;
    static constexpr int kAudioPlayed = 2;
    static constexpr char kSystemSessionTitle[] = "系统消息";

    // One row of the list: a message's row data, a separator text, or the item card.
    struct ChatRow {
        std::shared_ptr<RidoIMBaseData> data;
        std::optional<std::string> separator;
        std::shared_ptr<ZDDetail> item;
    };

    // The chat with the seller of that nick (no site prefix), ready to push.
    static std::shared_ptr<RidoIMController> initWithSellerName(const std::string& nick);
    // A chat without its peer yet, for the page registry, which names the seller with
    // setSellerNick() (a push of the seller's answer opens the chat this way).
    static std::shared_ptr<RidoIMController> create();
    void setSellerNick(const std::string& nick);
    const std::string& sellerNick() const { return sellerName; }
    // The chat of a stored session (the session list).
    static std::shared_ptr<RidoIMController> initWithSession(const std::shared_ptr<store::ManagedObject>& session);
    ~RidoIMController() override;
    std::string className() const override { return "RidoIMController"; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    bool canBecomeFirstResponder() const override { return true; }

    // The item the chat is about, shown as a card row.
    void setShowItemInfo(std::shared_ptr<ZDDetail> item);
    const std::shared_ptr<ZDDetail>& showItemInfo() const { return showItemInfo_; }
    void setIsFromShop(bool fromShop) { isFromShop = fromShop; }

    // --- opening -----------------------------------------------------------------------------
    // The nick the seller id lookup names for the seller, or nullopt to keep the nick.
    static std::optional<std::string> getSubSellerNameByNick(const std::string& nick);
    void getCurrentSessionWithSessionId(const std::string& sessionId);
    void loadUserImages();
    // The profile service's reply (kit HTTP): its text is read by handleProfileReply.
    void requestDidFinishLoad(messenger::QELBaseDataRequest& request) override;
    void handleProfileReply(const std::string& resultString);

    // --- the message list --------------------------------------------------------------------
    bool initFetchController();
    // The live query, made on first use (nullptr when it cannot be).
    std::shared_ptr<store::FetchedResultsController> fetchedResultsController();
    std::shared_ptr<RidoIMBaseData> createMessageData(const std::shared_ptr<store::ManagedObject>& message);
    std::optional<std::string> addSeperator(const std::shared_ptr<store::ManagedObject>& message);
    void loadOldMessages();
    // The picture being sent scaled to the row's widest (233 points), or as it is.
    static std::shared_ptr<ui::Image> normalizeImage(const std::shared_ptr<ui::Image>& image);
    // The row index of a stored message's row; nullopt when none shows it.
    std::optional<size_t> rowOfMessage(const store::ManagedObjectID& messageId) const;

    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

    void controllerWillChangeContent(store::FetchedResultsController& controller) override;
    void controllerDidChangeSection(store::FetchedResultsController& controller,
                                    const store::FetchedResultsSectionInfo& section, size_t index,
                                    store::FetchedResultsChangeType type) override;
    void controllerDidChangeObject(store::FetchedResultsController& controller,
                                   const std::shared_ptr<store::ManagedObject>& object,
                                   std::optional<ui::IndexPath> indexPath, store::FetchedResultsChangeType type,
                                   std::optional<ui::IndexPath> newIndexPath) override;
    void controllerDidChangeContent(store::FetchedResultsController& controller) override;

    // --- sending and the rows' actions ----------------------------------------------------------
    // The text as sent: the text, a line break and the signature.
    static std::string createSendText(const std::string& text);
    // The address of the item page a text links to.
    static std::string itemPageAddress(int64_t itemId);
    void inputViewDidEndInput(RidoIMInputView& bar, const std::string& text) override;
    bool inputViewSelectImage(RidoIMInputView& bar, const std::shared_ptr<ui::Image>& image) override;
    bool inputViewDidEndTalk(RidoIMInputView& bar, const base::Data& amr, const base::Data& wav,
                             double duration) override;
    bool inputViewSelectLocation(RidoIMInputView& bar, double latitude, double longitude,
                                 const std::string& name) override;
    void inputViewWillExpand(RidoIMInputView& bar, double height) override;
    void inputViewWillUnexpand(RidoIMInputView& bar, double top) override;
    void inputViewWillChangeHeight(RidoIMInputView& bar, double difference) override;
    bool sendItemUrl() override;

    bool handleLinkText(const std::string& url, ui::Point pointInCell) override;
    bool handleLongPress(RidoIMBaseCell& cell, const std::string& content) override;
    bool handleImage(RidoIMBaseCell& cell) override;
    bool handlePlaySound(RidoIMBaseCell& cell, bool play) override;
    bool handleResend(RidoIMBaseCell& cell) override;
    void copyText();
    void playerDidFinishPlayWithContext(const std::any& context) override;

    std::optional<std::shared_ptr<ui::Image>> photoViewControllerDelegateAnimateImage(ZDPhotoViewController&) override;
    std::optional<ui::Rect> photoViewControllerDelegateAnimateFrame(ZDPhotoViewController&) override;
    void photoViewControllerMovedToIndex(ZDPhotoViewController&, int32_t index) override;
    void photoViewControllerDeallocated(ZDPhotoViewController& pager) override;

    void clickEnterShop();
    void actionBack();

    // --- the messenger's notices -------------------------------------------------------------
    void onForceLogout();
    void zividorDataContextInvalid();
    void zividorLoginSuccess();

    std::string sellerName;   // the peer's nick; also the screen's title
    bool isFromShop = false;  // opened from a shop page

    const std::shared_ptr<store::ManagedObject>& currentSession() const { return currentSession_; }
    const std::vector<ChatRow>& chatLog() const { return chatLog_; }
    const std::shared_ptr<ui::TableView>& chatView() const { return chatView_; }
    const std::shared_ptr<RidoIMInputView>& inputView() const { return inputView_; }
    const std::shared_ptr<VariableOrderDownloader>& varDownloader() const { return varDownloader_; }
    const std::shared_ptr<VariableOrderDownloader>& avatarDownloader() const { return avatarDownloader_; }
    const std::vector<std::string>& attachImageUrls() const { return attachImageUrls_; }
    const std::vector<std::string>& attachImagePreviewUrls() const { return attachImagePreviewUrls_; }
    const std::shared_ptr<ZDPhotoViewController>& photoCtrl() const { return photoCtrl_; }
    bool hasMore() const { return hasMore_; }
    bool isLoadingOld() const { return isLoadingOld_; }
    bool needSaveCoreData() const { return needSaveCoreData_; }
    int oldestIndex() const { return oldestIndex_; }
    const std::string& objectImageUrl() const { return objectImageUrl_; }
    const std::string& myImageUrl() const { return myImageUrl_; }

    RidoIMController() = default;  // use initWithSellerName() or initWithSession()

private:
    std::shared_ptr<RidoIMController> me();
    void setUpParser(uint32_t colour);
    void initChatData();
    std::shared_ptr<RidoIMBaseData> addChatData(const std::shared_ptr<store::ManagedObject>& message);
    std::shared_ptr<RidoIMBaseData> insertChatData(const std::shared_ptr<store::ManagedObject>& message);
    // Shows the messages that arrived in one change of the store, in the stored conversation's
    // order (by index), each placed after the rows of the messages stored before it.
    void showArrivals();
    void noteMessageTime(base::Date time);
    void rebuildImageLists();
    void addLoadingFlag();
    void removeLoadingFlag();
    void scrollToBottom();
    void startAvatarDownload(const std::string& url);
    void loadImageFinished(const ZDCacheObject& object, const std::any& info);
    void updateRow(const std::shared_ptr<store::ManagedObject>& message);
    std::shared_ptr<store::ManagedObject> storedMessageOf(const RidoIMBaseData& row) const;
    std::optional<size_t> rowOfCell(const ui::TableViewCell& cell) const;
    void sendTextPieces(const std::string& text);
    std::shared_ptr<ui::Image> cachedImage(const std::string& url) const;
    void detachEverything();

    std::shared_ptr<store::ManagedObject> currentSession_;
    std::shared_ptr<ui::TableView> chatView_;
    std::shared_ptr<RidoIMInputView> inputView_;
    ui::Point scrollStartDraggingOffset_;
    bool hidingInputView_ = false;
    std::vector<ChatRow> chatLog_;
    ZDRichTextParser parser_;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
    std::shared_ptr<VariableOrderDownloader> avatarDownloader_;
    std::string objectImageUrl_;
    std::string myImageUrl_;
    int oldestIndex_ = 0;
    int currentRowCount_ = 0;
    bool hasMore_ = false;
    bool isLoadingOld_ = false;
    bool isReadyLoadOld_ = false;
    bool needSaveCoreData_ = false;
    int editingMsgIndex_ = -1;
    std::optional<base::Date> newestTime_;
    std::optional<base::Date> oldestTime_;
    std::shared_ptr<ui::Image> tempImage_;
    base::DateFormatter formatterDay_{"yyyy/MM/dd HH:mm"};
    base::DateFormatter formatterHour_{"HH:mm"};
    std::vector<std::string> attachImageUrls_;
    std::vector<std::string> attachImagePreviewUrls_;
    int showImageIndex_ = 0;
    std::weak_ptr<ui::TableViewCell> zoomingImageCell_;
    std::shared_ptr<URLInterceptor> urlInterceptor_;
    std::shared_ptr<ZDPhotoViewController> photoCtrl_;
    std::shared_ptr<store::FetchedResultsController> fetchedResultsController_;
    std::shared_ptr<ZDDetail> showItemInfo_;
    std::shared_ptr<messenger::QELBaseDataRequest> profileRequest_;
    bool updatesOpen_ = false;
    // Messages inserted by the change the table is being updated for, shown at its end: the
    // live query reports them newest first.
    std::vector<std::shared_ptr<store::ManagedObject>> arrivals_;
};
