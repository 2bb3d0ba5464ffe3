// The messenger core's side of contacts: applying a changed contact list on the work thread,
// and the reports of its own contact requests.
#include "SDK/Messenger/Core/Messenger.h"

#include <memory>

#include "SDK/Messenger/Core/AddressBookUtils.h"
#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"
#include "SDK/Messenger/Core/Transmitter.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "base/DispatchQueue.h"
#include "base/OperationQueue.h"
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

void Messenger::updateLocalPersonsCommentsFromAddressBook() {
    std::weak_ptr<Messenger> weak = weak_from_this();
    base::DispatchQueue::global()->async([weak] {
        if (auto core = weak.lock()) core->updateLocalPersonsCommentsFromAddressBookInBackground();
    });
}

void Messenger::updateLocalPersonsCommentsFromAddressBookInBackground() {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    PNManagedObjectContextManager::DealBracket bracket;
    auto info = environment.getUserInfo();
    if (!info || !info->boolForKey("enable_addrbook") || !environment.isUserBindedPhoneNumber()) return;
    for (const auto& person : BuddyBizHelper::getAllDoderedFriends()) {
        if (needAbandonBackGroundTask()) {
            // Stopped: what was changed so far is dropped with the thread's context.
            PNManagedObjectContextManager::sharePNManagedObjectContextManager().discardManagedObjectContextForOtherThread();
            return;
        }
        const auto md5 = person->stringForKey("md5_phone");
        if (md5.empty()) continue;
        if (auto name = environment.getNameByPhoneFromAddrbook(md5)) {
            person->setValueForKey("comments", *name);
            BuddyBizHelper::setPZPersonSectionAndSortKey(person);
        }
    }
    environment.saveCoreData();
}

void Messenger::reloadAddressBook() {
    static const auto queue = base::OperationQueue::create("reloadAddressBook");
    queue->addOperation(reloadAddressBookOperation::InitWithDE(DataEnvironment::sharedDataEnvironment()));
}

void Messenger::onBuddyOpResult(int operation, const base::Json& info, const std::optional<NetError>& error) {
    if (operation != kBuddyOpAdd || error) return;
    base::NotificationCenter::defaultCenter().postNotificationName(kNotificationReplyToAddFriends,
                                                                   std::make_shared<base::Json>(info));
}

}  // namespace messenger
