// The usage-analytics collector: POST <base>/ut/rest/ur takes the packages the analytics SDK
// uploads, checks them the way the real collector does and keeps what they carried.
//
// An upload is a multipart form whose "resources" part holds a 4-byte big-endian CRC-16/ARC
// of the batch, then the batch: packages of a 22-byte big-endian header (sequence, compressed
// length, raw length, record count, twelve zero bytes) and a zlib stream made with the preset
// dictionary, holding the session header (2-byte length) and the records (2-byte length
// each). The signed query (ak, av, c, v, s, d, sv, p, t, u) is checked against the app's
// secret: s = md5hex(md5hex(ak c av p sv d t v) + secret). A good upload is answered
// {"success":"success"}; a bad one (unknown app, wrong sign, CRC or package) gets a
// failure object and nothing of it is kept.
//
// Settings: the dictionary and the app (key and secret) come from the "analytics" section of
// the app package's settings (app_config.json in base::Sandbox::bundle()), the same values
// the client reads; registerApp adds more in-process, and setAppDirectory names where to look
// up an app key the collector does not hold itself (the marketplace's other roads: the app
// signs its uploads with its gateway key, as on the real servers).
//
// Received data: per app key, the latest packages' session headers and records in arrival
// order (a bounded record, RecentList.h);
// in-process through received(), and in <data>/analytics/received.json for the standalone
// program. Each record kept is also noted in the sandbox's record of calls (CallRecord.h),
// named by its event id, with the fields "page", "arg1", "arg2" and "arg3". Scripted
// replies (FIFO) answer an upload instead of the check, after an optional real delay and an
// optional advance of base::Clock (for the uploader's window, which reads that clock).
//
// Configuration: POST <base>/ut/rest/gc with the same signed query and the URL-encoded form
// field "cf" ({name: {"t": version}}, the client's cached versions). The reply is
// {"success":"success","t":<server ms>,"data":{name:{"content":..,"t":version}}} holding every
// configuration set with setConfiguration; a name whose version the client already has gets
// the content "gc_304". The server time is base::Clock's unless setServerTime fixed it.
// scriptConf queues replies (status, body) that answer instead; a bad sign gets a failure.
//
// Threads: handlers run on the server's threads; every member is safe from any thread. The
// road logs nothing of what it receives.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "base/Data.h"
#include "base/Json.h"
#include "sandbox/RecentList.h"
#include "sandbox/Road.h"

namespace sandbox {

class AnalyticsCollectorRoad final : public Road {
public:
    static constexpr char kUploadPath[] = "/ut/rest/ur";
    static constexpr char kConfigurationPath[] = "/ut/rest/gc";

    struct Reply {  // a scripted reply, used once
        int status = 200;
        std::string body = "{\"success\":\"success\"}";
        double delaySeconds = 0;         // real wait before answering
        double advanceClockSeconds = 0;  // base::Clock::advance before answering
        bool keep = false;               // also check and keep the upload
    };
    struct Package {
        uint32_t sequence = 0;
        std::string session;               // the session header text
        std::vector<std::string> records;  // in package order
    };
    struct Upload {  // what one request carried
        std::string query;
        size_t bodyLength = 0;
        bool accepted = false;
        std::string error;  // why it was refused ("" when accepted)
        std::vector<Package> packages;
    };

    explicit AnalyticsCollectorRoad(const std::string& dataFolder);

    std::string name() const override { return "analytics"; }
    std::string basePath() const override { return "/ut/"; }
    // Reads the settings and makes <data>/analytics.
    bool prepare() override;
    void install(httplib::Server& server) override;
    void refuse(int status, httplib::Response& response) const override;

    void registerApp(const std::string& appKey, const std::string& appSecret);
    // Answers the secret of an app key ("" for none); asked for keys not registered here.
    // Called on the server's threads without the road's lock.
    void setAppDirectory(std::function<std::string(const std::string& appKey)> directory);
    // The next upload gets this reply (FIFO).
    void script(Reply reply);

    // The latest upload requests, in arrival order (a bounded record, RecentList.h).
    std::vector<Upload> uploads() const;
    // Hears each upload as it is handled, on the server's thread; null removes it.
    void setUploadObserver(std::function<void(const Upload&)> observer);
    // The latest packages kept for an app, in arrival order (bounded the same way).
    std::vector<Package> received(const std::string& appKey) const;
    // The records kept for an app, in arrival order.
    std::vector<std::string> records(const std::string& appKey) const;
    void clear();

    // Configuration endpoint: the configurations served, a fixed server time (nullopt: the
    // clock's), scripted replies (FIFO) and the "cf" texts received, in arrival order.
    void setConfiguration(const std::string& name, const base::Json& content, int32_t version);
    void removeConfiguration(const std::string& name);
    void setServerTime(std::optional<int64_t> millis);
    void scriptConf(Reply reply);
    std::vector<std::string> confRequests() const;

    // Decodes a batch (without the CRC prefix) with the dictionary; false when it does not
    // parse. Used by the handler and by tests.
    static bool decodeBatch(const base::Data& batch, const base::Data& dictionary,
                            std::vector<Package>& packages, std::string& error);
    const base::Data& dictionary() const { return dictionary_; }

private:
    Upload handleUpload(const std::string& query, const std::string& contentType,
                        const std::string& body);
    void saveReceivedLocked() const;
    void noteRecords(const Upload& upload) const;
    std::string signError(const std::string& query) const;
    std::string configurationReply(const std::string& form);

    std::string folder_;  // <data>/analytics
    base::Data dictionary_;
    mutable std::mutex mutex_;
    std::function<void(const Upload&)> uploadObserver_;  // under mutex_
    std::map<std::string, std::string> apps_;  // key -> secret
    std::function<std::string(const std::string&)> appDirectory_;  // under mutex_
    std::deque<Reply> scripts_;
    RecentList<Upload> uploads_;
    std::map<std::string, RecentList<Package>> received_;
    base::Json configurations_ = base::Json::object();
    std::optional<int64_t> serverTime_;
    std::deque<Reply> confScripts_;
    RecentList<std::string> confRequests_;
};

}  // namespace sandbox
