#include "SDK/Messenger/Kit/PluginRequests.h"

#include <charconv>
#include <set>
#include <system_error>
#include <string>

#include "SDK/Messenger/Kit/DataRequests.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "base/Date.h"
#include "base/JsonRead.h"
#include "base/UserDefaults.h"
#include "store/Predicate.h"

namespace messenger {

namespace {

int64_t idOf(const base::Json& entry) { return base::jsonInt64(entry, "id"); }

uint32_t asUInt32(int64_t value) { return static_cast<uint32_t>(value); }

void setIfChanged(store::ManagedObject& record, const char* key, store::Value value) {
    if (!(record.valueForKey(key) == value)) record.setValueForKey(key, std::move(value));
}

}  // namespace

bool PluginRequest::retCodeIsZero() const {
    const auto code = resultDic().find("retCode");
    return code != resultDic().end() && (code->is_number() || code->is_string()) && base::intValue(*code, -1) == 0;
}

void GetPluginListRequest::processResult() {
    // The list answers with retCode only: no result object is made.
    guardedProcessing(*this, "GetPluginListRequest", true, [this] {
        if (!retCodeIsZero()) return;
        auto utils = PluginUtils::sharedInstance();
        base::Json updateList = base::Json::array();
        std::set<int64_t> seen;
        const auto& entries = base::jsonArray(resultDic(), "plugin_id_list");
        for (const auto& entry : entries) {
            if (!entry.is_object()) continue;
            const auto id = idOf(entry);
            auto record = utils->getPluginInfo(id);
            if (!record) record = utils->insertPluginInfo(id);
            if (!record) continue;
            if (asUInt32(record->integerForKey("gmtModified")) != asUInt32(base::jsonInt64(entry, "gmtModify")))
                updateList.push_back(id);
            seen.insert(id);
        }
        for (const auto& record : utils->getAllPlugins())
            if (!seen.count(record->integerForKey("pid"))) utils->removePluginInfo(record, false);
        if (!updateList.empty()) resultDic()["updateList"] = updateList;
        DataEnvironment::sharedDataEnvironment().saveCoreData();
    });
}

void GetPluginsDetailRequest::processResult() {
    PluginRequest::processResult();
    guardedProcessing(*this, "GetPluginsDetailRequest", true, [this] {
        if (!retCodeIsZero()) return;
        auto utils = PluginUtils::sharedInstance();
        std::vector<int64_t> uninstall;
        const auto& entries = base::jsonArray(resultDic(), "plugin_detail_list");
        for (const auto& entry : entries) {
            if (!entry.is_object()) continue;
            const auto id = idOf(entry);
            auto record = utils->getPluginInfo(id);
            if (base::jsonInt(entry, "abandoned") != 0 && record) {
                uninstall.push_back(id);
                continue;
            }
            const bool installed = base::jsonInt(entry, "installed") != 0;
            if (record && record->integerForKey("installed") != 0 && !installed) {
                utils->removePluginSession(id, false);
                utils->removeAllPluginMessage(id, false);
            }
            if (!record) record = utils->insertPluginInfo(id);
            if (!record) continue;
            setIfChanged(*record, "big_logo_url", base::jsonString(entry, "logoBig"));
            setIfChanged(*record, "desc", base::jsonString(entry, "desc"));
            setIfChanged(*record, "grade", base::jsonInt(entry, "grade"));
            setIfChanged(*record, "gmtModified", base::jsonInt64(entry, "gmtModify"));
            setIfChanged(*record, "installed", installed ? 1 : 0);
            setIfChanged(*record, "logo_url", base::jsonString(entry, "logoSmall"));
            setIfChanged(*record, "name", base::jsonString(entry, "title"));
        }
        if (!entries.empty()) DataEnvironment::sharedDataEnvironment().saveCoreData();
        uninstalPlugins(uninstall);
    });
}

void GetPluginsDetailRequest::uninstalPlugins(const std::vector<int64_t>& pluginIds) {
    if (pluginIds.empty()) return;
    auto utils = PluginUtils::sharedInstance();
    for (const auto id : pluginIds)
        if (utils->getPluginInfo(id)) {
            utils->removePluginSession(id, false);
            utils->removeAllPluginMessage(id, false);
        }
    auto& environment = DataEnvironment::sharedDataEnvironment();
    environment.saveCoreData();
    base::Json ids = base::Json::array();
    for (const auto id : pluginIds) ids.push_back(id);
    requestWithDelegate<PluginMgrRequest>(
        Delegate(), base::Json{{"pluginids", ids},
                               {"uid", environment.getUserId()},
                               {"token", environment.getSelfHashToken().value_or("")},
                               {"requesttype", 4}});
}

void PluginMgrRequest::processResult() {
    PluginRequest::processResult();
    guardedProcessing(*this, "PluginMgrRequest", true, [this] {
        if (!retCodeIsZero()) return;
        const auto type = getParamForKey("requesttype");
        if (type.is_null()) return;
        // One id; a list (or a text) changes no record.
        const auto ids = getParamForKey("pluginids");
        if (!ids.is_number()) return;
        auto record = PluginUtils::sharedInstance()->getPluginInfo(base::int64Value(ids));
        if (!record) return;
        record->setValueForKey("uninstall_pending", 0);
        record->setValueForKey("installed", base::intValue(type) == 3);
        DataEnvironment::sharedDataEnvironment().saveCoreData();
    });
}

// --- PluginUtils ---------------------------------------------------------------------------

std::shared_ptr<PluginUtils> PluginUtils::sharedInstance() {
    static const auto instance = std::make_shared<PluginUtils>();
    return instance;
}

std::shared_ptr<store::ManagedObject> PluginUtils::getPluginInfo(int64_t pluginId) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context) return nullptr;
    auto found = getObjectsWithEntityName(*context, kPluginsEntity,
                                          store::Predicate::predicateWithFormat("pid == %@", {pluginId}));
    return found && !found->empty() ? found->front() : nullptr;
}

std::shared_ptr<store::ManagedObject> PluginUtils::insertPluginInfo(int64_t pluginId) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context) return nullptr;
    auto record = insertNewObjectForEntityForNameEx(kPluginsEntity, *context);
    if (!record) return nullptr;
    record->setValueForKey("pid", pluginId);
    record->setValueForKey("is_new", true);
    record->setValueForKey("uninstall_pending", 0);
    return record;
}

std::vector<std::shared_ptr<store::ManagedObject>> PluginUtils::getAllPlugins() {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context) return {};
    return getObjectsWithEntityName(*context, kPluginsEntity).value_or(std::vector<std::shared_ptr<store::ManagedObject>>{});
}

void PluginUtils::removePluginInfo(const std::shared_ptr<store::ManagedObject>& record, bool save) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context || !record) return;
    deleteObjectEx(*context, record);
    if (save) DataEnvironment::sharedDataEnvironment().saveCoreData();
}

void PluginUtils::removePluginSession(int64_t pluginId, bool save) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context) return;
    const auto sessions = getObjectsWithEntityName(
        *context, kSessionEntity,
        store::Predicate::predicateWithFormat("(type == %d) AND (sessionId == %@)",
                                              {int(kSessionTypePlugin), kPluginSessionPrefix + std::to_string(pluginId)}));
    if (sessions)
        for (const auto& session : *sessions) deleteObjectEx(*context, session);
    if (save) DataEnvironment::sharedDataEnvironment().saveCoreData();
}

void PluginUtils::removeAllPluginMessage(int64_t pluginId, bool save) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context) return;
    if (auto plugin = getPluginInfo(pluginId)) plugin->setObjectForKey("latestMessage", nullptr);
    const auto messages = getObjectsWithEntityName(
        *context, kPluginMessagesEntity, store::Predicate::predicateWithFormat("plugin_id.pid == %@", {pluginId}));
    if (messages)
        for (const auto& message : *messages) deleteObjectEx(*context, message);
    if (save) DataEnvironment::sharedDataEnvironment().saveCoreData();
}

bool PluginUtils::isPluginListOutOfDate() {
    const double last = base::UserDefaults::standard()->doubleForKey(kLastListTimeKey);
    return base::Date::now().timeIntervalSince1970() - last > 86400;
}

void PluginUtils::setLastGetPluginListTime(double secondsSince1970) {
    base::UserDefaults::standard()->setDouble(secondsSince1970, kLastListTimeKey);
}

std::shared_ptr<GetPluginListRequest> PluginUtils::updatePluginsInfoIfNeed() {
    if (!isPluginListOutOfDate()) return nullptr;
    return QELBaseDataRequest::requestWithDelegate<GetPluginListRequest>(
        weak_from_this(), base::Json{{"version", 2}, {"uid", DataEnvironment::sharedDataEnvironment().getUserId()}});
}

std::shared_ptr<PluginMgrRequest> PluginUtils::sendMgrPluginRequest(int64_t pluginId, bool install,
                                                                    QELBaseDataRequest::Delegate delegate) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    return QELBaseDataRequest::requestWithDelegate<PluginMgrRequest>(
        std::move(delegate), base::Json{{"pluginids", pluginId},
                                        {"uid", environment.getUserId()},
                                        {"token", environment.getSelfHashToken().value_or("")},
                                        {"requesttype", install ? 3 : 4}});
}

void PluginUtils::requestDidFinishLoad(QELBaseDataRequest& request) {
    auto* list = dynamic_cast<GetPluginListRequest*>(&request);
    if (!list) return;
    const auto code = request.resultDic().find("retCode");
    if (code == request.resultDic().end() || base::intValue(*code, -1) != 0) return;
    setLastGetPluginListTime(base::Date::now().timeIntervalSince1970());
    const auto& updates = base::jsonArray(request.resultDic(), "updateList");
    auto& environment = DataEnvironment::sharedDataEnvironment();
    // The web services take the hashed token, never the login token itself.
    const auto token = environment.getSelfHashToken();
    if (updates.empty() || environment.getUserId().empty() || !token) return;
    std::string ids;
    for (const auto& id : updates) ids += (ids.empty() ? "" : ",") + base::stringValue(id);
    QELBaseDataRequest::requestWithDelegate<GetPluginsDetailRequest>(
        weak_from_this(), base::Json{{"uid", environment.getUserId()}, {"token", *token}, {"pluginids", ids}});
}

}  // namespace messenger

namespace messenger {

void PluginUtils::removePluginInfoById(int64_t pluginId, bool save) { removePluginInfo(getPluginInfo(pluginId), save); }

std::vector<std::shared_ptr<store::ManagedObject>> PluginUtils::getMessageByPlugin(int64_t pluginId,
                                                                                   const std::string& itemId) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context) return {};
    return getObjectsWithEntityName(
               *context, kPluginMessagesEntity,
               store::Predicate::predicateWithFormat("(plugin_id.pid == %@) and (item_id == %@)", {pluginId, itemId}))
        .value_or(std::vector<std::shared_ptr<store::ManagedObject>>{});
}

std::shared_ptr<store::ManagedObject> PluginUtils::insertPluginMessage(int64_t, const std::string& itemId) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context || itemId.empty()) return nullptr;
    auto record = insertNewObjectForEntityForNameEx(kPluginMessagesEntity, *context);
    if (record) record->setValueForKey("item_id", itemId);
    return record;
}

void PluginUtils::removePluginMessage(int64_t pluginId, const std::string& itemId, bool save) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context) return;
    for (const auto& notice : getMessageByPlugin(pluginId, itemId)) deleteObjectEx(*context, notice);
    if (save) DataEnvironment::sharedDataEnvironment().saveCoreData();
}

std::shared_ptr<store::ManagedObject> PluginUtils::getLastPluginMessage(const std::shared_ptr<store::ManagedObject>& plugin) {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context || !plugin) return nullptr;
    auto found = getObjectsWithEntityName(
        *context, kPluginMessagesEntity,
        store::Predicate::predicateWithFormat("plugin_id.pid == %@", {plugin->valueForKey("pid")}),
        store::SortDescriptor{"recvTime", false}, 0, 0, 1);
    return found && !found->empty() ? found->front() : nullptr;
}

std::vector<std::shared_ptr<store::ManagedObject>> PluginUtils::getLastPluginMessages() {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    if (!context) return {};
    return getObjectsWithEntityName(*context, kPluginMessagesEntity, nullptr, store::SortDescriptor{"recvTime", false},
                                    0, 0, 20)
        .value_or(std::vector<std::shared_ptr<store::ManagedObject>>{});
}

std::shared_ptr<store::ManagedObject> PluginUtils::getPluginPZSessionById(int64_t pluginId, bool autoInsert) {
    auto& environment = DataEnvironment::sharedDataEnvironment();
    auto context = environment.managedObjectContext();
    if (!context) return nullptr;
    const std::string sessionId = kPluginSessionPrefix + std::to_string(pluginId);
    auto found = getObjectsWithEntityName(
        *context, kSessionEntity,
        store::Predicate::predicateWithFormat("(type == %d) AND (sessionId == %@)", {kSessionTypePlugin, sessionId}));
    if (found && !found->empty()) return found->front();
    auto plugin = getPluginInfo(pluginId);
    if (!autoInsert || !plugin) return nullptr;
    auto session = insertNewObjectForEntityForNameEx(kSessionEntity, *context);
    if (!session) return nullptr;
    const auto now = base::Date::now();
    session->setValueForKey("sessionId", sessionId);
    session->setValueForKey("type", kSessionTypePlugin);
    session->setValueForKey("sessionName", plugin->stringForKey("name"));
    session->setValueForKey("unreadCount", 0);
    session->setValueForKey("flag", 0);
    session->setValueForKey("createTime", now);
    session->setValueForKey("latestTime", now);
    environment.saveCoreData();
    return session;
}

std::optional<int64_t> PluginUtils::getPluginIdFromSessionId(const std::string& sessionId) {
    const size_t prefix = std::char_traits<char>::length(kPluginSessionPrefix);
    if (sessionId.size() <= prefix || sessionId.compare(0, prefix, kPluginSessionPrefix) != 0) return std::nullopt;
    int64_t id = 0;
    const char* first = sessionId.data() + prefix;
    const char* last = sessionId.data() + sessionId.size();
    const auto [end, error] = std::from_chars(first, last, id);
    if (error != std::errc() || end != last) return std::nullopt;
    return id;
}

bool PluginUtils::existAnyNewPlugin() {
    auto context = DataEnvironment::sharedDataEnvironment().managedObjectContext();
    return context &&
           getCountWithEntityName(*context, kPluginsEntity, store::Predicate::predicateWithFormat("(is_new != 0)", {})) > 0;
}

void PluginUtils::uploadPendingInstallState() {
    for (const auto& plugin : getAllPlugins()) {
        const auto pending = plugin->integerForKey("uninstall_pending");
        if (pending == kPendingInstall)
            sendMgrPluginRequest(plugin->valueForKey("pid").toInt64(), true, shared_from_this());
        else if (pending == kPendingUninstall)
            sendMgrPluginRequest(plugin->valueForKey("pid").toInt64(), false, shared_from_this());
    }
}

}  // namespace messenger
