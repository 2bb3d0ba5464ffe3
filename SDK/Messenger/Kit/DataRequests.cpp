#include "SDK/Messenger/Kit/DataRequests.h"

#include <cmath>
#include <functional>
#include <map>
#include <typeinfo>
#include <vector>

#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Kit/BuddyBizHelper.h"
#include "SDK/Messenger/Kit/ManagedObjectJSON.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "SDK/Messenger/Kit/UserSettingRequests.h"
#include "SDK/Messenger/Kit/Utils.h"
#include "base/AppLog.h"
#include "base/Date.h"
#include "base/Exception.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "base/Utf16.h"

namespace messenger {

namespace {

int64_t nowSeconds() { return static_cast<int64_t>(std::floor(base::Date::now().timeIntervalSince1970())); }

const base::Json* dataObject(const base::Json& reply) {
    const auto found = reply.find("data");
    return found != reply.end() && found->is_object() ? &*found : nullptr;
}

void postUserInfoDidUpdate() {
    base::NotificationCenter::defaultCenter().postNotificationName(kNotificationUserInfoDidUpdate);
}

bool isCJK(char16_t unit) { return (unit >= 0x8C48 && unit <= 0x9DB4) || (unit >= 0x4E00 && unit <= 0x9FA5); }

}  // namespace

std::string serviceHost(std::optional<MessengerService> service) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    return service ? environment.serviceURL(*service) : environment.urlRequestHost();
}

void guardedProcessing(const QELBaseDataRequest& request, const char* className, bool withReply,
                       const std::function<void()>& processing) {
    try {
        processing();
    } catch (const base::Exception& exception) {
        base::appLogf("%s: processing stopped: %s%s%s", className, exception.reason().c_str(),
                      withReply ? " reply: " : "", withReply ? request.resultDic().dump().c_str() : "");
    }
}

// --- profiles --------------------------------------------------------------------------------

void ProfileDataRequest::storeProfile(bool dodered) {
    const auto* source = dataObject(resultDic());
    if (!source) return;
    base::Json data = *source;
    auto& environment = DataEnvironment::sharedDataEnvironment();
    auto context = environment.managedObjectContext();
    if (!context) return;
    std::string id = base::jsonString(data, dodered ? "kv_id" : "user_id");
    if (id.empty()) return;
    if (dodered) {
        id = kSitePrefix + id;
        data["kv_id"] = id;
    }
    const bool own = id == environment.getUserId();
    auto defaults = base::UserDefaults::standard();
    if (!own) {
        auto person = BuddyBizHelper::getDoderedPersonById(id);
        if (!person) person = insertNewObjectForEntityForNameEx(kPersonEntity, *context);
        if (!person) return;
        if (!dodered) person->setValueForKey("kv_id", id);
        // A reply's nick never replaces the one kept on the phone.
        if (dodered) data.erase("kvnick");
        setValuesForKeysWithJSONDictionary(*person, data, &personReplyAttributes());
        if (person->stringForKey("avatar").empty())
            person->setValueForKey("avatar", DataEnvironment::kDefaultAvatarURL);
        if (dodered) person->setValueForKey("profileLatestUpdate", nowSeconds());
        person->setValueForKey("profileHasUpdated", 1);
        if (const auto md5 = person->stringForKey("md5_phone"); !md5.empty())
            if (auto name = environment.getNameByPhoneFromAddrbook(md5)) person->setValueForKey("comments", *name);
        const auto displayName = BuddyBizHelper::getPZPersonDisplayName(person);
        if (dodered) {
            BuddyBizHelper::updateIndexFields(*person, displayName);
        } else {
            const auto field = person->valueForKey("full_name");
            person->setValueForKey("full_name",
                                   Utils::genNewSearchField(field.isNull() ? std::nullopt
                                                                           : std::optional(field.toString()),
                                                            displayName));
            const auto letter = Utils::getPinyinCapChar(displayName).value_or("");
            person->setValueForKey("sectionName", letter);
            const char16_t first = firstUtf16Unit(displayName);
            if (isCJK(first)) {
                const std::string prefix = first >= 0x8C48 && first <= 0x9DB4 ? "\u8C48" : "\u4E00";
                const auto firstLetter =
                    Utils::getPinyinCapChar(base::utf16ToUtf8(std::u16string(1, first))).value_or("");
                person->setValueForKey("sortKey", prefix + firstLetter + displayName);
            }
        }
        personInfo_ = person;
    } else {
        auto info = environment.getUserInfo();
        if (!info) {
            info = insertNewObjectForEntityForNameEx(kUserInfoEntity, *context);
            if (!info) return;
            info->setValueForKey("user_id", id);
        }
        if (!dodered) info->setValueForKey("phone_num", base::jsonString(data, "phone_num"));
        data.erase("kvnick");
        setValuesForKeysWithJSONDictionary(*info, data, &userInfoReplyAttributes());
        if (dodered) {
            info->setValueForKey("kvnick", id.size() > 8 ? id.substr(8) : std::string());
            info->setValueForKey("phone_num", base::jsonString(data, "phone_num"));
        }
        environment.syncUserInfoToPerson(info);
        defaults->setInteger(base::jsonInt(data, "userIdentity"), kUserIdentityFlagPrefix + id);
        if (const auto settings = data.find("settingValues");
            settings != data.end() && settings->is_object() && !settings->empty()) {
            defaults->setObject(*settings, kUserSettingInfoKey);
            defaults->setBool(true, kUserSettingSyncFlagKey);
        }
        if (dodered) defaults->setInteger(nowSeconds(), id + kSyncProfileKeySuffix);
        defaults->synchronize();
        environment.updateLoginUser(id, info->stringForKey("avatar"));
        personInfo_ = info;
    }
    resultDic()[kQueryKeyPersonInfo] = id;
    environment.saveCoreData();
    if (own) postUserInfoDidUpdate();
}

void GetDoderedProfileDataRequest::processResult() {
    ProfileDataRequest::processResult();
    if (!isSuccess()) return;
    guardedProcessing(*this, "GetDoderedProfileDataRequest", false, [this] { storeProfile(true); });
}

void GetUserProfileDataRequest::processResult() {
    ProfileDataRequest::processResult();
    if (!isSuccess()) return;
    guardedProcessing(*this, "GetUserProfileDataRequest", false, [this] { storeProfile(false); });
}

void GetDoderedUsersProfileDataRequest::processResult() {
    NexoBaseDataRequest::processResult();
    if (!isSuccess()) return;
    guardedProcessing(*this, "GetDoderedUsersProfileDataRequest", false, [this] {
        const base::Json copy = resultDic();
        const auto syncDealResult = getParamForKey("syncDealResult");
        if (base::boolValue(getParamForKey("cacheImage"))) {
            base::Json cache = base::Json::object();
            const auto& users = base::jsonArray(base::jsonObject(copy, "data"), "users");
            if (users.is_array())
                for (const auto& user : users) {
                    const auto id = base::jsonString(user, "kv_id");
                    if (id.empty()) continue;
                    base::Json entry = base::Json::object();
                    // Built in order, ending at the first missing value.
                    if (user.contains("avatar") && !user["avatar"].is_null()) {
                        entry["avatar"] = user["avatar"];
                        if (user.contains("self_desc") && !user["self_desc"].is_null())
                            entry["sign"] = user["self_desc"];
                    }
                    cache[id] = entry;
                }
            resultDic()["cacheImageData"] = cache;
            if (!syncDealResult.is_null() && !base::boolValue(syncDealResult))
                Messenger::sharedMessenger().updateLocalPZPersonsInfosWithData(copy);
        } else if (base::boolValue(syncDealResult)) {
            Messenger::sharedMessenger().updateLocalPZPersonsInfosInBackground(copy);
        } else {
            Messenger::sharedMessenger().updateLocalPZPersonsInfosWithData(copy);
        }
    });
}

void GetUsersProfileDataRequest::processResult() {
    NexoBaseDataRequest::processResult();
    if (!isSuccess()) return;
    Messenger::sharedMessenger().updateLocalPZPersonsInfosWithData(resultDic());
}

void UpdateProfileImageDataRequest::processResult() {
    NexoBaseDataRequest::processResult();
    if (!isSuccess()) return;
    guardedProcessing(*this, "UpdateProfileImageDataRequest", false, [this] {
        const auto* data = dataObject(resultDic());
        const auto url = data ? base::jsonString(*data, "url") : std::string();
        if (url.empty()) return;
        auto& environment = DataEnvironment::sharedDataEnvironment();
        auto info = environment.getUserInfo();
        if (info) info->setValueForKey("avatar", url);
        environment.updateLoginUser(environment.getUserId(), url);
        if (info) environment.syncUserInfoToPerson(info);
        environment.saveCoreData();
        postUserInfoDidUpdate();
    });
}

bool GetDoderedOnlineStatus::handleResultString(const std::optional<std::string>& text) {
    const bool handled = NexoBaseDataRequest::handleResultString(text);
    if (!resultString().empty())
        DataEnvironment::sharedDataEnvironment().analysisDoderedOnlineRequest(
            resultString(), base::stringValue(getParamForKey("uids")));
    return handled;
}

void GetShuntContactRequest::processResult() {
    NexoBaseDataRequest::processResult();
    const auto& text = resultString();
    if (text.empty()) return;
    // "realcid=" then the id, in single quotes, ended by ";".
    std::string id = text.size() > 8 ? text.substr(8) : std::string();
    const auto trim = [](std::string& value, char c) {
        while (!value.empty() && value.front() == c) value.erase(0, 1);
        while (!value.empty() && value.back() == c) value.pop_back();
    };
    trim(id, ';');
    trim(id, '\'');
    resultDic()["realcid"] = id;
}

// --- contacts --------------------------------------------------------------------------------

void UploadContactsDataRequest::processResult() {
    NexoBaseDataRequest::processResult();
    if (isSuccess()) resultDic().erase("data");
}

void GetAddressListFriendsDataRequest::processResult() {
    NexoBaseDataRequest::processResult();
    if (!isSuccess()) return;
    guardedProcessing(*this, "GetAddressListFriendsDataRequest", false, [this] {
        const auto* data = dataObject(resultDic());
        if (!data) return;
        auto& environment = DataEnvironment::sharedDataEnvironment();
        base::Json newMembers = base::Json::array();
        for (const auto& [group, entries] : data->items()) {
            if (!entries.is_array()) continue;
            for (const auto& entry : entries) {
                const auto id = base::jsonString(entry, "kv_id");
                if (id.empty()) continue;
                auto person = BuddyBizHelper::getDoderedPersonById(id);
                if (!person) person = BuddyBizHelper::addDoderedPerson(id, 0, "", false, false);
                if (!person) continue;
                const bool wasFriend = person->integerForKey("pz_friend") != 0;
                person->setValueForKey("pz_friend", 1);
                person->setValueForKey("md5_phone", base::jsonString(entry, "md5_phone"));
                if (!wasFriend) newMembers.push_back(id);
                if (const auto md5 = person->stringForKey("md5_phone"); !md5.empty())
                    if (auto name = environment.getNameByPhoneFromAddrbook(md5))
                        person->setValueForKey("comments", *name);
                BuddyBizHelper::updateIndexFields(*person, BuddyBizHelper::getPZPersonDisplayName(person),
                                                  false);
                person->setValueForKey("profileHasUpdated", 1);
            }
        }
        environment.saveCoreData();
        resultDic()["newMembers"] = newMembers;
    });
}

// --- client information and campaigns -------------------------------------------------------

void SubmitClientInfoRequest::processResult() {
    NexoBaseDataRequest::processResult();
    if (!isSuccess()) return;
    auto defaults = base::UserDefaults::standard();
    defaults->setBool(true, kUserDefaultSubmitClientInfo);
    defaults->synchronize();
}

void CachedCampaignRequest::processResult() {
    NexoBaseDataRequest::processResult();
    if (!isSuccess()) return;
    guardedProcessing(*this, base::readableTypeName(typeid(*this)).c_str(), true, [this] {
        const auto data = resultDic().find("data");
        if (data == resultDic().end() || data->is_null()) return;
        auto defaults = base::UserDefaults::standard();
        defaults->setObject(*data, dataKey());
        defaults->synchronize();
        defaults->setDouble(base::Date::now().timeIntervalSince1970(), timeKey());
    });
}

}  // namespace messenger
