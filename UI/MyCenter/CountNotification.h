// The badge-count service: how many cart lines and orders of four states are new since the
// shopper last looked, how many messenger messages are unread, and three plain totals. Every
// count it sets is announced on the default notification centre, with the service as object
// and user info {"NewCount": count, "Cause": cause}.
//
// This is the part the shell's tab bar and the logic layer use: the counts, setting a count
// (updateCount), marking the cart read and isAllRead, and the cart's own count: new lines of
// the logged-out cart, or of the server cart (its normal cart and each supermarket's, asked
// one after another) that the shopper has not seen since the cart was last marked read.
// getCountWithType fetches a count on the next turn of the main loop: the orders of a state
// from the open platform's bought trades (first page of 100), the liked-items and
// followed-brands totals from the app server, the collected-shops total from the gateway, the
// logged-out cart count from the user default "LocalCartNew", the messenger's unread sum from a
// live fetch of its one-to-one sessions that hold messages (made once the messenger has logged
// in; its changes count again and play the notify sound for an incoming message). A "new"
// count is the number of distinct fetched ids the shopper has not seen: the lists marked read
// are kept per shopper in the keyed archive "hintNum" of Documents (the last three shoppers
// who marked something read).
// A login asks every count but the messenger's (cause 1), a payment result the cart and the
// four order states (cause 5). A logged-in cart count is posted with cause 5, whatever the
// request's cause; the lines no longer buyable count too. A failed fetch, or a reply that comes after a logout, changes
// nothing and posts nothing.
//
// Contract: main thread only (counts are set and announced there). One instance, made by the
// logic layer at launch (plain creation) and kept for the life of the process; it observes the
// login and payment notifications from its creation.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "SDK/Gateway/VADODServerDelegate.h"
#include "base/Json.h"
#include "store/FetchedResultsController.h"

inline constexpr char ZDShopCartNewCount[] = "ZDShopCartNewCount";
inline constexpr char OrderNewCountUnpaid[] = "OrderNewCountUnpaid";
inline constexpr char OrderNewCountUndeliver[] = "OrderNewCountUndeliver";
inline constexpr char OrderNewCountUnconfirm[] = "OrderNewCountUnconfirm";
inline constexpr char OrderNewCountFinished[] = "OrderNewCountFinished";
inline constexpr char DoderedNewCount[] = "DoderedNewCount";
inline constexpr char ItemLikeTotalCount[] = "ItemLikeTotalCount";
inline constexpr char ShopCollectTotalCount[] = "ShopCollectTotalCount";
inline constexpr char BrandFollowTotalCount[] = "BrandFollowTotalCount";
// Posted (object nil) once the live fetch of the messenger's sessions is first made.
inline constexpr char DoderedSessionListLoaded[] = "DoderedSessionListLoaded";

// One count request: the type to fetch and the cause its notification carries.
struct NotificationMsg {
    int32_t type = 0;
    int32_t cause = 0;
};

class CountNotification final : public std::enable_shared_from_this<CountNotification>,
                                public VADODServerDelegate,
                                public ZDLogicEngineDelegate,
                                public store::FetchedResultsControllerDelegate {
public:
    // The count types.
    enum Type : int32_t {
        kShopCart = 0,
        kOrderUnpaid = 1,
        kOrderUndeliver = 2,
        kOrderUnconfirm = 3,
        kOrderFinished = 4,
        kDodered = 6,
        kItemLikeTotal = 7,
        kShopCollectTotal = 8,
        kBrandFollowTotal = 9,
    };
    // The causes the callers give (carried to the notification, acted on by nobody).
    static constexpr int32_t kCauseLogin = 1;
    static constexpr int32_t kCauseReset = 2;
    static constexpr int32_t kCausePurchase = 3;
    static constexpr int32_t kCausePayment = 5;
    static constexpr int32_t kCauseMarkedRead = 6;

    // The user default that mirrors the logged-out cart count.
    static constexpr char kLocalCartNewKey[] = "LocalCartNew";

    // The last-seen lists, in Documents.
    static constexpr char kHintNumFileName[] = "hintNum";
    // The shoppers whose lists "hintNum" keeps.
    static constexpr size_t kRememberedUsers = 3;

    static std::shared_ptr<CountNotification> create();
    ~CountNotification() override;

    // Schedules the fetch of a count on the next turn of the main loop (types 0 to 4 and 6
    // to 9; any other type does nothing). Every request is served on its own: a logged-in
    // cart count asked while another is on its way runs after it.
    void getCountWithType(int32_t type, int32_t cause);
    // Logged in: the fetched list of the state becomes the shopper's seen list (saved in
    // "hintNum") and 0 is posted with cause 6. Logged out: nothing.
    void markOrderUnpaidRead();
    void markOrderUndeliverRead();
    void markOrderUnconfirmRead();
    void markOrderFinishedRead();
    // One more line in the logged-out cart: the local count grows, is stored under
    // "LocalCartNew" and posted with cause 3.
    void addLocalShopCart();

    // The number of distinct ids of `current` that are not in `seen` (all of them without a
    // seen list); never negative, whatever duplicates either list holds.
    static int32_t newCount(const std::optional<base::Json>& seen, const base::Json& current);
    // The seen list of the current shopper under a key ("ShopCart", "OrderUnpaid", ...).
    std::optional<base::Json> getLocalList(const std::string& key) const;
    // Puts a list under a key for the current shopper (a shopper new to the file evicts the
    // earliest of three) and saves "hintNum"; a null list only makes sure the shopper has an
    // entry.
    void setLocalList(const std::string& key, const base::Json& list);

    void requestSuccess(VADODServer& request) override;
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;

    // Stores the count as the type's value and announces it; types 5 and from 10 on do
    // nothing.
    void updateCount(int32_t count, int32_t type, int32_t cause);
    // The logged-out cart count and its stored value become 0 (the defaults are saved), and
    // the cart count 0 is announced with cause 6.
    // Logged in, the server cart's lines of the shopper's last count become the shopper's
    // "ShopCart" list in "hintNum".
    void markShopCartRead();
    // Whether none of the cart, the four order states and the messenger is above 0; the
    // totals do not count.
    bool isAllRead() const;

    int32_t shopcartNew() const { return shopcartNew_; }
    int32_t orderNewUnpaid() const { return orderNewUnpaid_; }
    int32_t orderNewUnDeliver() const { return orderNewUnDeliver_; }
    int32_t orderNewUnconfirm() const { return orderNewUnconfirm_; }
    int32_t orderNewFinished() const { return orderNewFinished_; }
    int32_t doderedNew() const { return doderedNew_; }
    int32_t itemLikeTotal() const { return itemLikeTotal_; }
    int32_t shopCollectTotal() const { return shopCollectTotal_; }
    int32_t brandFollowTotal() const { return brandFollowTotal_; }
    int32_t localShopCartNew() const { return localShopCartNew_; }

    // The live fetch of the messenger's one-to-one sessions with messages, newest first; made
    // by the first unread count once the messenger has logged in, dropped when the
    // messenger's store goes. A screen may make itself its delegate while shown and give it
    // back to the service after.
    const std::shared_ptr<store::FetchedResultsController>& fetchedResultsController() const {
        return fetchedResultsController_;
    }
    // A session that came or changed with an incoming last message (a changed one once that
    // message is read) plays the notify sound; every change counts the unread sum again.
    void controllerDidChangeObject(store::FetchedResultsController& controller,
                                   const std::shared_ptr<store::ManagedObject>& object,
                                   std::optional<ui::IndexPath> indexPath, store::FetchedResultsChangeType type,
                                   std::optional<ui::IndexPath> newIndexPath) override;
    void controllerDidChangeContent(store::FetchedResultsController& controller) override;

private:
    class CartCounter;
    CountNotification() = default;
    void countShopCart(const NotificationMsg& message);
    // The running count ended (with the cart ids of every line, buyable or not, when it
    // counted; nullopt when a query failed): posts the new count, then serves the next
    // waiting request.
    void shopCartCounted(std::optional<std::vector<std::string>> cartIds, const std::string& nick);
    // notifyCtrls: stores and posts.
    void notifyCtrls(int32_t type, int32_t count, int32_t cause);
    void observeAccount();
    void fetchCount(const NotificationMsg& message);
    void fetchOrderCount(const NotificationMsg& message);
    // The unread sum of the messenger's sessions, once the messenger has logged in.
    void countDodered(int32_t cause);
    // Posts the unread sum of the fetched sessions.
    void refreshDodered(int32_t cause);
    void markOrderRead(int32_t type);
    std::string hintNumPath() const;

    // The seen lists of every remembered shopper (the root of "hintNum"); null without a file.
    base::Json lastList_;
    // The trade ids of the last fetched page of each order state (types 1 to 4).
    std::array<std::optional<base::Json>, 4> lastAddOrderLists_;

    std::shared_ptr<CartCounter> cartCounter_;
    std::shared_ptr<store::FetchedResultsController> fetchedResultsController_;
    // Logged-in cart counts asked while one was on its way, in the order asked.
    std::deque<NotificationMsg> waitingCartCounts_;
    // The cart ids of the last finished count, and whose cart they were.
    std::optional<base::Json> lastAddShopCartList_;
    std::string lastCartNick_;
    int32_t shopcartNew_ = 0;
    int32_t orderNewUnpaid_ = 0;
    int32_t orderNewUnDeliver_ = 0;
    int32_t orderNewUnconfirm_ = 0;
    int32_t orderNewFinished_ = 0;
    int32_t doderedNew_ = 0;
    int32_t itemLikeTotal_ = 0;
    int32_t shopCollectTotal_ = 0;
    int32_t brandFollowTotal_ = 0;
    int32_t localShopCartNew_ = 0;
};
