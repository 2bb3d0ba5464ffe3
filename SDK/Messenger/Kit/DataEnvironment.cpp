#include "SDK/Messenger/Kit/DataEnvironment.h"

#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"

#include <utility>

#include "SDK/Messenger/Kit/ManagedObjectJSON.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "base/AppLog.h"
#include "base/AppSettings.h"
#include "base/Bundle.h"
#include "base/Data.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Keychain.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "store/Predicate.h"

namespace messenger {

namespace {

std::string placeholderURL(MessengerService service) {
    switch (service) {
        case MessengerService::Profile: return DataEnvironment::kDefaultWebHost;
        case MessengerService::Plugin: return "https://plugin.messenger.invalid";
        case MessengerService::Operations: return "https://ops.messenger.invalid/ops";
        case MessengerService::OnlineStatus: return "https://status.messenger.invalid";
        case MessengerService::RecentContact: return "https://recent.messenger.invalid";
        case MessengerService::ChatMessage: return "https://chatmsg.messenger.invalid";
        case MessengerService::CloudHistory: return "https://cloud.messenger.invalid";
        case MessengerService::MediaUpload: return "https://upload.messenger.invalid";
        case MessengerService::GroupFileProxy: return "https://groupfile.messenger.invalid";
    }
    return "";
}

constexpr MessengerService kServices[] = {
    MessengerService::Profile,       MessengerService::Plugin,        MessengerService::Operations,
    MessengerService::OnlineStatus,  MessengerService::RecentContact, MessengerService::ChatMessage,
    MessengerService::CloudHistory,  MessengerService::MediaUpload,   MessengerService::GroupFileProxy,
};

std::shared_ptr<store::ManagedObject> firstWhere(store::ManagedObjectContext& context, const char* entity,
                                                 const char* key, const std::string& value) {
    auto found = getObjectsWithEntityName(
        context, entity, store::Predicate::predicateWithFormat(std::string(key) + " == %@", {value}));
    return found && !found->empty() ? found->front() : nullptr;
}

}  // namespace

DataEnvironment& DataEnvironment::sharedDataEnvironment() {
    static DataEnvironment environment;
    return environment;
}

std::string DataEnvironment::settingsAddress() {
    std::string address = base::jsonString(base::AppSettings::value("sandboxEndpoints"), "messengerWeb");
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

std::optional<std::string> DataEnvironment::getToken() {
    std::lock_guard lock(mutex_);
    if (token_) return token_;
    auto stored = base::Keychain::shared()->get(base::Bundle::identifier(), kLoginTokenKey);
    if (!stored || stored->empty()) return std::nullopt;
    token_ = std::string(stored->begin(), stored->end());
    return token_;
}

void DataEnvironment::setToken(const std::optional<std::string>& token) {
    auto keychain = base::Keychain::shared();
    std::lock_guard lock(mutex_);
    if (token && !token->empty())
        keychain->set(base::Bundle::identifier(), kLoginTokenKey,
                      base::Data(token->begin(), token->end()));
    else
        keychain->remove(base::Bundle::identifier(), kLoginTokenKey);
    token_.reset();
    hashToken_.reset();
}

std::optional<std::string> DataEnvironment::getSelfHashToken() {
    {
        std::lock_guard lock(mutex_);
        if (hashToken_) return hashToken_;
    }
    const auto token = getToken();
    if (!token) return std::nullopt;
    auto hashed = base::md5Hex(base::md5Hex(*token)) + "_v1";
    std::lock_guard lock(mutex_);
    hashToken_ = hashed;
    return hashed;
}

std::string DataEnvironment::getUserId() const {
    return base::UserDefaults::standard()->stringForKey(kUserIdKey).value_or("");
}

std::string DataEnvironment::getUserIdWithoutSite() const {
    auto id = getUserId();
    return id.size() > 8 ? id.substr(8) : id;
}

std::string DataEnvironment::urlRequestHost() const {
    {
        // An empty host (the auto login sets the never-stored web-server host) means the
        // default one, not requests to nowhere.
        std::lock_guard lock(mutex_);
        if (host_ && !host_->empty()) return *host_;
    }
    const auto address = settingsAddress();
    return address.empty() ? kDefaultWebHost : address;
}

void DataEnvironment::setUrlRequestHost(const std::string& host) {
    std::lock_guard lock(mutex_);
    host_ = host;
}

std::string DataEnvironment::serviceURL(MessengerService service) const {
    {
        std::lock_guard lock(mutex_);
        const auto found = services_.find(service);
        if (found != services_.end()) return found->second;
    }
    const auto address = settingsAddress();
    if (address.empty()) return placeholderURL(service);
    return service == MessengerService::Operations ? address + "/ops" : address;
}

void DataEnvironment::setServiceURL(MessengerService service, const std::string& url) {
    std::lock_guard lock(mutex_);
    services_[service] = url;
}

void DataEnvironment::useServicesAt(const std::string& base) {
    std::string address = base;
    while (!address.empty() && address.back() == '/') address.pop_back();
    std::lock_guard lock(mutex_);
    host_ = address;
    for (auto service : kServices)
        services_[service] = service == MessengerService::Operations ? address + "/ops" : address;
}

// --- store -----------------------------------------------------------------------------------

bool DataEnvironment::openStore(const std::string& path) {
    return PNManagedObjectContextManager::sharePNManagedObjectContextManager().openStoreAt(path);
}

std::shared_ptr<store::ManagedObjectContext> DataEnvironment::managedObjectContext() {
    return PNManagedObjectContextManager::sharePNManagedObjectContextManager().managedObjectContext();
}

bool DataEnvironment::saveCoreData() {
    return !PNManagedObjectContextManager::sharePNManagedObjectContextManager().saveCoreData();
}

std::shared_ptr<store::ManagedObject> DataEnvironment::getUserInfo() {
    auto context = managedObjectContext();
    const auto id = getUserId();
    if (!context || id.empty()) return nullptr;
    return firstWhere(*context, kUserInfoEntity, "user_id", id);
}

void DataEnvironment::syncUserInfoToPerson(const std::shared_ptr<store::ManagedObject>& userInfo) {
    auto context = managedObjectContext();
    if (!context || !userInfo) return;
    auto person = firstWhere(*context, kPersonEntity, "kv_id", userInfo->stringForKey("user_id"));
    if (!person) return;
    for (const char* key : {"avatar", "gender", "province", "city", "self_desc", "kvnick", "phone_num"}) {
        const auto value = userInfo->valueForKey(key);
        if (!value.isNull() && !(person->valueForKey(key) == value)) person->setValueForKey(key, value);
    }
}

void DataEnvironment::deleteManagedObjectWithId(const store::ManagedObjectID& id) {
    deleteManagedObjectsWithIds({id});
}

void DataEnvironment::deleteManagedObjectsWithIds(std::vector<store::ManagedObjectID> ids) {
    if (ids.empty()) return;
    auto core = Messenger::shared();
    if (!core) return;
    // Objects do not cross threads: the work thread finds each one by id in its own context.
    std::weak_ptr<Messenger> weak = core;
    core->performOnWorkThread([weak, ids = std::move(ids)] {
        auto& environment = DataEnvironment::sharedDataEnvironment();
        auto context = environment.managedObjectContext();
        if (!context) return;
        for (const auto& id : ids) {
            // A logout by hand stops background work where it is, and what was done is not kept.
            auto owner = weak.lock();
            if (!owner || owner->needAbandonBackGroundTask()) return;
            if (auto object = context->objectWithID(id)) deleteObjectEx(*context, object);
        }
        environment.saveCoreData();
    });
}

// --- address book and online states ----------------------------------------------------------

void DataEnvironment::setAddressBookNames(std::map<std::string, std::string> names) {
    std::lock_guard lock(mutex_);
    addressBook_ = std::move(names);
}

std::optional<std::string> DataEnvironment::getNameByPhoneFromAddrbook(const std::string& md5Phone) const {
    std::lock_guard lock(mutex_);
    const auto found = addressBook_.find(md5Phone);
    if (found == addressBook_.end()) return std::nullopt;
    return found->second;
}

void DataEnvironment::analysisDoderedOnlineRequest(const std::string& resultString, const std::string& uids) {
    std::vector<std::string> ids;
    size_t start = 0;
    while (start <= uids.size()) {
        const auto comma = uids.find(',', start);
        const auto id = uids.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!id.empty()) ids.push_back(id);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    std::vector<std::string> entries;
    start = 0;
    while (start < resultString.size()) {
        const auto semicolon = resultString.find(';', start);
        const auto entry = resultString.substr(
            start, semicolon == std::string::npos ? std::string::npos : semicolon - start);
        if (!entry.empty()) entries.push_back(entry);
        if (semicolon == std::string::npos) break;
        start = semicolon + 1;
    }
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < ids.size() && i < entries.size(); ++i) {
        const char last = entries[i].back();
        if (last >= '0' && last <= '9') online_[ids[i]] = last - '0';
    }
}

std::map<std::string, int> DataEnvironment::onlineStates() const {
    std::lock_guard lock(mutex_);
    return online_;
}

void DataEnvironment::reset() {
    PNManagedObjectContextManager::sharePNManagedObjectContextManager().resetManagedObjectContexts();
    std::lock_guard lock(mutex_);
    token_.reset();
    hashToken_.reset();
    host_.reset();
    services_.clear();
    addressBook_.clear();
    online_.clear();
    logined_ = false;
    appVer_.reset();
    deviceToken_.reset();
    openUrlParam_ = base::Json();
}

}  // namespace messenger
