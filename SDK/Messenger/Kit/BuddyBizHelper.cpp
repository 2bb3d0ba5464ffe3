#include "SDK/Messenger/Kit/BuddyBizHelper.h"

#include "SDK/Messenger/Core/Messenger.h"

#include <optional>

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/ManagedObjectJSON.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "SDK/Messenger/Kit/Utils.h"
#include "base/DispatchQueue.h"
#include "base/JsonRead.h"
#include "base/Utf16.h"
#include "store/Predicate.h"

namespace messenger {

char16_t firstUtf16Unit(const std::string& text) {
    const auto units = base::utf8ToUtf16(text);
    return units.empty() ? 0 : units.front();
}

std::shared_ptr<store::ManagedObject> BuddyBizHelper::getDoderedPersonById(const std::string& userId) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context || userId.empty()) return nullptr;
    auto found = getObjectsWithEntityName(*context, kPersonEntity,
                                          store::Predicate::predicateWithFormat("kv_id == %@", {userId}));
    return found && !found->empty() ? found->front() : nullptr;
}

std::shared_ptr<store::ManagedObject> BuddyBizHelper::addDoderedPerson(const std::string& userId, int type,
                                                                       const std::string& name,
                                                                       bool inTransaction) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    auto context = environment.managedObjectContext();
    if (!context || userId.empty()) return nullptr;
    auto person = insertNewObjectForEntityForNameEx(kPersonEntity, *context);
    if (!person) return nullptr;
    person->setValueForKey("kv_id", userId);
    person->setValueForKey("isFriend", type != 0);
    if (!name.empty()) person->setValueForKey("kvnick", name);
    if (!inTransaction) environment.saveCoreData();
    return person;
}

std::string BuddyBizHelper::getPZPersonDisplayName(const std::shared_ptr<store::ManagedObject>& person) {
    if (!person) return "";
    if (auto comments = person->stringForKey("comments"); !comments.empty()) return comments;
    if (auto nick = person->stringForKey("kvnick"); !nick.empty()) return nick;
    const auto id = person->stringForKey("kv_id");
    return id.size() > 8 ? id.substr(8) : "";
}

void BuddyBizHelper::updateIndexFields(store::ManagedObject& person, const std::string& displayName,
                                       bool withSortKey) {
    const auto field = person.valueForKey("full_name");
    person.setValueForKey("full_name", Utils::genNewSearchField(
                                           field.isNull() ? std::nullopt : std::optional(field.toString()),
                                           displayName));
    std::string section = Utils::getPinyinCapChar(displayName).value_or("");
    if (section.empty() || section[0] < 'A' || section[0] > 'Z') section = "^";
    person.setValueForKey("sectionName", section);
    if (!withSortKey) return;
    const char16_t first = firstUtf16Unit(displayName);
    std::string prefix = section;
    if (first >= 0x8C48 && first <= 0x9DB4)
        prefix = "\u8C48";
    else if (first >= 0x4E00 && first <= 0x9FA5)
        prefix = "\u4E00";
    person.setValueForKey("sortKey", prefix + section + displayName);
}


void Messenger::updateLocalPZPersonsInfosInBackground(const base::Json& reply) {
    const auto& users = base::jsonArray(base::jsonObject(reply, "data"), "users");
    if (!users.is_array()) return;
    auto& environment = DataEnvironment::sharedDataEnvironment();
    for (const auto& user : users) {
        const auto id = base::jsonString(user, "kv_id");
        if (id.size() <= 8) continue;
        auto person = BuddyBizHelper::getDoderedPersonById(id);
        if (!person) person = BuddyBizHelper::addDoderedPerson(id, 0, "", true);
        if (!person) continue;
        setValuesForKeysWithJSONDictionary(*person, user, &personReplyAttributes());
        if (const auto md5 = person->stringForKey("md5_phone"); !md5.empty())
            if (auto name = environment.getNameByPhoneFromAddrbook(md5)) person->setValueForKey("comments", *name);
        BuddyBizHelper::updateIndexFields(*person, BuddyBizHelper::getPZPersonDisplayName(person));
        person->setValueForKey("profileHasUpdated", 1);
    }
    environment.saveCoreData();
}

void Messenger::updateLocalPZPersonsInfosWithData(const base::Json& reply) {
    if (!reply.is_object() || reply.empty()) return;
    std::weak_ptr<Messenger> weak = weak_from_this();
    performOnWorkThread([weak, reply] {
        if (auto core = weak.lock()) core->updateLocalPZPersonsInfosInBackground(reply);
    });
}

}  // namespace messenger
