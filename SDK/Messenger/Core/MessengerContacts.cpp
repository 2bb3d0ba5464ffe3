// The messenger core's side of contacts: applying a changed contact list on the work thread,
// and the reports of its own contact requests.
#include "SDK/Messenger/Core/Messenger.h"

#include <memory>

#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "base/NotificationCenter.h"

namespace messenger {

void Messenger::resetDoderedContactList(const base::Json& list) {
    std::weak_ptr<Messenger> weak = weak_from_this();
    performOnWorkThread([weak, list] {
        if (auto core = weak.lock()) core->resetDoderedContactListInBackground(list);
    });
}

void Messenger::resetDoderedContactListInBackground(const base::Json& list) {
    // One context for the whole job: the list is applied and saved, then its flag stored.
    PNManagedObjectContextManager::DealBracket bracket;
    const auto flag = list.contains("timeFlag") && list["timeFlag"].is_number_unsigned()
                          ? static_cast<uint32_t>(list["timeFlag"].get<uint64_t>()) : 0u;
    const base::Json entries = list.contains("buddyList") ? list["buddyList"] : base::Json::array();
    BuddyBizDB::sharedInstance()->resetDoderedContactList(flag, entries);
    BuddyBizHelper::setLatestSyncDoderedFriendsFlag(flag);
}

void Messenger::onBuddyOpResult(int operation, const base::Json& info, const std::optional<NetError>& error) {
    if (operation != kBuddyOpAdd || error) return;
    base::NotificationCenter::defaultCenter().postNotificationName(kNotificationReplyToAddFriends,
                                                                   std::make_shared<base::Json>(info));
}

}  // namespace messenger
