// The messenger environment's side of the phone's address book: the hash-to-name map, the
// once-per-user remark fill, and the snapshot in the keychain.
#include "SDK/Messenger/Kit/DataEnvironment.h"

#include "SDK/Messenger/Core/AddressBookUtils.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "base/Bundle.h"
#include "base/Keychain.h"
#include "base/UserDefaults.h"

namespace messenger {

namespace {

constexpr char kUpdateFriendCommentFromAbKey[] = "kUserDefaultUpdateFriendCommentFromAb";
// The snapshot maps phone hashes to e-mail addresses and names: the keychain, not plain
// defaults, keeps it.
constexpr char kAddressBookSnapshotAccount[] = "kUserDefaultKeyAddressBook";

}  // namespace

void DataEnvironment::reloadAddressbookWithData(std::map<std::string, std::string> names) {
    setAddressBookNames(std::move(names));
    auto info = getUserInfo();
    if (!info || !info->boolForKey("enable_addrbook") || !isUserBindedPhoneNumber()) return;
    auto defaults = base::UserDefaults::standard();
    const std::string key = kUpdateFriendCommentFromAbKey + getUserId();
    if (defaults->boolForKey(key)) return;
    Messenger::shared()->updateLocalPersonsCommentsFromAddressBook();
    defaults->setBool(true, key);
}

void DataEnvironment::reloadAddressbookAfterAddressBookDidUpload() {
    base::UserDefaults::standard()->setBool(false, kUpdateFriendCommentFromAbKey + getUserId());
}

base::Json DataEnvironment::getAllAddressbookFriendsInfo() {
    base::Json strangers = base::Json::array(), unmatched = base::Json::array(), friends = base::Json::array();
    for (const auto& contact : AddressBookUtils::getAllContactsWithPhone()) {
        const std::string md5 = contact.value("phone", "");
        base::Json entry{{"name", contact.value("name", "")}, {"md5phone", md5}, {"rawphone", contact.value("rawphone", "")}};
        auto person = BuddyBizHelper::getDoderedPersonByPhone(md5);
        if (!person) {
            unmatched.push_back(std::move(entry));
            continue;
        }
        entry["user_id"] = person->stringForKey("kv_id");
        if (person->boolForKey("isFriend")) {
            entry["isFriend"] = true;
            friends.push_back(std::move(entry));
        } else {
            strangers.push_back(std::move(entry));
        }
    }
    for (auto& entry : unmatched) strangers.push_back(std::move(entry));
    for (auto& entry : friends) strangers.push_back(std::move(entry));
    return strangers;
}

size_t DataEnvironment::getAllAddressbookFriendsNumber() const {
    return AddressBookUtils::getAllContactsWithPhone().size();
}

bool DataEnvironment::isUserBindedPhoneNumber() {
    auto info = getUserInfo();
    return info && !info->stringForKey("phone_num").empty();
}

void DataEnvironment::saveAddressbooks(const base::Data& snapshot) {
    base::Keychain::shared()->set(base::Bundle::identifier(), kAddressBookSnapshotAccount, snapshot);
}

std::optional<base::Data> DataEnvironment::getSavedAddressbooks() const {
    return base::Keychain::shared()->get(base::Bundle::identifier(), kAddressBookSnapshotAccount);
}

}  // namespace messenger
