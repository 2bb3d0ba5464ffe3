// Fetching the badge counts and the shopper's seen lists ("hintNum").
#include "UI/MyCenter/CountNotification.h"

#include <algorithm>
#include <set>
#include <utility>

#include "Assist/ZDAudioManager.h"
#include "Assist/ZDProjectConfiguration.h"
#include "Logic/Engine/ZDBrandResponses.h"
#include "Logic/Engine/ZDLikeResponses.h"
#include "Logic/Engine/ZDLogicEngine_Brand.h"
#include "Logic/Engine/ZDLogicEngine_Like.h"
#include "Logic/Gateway/KVManageCollectRequestEx.h"
#include "Logic/Gateway/ZAPIOrderFormRequestEX.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "store/FetchRequest.h"
#include "store/FetchedResultsController.h"
#include "store/Predicate.h"

namespace count_notification {

// The bought-trades status of each order type (1 to 4), and the seen-list key.
constexpr int32_t kOrderStatus[] = {2, 3, 4, 6};
constexpr const char* kOrderListKey[] = {"OrderUnpaid", "OrderUndeliver", "OrderUnconfirm", "OrderFinished"};

// Replies reach the service's requestSuccess; failures change nothing.
void answerToService(VADODServer& request) {
    request.requestDidFinishSelector = [](VADODServerDelegate& delegate, VADODServer& finished) {
        delegate.requestSuccess(finished);
    };
}

// The live fetch's cache name, and the sound of an incoming message.
constexpr char kSessionListCache[] = "PZSessionList";
constexpr char kNotifySound[] = "sent.caf";

bool isOrderType(int32_t type) { return type >= CountNotification::kOrderUnpaid && type <= CountNotification::kOrderFinished; }

}  // namespace count_notification

CountNotification::~CountNotification() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    VADODServerQueue::shareInstance()->removeRequestWithDelegate(this);
    ZDLogicEngine_Like::sharedEngine()->cancelRequest(this);
}

std::string CountNotification::hintNumPath() const {
    return ZDProjectConfiguration::docDir() + "/" + kHintNumFileName;
}

void CountNotification::observeAccount() {
    if (auto stored = base::KeyedArchive::unarchiveValueFromFile(hintNumPath()); stored && stored->is_object())
        lastList_ = std::move(*stored);
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<CountNotification> weak = weak_from_this();
    center.addObserver(shared_from_this(), KV_NOTIFICATION_USER_LOGGED_IN, nullptr,
                       base::bindWeak(weak, [](CountNotification& self, const base::Notification&) {
                           for (int32_t type : {0, 1, 2, 3, 4, 7, 8, 9})
                               self.getCountWithType(type, kCauseLogin);
                       }));
    // The messenger's store went (a logout or a forced disconnect): the next count fetches anew.
    center.addObserver(shared_from_this(), ZDZividorDataContextInvalid, nullptr,
                       base::bindWeak(weak, [](CountNotification& self, const base::Notification&) {
                           if (self.fetchedResultsController_) self.fetchedResultsController_->delegate.reset();
                           self.fetchedResultsController_.reset();
                       }));
    // A changed conversation changes the messenger's unread sum.
    center.addObserver(shared_from_this(), kZividorUnreadChangedNotification, nullptr,
                       base::bindWeak(weak, [](CountNotification& self, const base::Notification&) {
                           self.getCountWithType(kDodered, kCausePayment);
                       }));
    for (const char* name : {_ZDVureroSuccessNotification_, _ZDVureroFailNotification_})
        center.addObserver(shared_from_this(), name, nullptr,
                           base::bindWeak(weak, [](CountNotification& self, const base::Notification&) {
                               for (int32_t type = 0; type <= 4; ++type)
                                   self.getCountWithType(type, kCausePayment);
                           }));
}

void CountNotification::getCountWithType(int32_t type, int32_t cause) {
    std::weak_ptr<CountNotification> weak = weak_from_this();
    const NotificationMsg message{type, cause};
    base::DispatchQueue::main()->async([weak, message] {
        if (auto self = weak.lock()) self->fetchCount(message);
    });
}

void CountNotification::fetchCount(const NotificationMsg& message) {
    if (message.type == kShopCart) {
        // The new lines of the server cart (asked cart by cart), or of the logged-out cart.
        countShopCart(message);
        return;
    }
    if (message.type == kDodered) {
        // The messenger's count answers to the messenger's own login alone: after a relaunch the
        // messenger may log in before the marketplace, whose login does not ask for this count.
        countDodered(message.cause);
        return;
    }
    if (!ZAPI::isLoggedIn()) return;
    auto self = shared_from_this();
    switch (message.type) {
    case kOrderUnpaid:
    case kOrderUndeliver:
    case kOrderUnconfirm:
    case kOrderFinished: fetchOrderCount(message); break;
    case kItemLikeTotal: ZDLogicEngine_Like::sharedEngine()->getItemLikeTotalCount(self); break;
    case kBrandFollowTotal: ZDLogicEngine_Brand::sharedEngine()->getFollewedBrandCount(self); break;
    case kShopCollectTotal: {
        auto request = KVManageCollectRequestEx::create();
        request->function = "getShops";
        request->page = "1";
        request->pageSize = "1";
        request->setDelegate(self);
        count_notification::answerToService(*request);
        request->sendRequest();
        break;
    }
    default: break;
    }
}

void CountNotification::countDodered(int32_t cause) {
    auto messengerLogic = ZDShellServices::shared().messengerLogic();
    if (!messengerLogic || messengerLogic->zividorHasLogined() != 2) return;
    if (!fetchedResultsController_) {
        auto context = messenger::DataEnvironment::sharedDataEnvironment().managedObjectContext();
        if (!context) return;
        // The one-to-one sessions that hold messages and end in a chat message.
        auto request = store::FetchRequest::fetchRequestWithEntityName(messenger::kSessionEntity);
        request.fetchBatchSize = 1;
        request.sortDescriptors = {{"latestTime", false}};
        request.predicate = store::Predicate::predicateWithFormat(
            "(type == %d AND messages.@count > 0 AND latestMessage.type <=%d)", {0, 8});
        store::FetchedResultsController::deleteCacheWithName(count_notification::kSessionListCache);
        auto controller =
            store::FetchedResultsController::create(request, context, "", count_notification::kSessionListCache);
        if (!controller->performFetch()) return;
        fetchedResultsController_ = controller;
        controller->delegate = weak_from_this();
        base::NotificationCenter::defaultCenter().postNotificationName(DoderedSessionListLoaded);
    }
    refreshDodered(cause);
}

void CountNotification::refreshDodered(int32_t cause) {
    if (!fetchedResultsController_) return;
    int32_t unread = 0;
    for (const auto& session : fetchedResultsController_->fetchedObjects())
        if (session) unread += static_cast<int32_t>(std::max<int64_t>(0, session->integerForKey("unreadCount")));
    notifyCtrls(kDodered, unread, cause);
}

void CountNotification::controllerDidChangeObject(store::FetchedResultsController&,
                                                  const std::shared_ptr<store::ManagedObject>& object,
                                                  std::optional<ui::IndexPath>, store::FetchedResultsChangeType type,
                                                  std::optional<ui::IndexPath>) {
    using Change = store::FetchedResultsChangeType;
    if (!object || (type != Change::Insert && type != Change::Update)) return;
    auto latest = object->objectForKey("latestMessage");
    if (latest && latest->boolForKey("isOutgoing")) return;
    if (type == Change::Update && (!latest || latest->integerForKey("status") != 2)) return;
    ZDAudioManager::sharedInstance()->playNotifySound(count_notification::kNotifySound);
}

void CountNotification::controllerDidChangeContent(store::FetchedResultsController&) {
    refreshDodered(kCausePayment);
}

void CountNotification::fetchOrderCount(const NotificationMsg& message) {
    auto request = ZAPIOrderFormRequestEX::create();
    request->status = count_notification::kOrderStatus[message.type - 1];
    request->page_no = 1;
    request->page_size = 100;
    request->userInfo = base::Json{{"CNInfo", {{"type", message.type}, {"cause", message.cause}}}};
    request->setDelegate(shared_from_this());
    count_notification::answerToService(*request);
    request->sendRequest();
}

void CountNotification::requestSuccess(VADODServer& request) {
    if (!ZAPI::isLoggedIn()) return;  // a reply after a logout counts for nobody
    if (auto* orders = dynamic_cast<ZAPIOrderFormRequestEX*>(&request)) {
        if (!request.userInfo) return;
        const base::Json info = base::jsonObject(*request.userInfo, "CNInfo");
        const int32_t type = base::jsonInt(info, "type");
        if (!count_notification::isOrderType(type)) return;
        auto result = orders->buildOrderFormResult();
        if (!result) return;
        base::Json ids = base::Json::array();
        for (const auto& trade : result->trades)
            if (trade) ids.push_back(trade->tid);
        const int32_t count = newCount(getLocalList(count_notification::kOrderListKey[type - 1]), ids);
        lastAddOrderLists_[type - 1] = std::move(ids);
        notifyCtrls(type, count, base::jsonInt(info, "cause"));
        return;
    }
    if (dynamic_cast<KVManageCollectRequestEx*>(&request)) {
        const auto reply = request.responseJSON();
        if (!reply || !reply->is_object() || !reply->contains("totalResults")) return;
        notifyCtrls(kShopCollectTotal, base::jsonInt(*reply, "totalResults"), kCauseLogin);
    }
}

void CountNotification::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    if (!ZAPI::isLoggedIn()) return;
    if (auto likes = std::dynamic_pointer_cast<ZDLikeItemTotalCountResponse>(data))
        notifyCtrls(kItemLikeTotal, likes->count, kCauseLogin);
    else if (auto brands = std::dynamic_pointer_cast<ZDFollowedBrandCountResponse>(data))
        notifyCtrls(kBrandFollowTotal, brands->count, kCauseLogin);
}

int32_t CountNotification::newCount(const std::optional<base::Json>& seen, const base::Json& current) {
    if (!current.is_array()) return 0;
    std::set<std::string> unseen;
    for (const auto& id : current)
        unseen.insert(base::stringValue(id));
    if (seen && seen->is_array())
        for (const auto& id : *seen)
            unseen.erase(base::stringValue(id));
    return static_cast<int32_t>(unseen.size());
}

std::optional<base::Json> CountNotification::getLocalList(const std::string& key) const {
    const std::string nick = ZAPI::userNick();
    if (!lastList_.is_object() || !lastList_.contains(nick) || !lastList_[nick].is_object()) return std::nullopt;
    const base::Json& lists = lastList_[nick];
    if (!lists.contains(key) || !lists[key].is_array()) return std::nullopt;
    return lists[key];
}

void CountNotification::setLocalList(const std::string& key, const base::Json& list) {
    const std::string nick = ZAPI::userNick();
    if (!lastList_.is_object()) lastList_ = base::Json::object();
    if (!lastList_.contains(nick) || !lastList_[nick].is_object()) {
        base::Json& users = lastList_["UserIdList"];
        if (!users.is_array()) users = base::Json::array();
        while (users.size() >= kRememberedUsers) {
            if (users[0].is_string()) lastList_.erase(users[0].get<std::string>());
            users.erase(users.begin());
        }
        lastList_[nick] = base::Json::object();
        lastList_["UserIdList"].push_back(nick);
    }
    if (!list.is_null()) lastList_[nick][key] = list;
    base::KeyedArchive::archiveValueToFile(hintNumPath(), lastList_);
}

void CountNotification::markOrderRead(int32_t type) {
    if (!ZAPI::isLoggedIn()) return;
    const auto& current = lastAddOrderLists_[type - 1];
    setLocalList(count_notification::kOrderListKey[type - 1], current ? *current : base::Json());
    notifyCtrls(type, 0, kCauseMarkedRead);
}

void CountNotification::markOrderUnpaidRead() { markOrderRead(kOrderUnpaid); }
void CountNotification::markOrderUndeliverRead() { markOrderRead(kOrderUndeliver); }
void CountNotification::markOrderUnconfirmRead() { markOrderRead(kOrderUnconfirm); }
void CountNotification::markOrderFinishedRead() { markOrderRead(kOrderFinished); }
