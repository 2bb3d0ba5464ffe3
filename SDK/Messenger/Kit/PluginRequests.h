// The plug-in server's requests, which keep the messenger store's plug-in records in step with
// the plug-ins the user has, and PluginUtils, which owns those records and starts them.
//
// All three are GET requests to the plug-in server's "/mobileimweb/pnplugin/userplugin.json?";
// replies carry retCode (0 is success):
// - GetPluginListRequest ("requesttype=1&"; version 2, uid): every listed id gets a record (new
//   ones with is_new); ids whose gmtModify differs from the record's (compared as unsigned 32-bit
//   numbers) go under updateList in resultDic; records the list lacks are removed; saved.
// - GetPluginsDetailRequest ("requesttype=2&"; uid, token, pluginids joined by ","): a withdrawn
//   (abandoned) plug-in known locally is uninstalled on the server (uninstalPlugins); any other
//   entry fills its record (made when missing), and one turned from installed to not installed
//   loses its chat session and messages. Saved when the list had entries.
// - PluginMgrRequest (uid, token, pluginids: one id or a list, requesttype 3 install or
//   4 uninstall): for one id with a record, uninstall_pending 0 and installed per the type;
//   saved. A list changes no record.
// The raw login token goes as the caller's "token", in the request header like every token.
// Processing stops at a store exception, leaving its changes unsaved, with a log line.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/QELDataRequest.h"
#include "store/ManagedObject.h"

namespace messenger {

class PluginRequest : public NexoBaseDataRequest {
public:
    std::string getRequestHost() const override { return DataEnvironment::sharedDataEnvironment().serviceURL(MessengerService::Plugin); }

protected:
    static constexpr char kPath[] = "/mobileimweb/pnplugin/userplugin.json?";
    // retCode is present and 0.
    bool retCodeIsZero() const;
};

class GetPluginListRequest : public PluginRequest {
public:
    std::string getRequestUrl() const override { return getRequestHost() + kPath + "requesttype=1&"; }
    void processResult() override;
};

class GetPluginsDetailRequest : public PluginRequest {
public:
    std::string getRequestUrl() const override { return getRequestHost() + kPath + "requesttype=2&"; }
    void processResult() override;
    // Removes the sessions and messages of the known ones and uninstalls them on the server.
    void uninstalPlugins(const std::vector<int64_t>& pluginIds);
};

class PluginMgrRequest : public PluginRequest {
public:
    std::string getRequestUrl() const override { return getRequestHost() + kPath; }
    void processResult() override;
};

// The plug-in records of the messenger store (the calling thread's context).
class PluginUtils final : public DataRequestDelegate, public std::enable_shared_from_this<PluginUtils> {
public:
    static constexpr char kLastListTimeKey[] = "kLastGetPluginListTime";
    static constexpr int kPendingInstall = 16;
    static constexpr int kPendingUninstall = 3;

    static std::shared_ptr<PluginUtils> sharedInstance();

    std::shared_ptr<store::ManagedObject> getPluginInfo(int64_t pluginId);
    std::shared_ptr<store::ManagedObject> insertPluginInfo(int64_t pluginId);
    std::vector<std::shared_ptr<store::ManagedObject>> getAllPlugins();
    void removePluginInfo(const std::shared_ptr<store::ManagedObject>& record, bool save);
    void removePluginSession(int64_t pluginId, bool save);
    void removeAllPluginMessage(int64_t pluginId, bool save);
    void removePluginInfoById(int64_t pluginId, bool save);
    // The notices of a plug-in with an item id; a new notice record (none for an empty item
    // id) that the caller attaches to its plug-in; removing them.
    std::vector<std::shared_ptr<store::ManagedObject>> getMessageByPlugin(int64_t pluginId, const std::string& itemId);
    std::shared_ptr<store::ManagedObject> insertPluginMessage(int64_t pluginId, const std::string& itemId);
    void removePluginMessage(int64_t pluginId, const std::string& itemId, bool save);
    // The plug-in's newest notice, and the 20 newest of every plug-in, newest first.
    std::shared_ptr<store::ManagedObject> getLastPluginMessage(const std::shared_ptr<store::ManagedObject>& plugin);
    std::vector<std::shared_ptr<store::ManagedObject>> getLastPluginMessages();
    // The plug-in's session ("PluginId" + id, type 6), made (named after the plug-in, saved)
    // when missing, the plug-in exists and `autoInsert` is set.
    std::shared_ptr<store::ManagedObject> getPluginPZSessionById(int64_t pluginId, bool autoInsert = true);
    // The number after "PluginId" of a plug-in session's id.
    static std::optional<int64_t> getPluginIdFromSessionId(const std::string& sessionId);
    bool existAnyNewPlugin();
    bool hasNewPlugin() { return existAnyNewPlugin(); }
    // Reports the installs and uninstalls still pending to the plug-in server.
    void uploadPendingInstallState();

    // The last list time is more than 86400 seconds ago (or was never recorded).
    bool isPluginListOutOfDate();
    void setLastGetPluginListTime(double secondsSince1970);
    // Starts the list request when the list is out of date (after each login).
    std::shared_ptr<GetPluginListRequest> updatePluginsInfoIfNeed();
    std::shared_ptr<PluginMgrRequest> sendMgrPluginRequest(int64_t pluginId, bool install,
                                                           QELBaseDataRequest::Delegate delegate);

    void requestDidFinishLoad(QELBaseDataRequest& request) override;
};

}  // namespace messenger
