#include "sandbox/AnalyticsCollectorRoad.h"

#include <array>

#include <httplib.h>

#include "base/Base64.h"
#include "base/Clock.h"
#include "base/Compression.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "base/StringUtil.h"
#include "base/TextEncoding.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

constexpr size_t kPackageHeaderLength = 22;
constexpr size_t kDictionaryLength = 1024;

// What a package keeps in memory, roughly: its records' texts.
size_t weightOf(const AnalyticsCollectorRoad::Package& package) {
    size_t weight = package.session.size();
    for (const std::string& record : package.records)
        weight += record.size();
    return weight;
}

uint16_t crc16Arc(const uint8_t* bytes, size_t length) {
    uint16_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
}

uint32_t readU32(const uint8_t* at) {
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
}

uint16_t readU16(const uint8_t* at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }

std::string failure(const std::string& reason) {
    return base::dumpJson(base::Json{{"success", "fail"}, {"reason", reason}});
}

// The bytes of the multipart part named `name`, or nothing.
std::optional<std::string> multipartField(const std::string& body, const std::string& boundary,
                                          const std::string& name) {
    std::string opening = "--" + boundary + "\r\n";
    std::string closing = "\r\n--" + boundary;
    size_t at = body.find(opening);
    while (at != std::string::npos) {
        size_t headersEnd = body.find("\r\n\r\n", at);
        if (headersEnd == std::string::npos)
            return std::nullopt;
        std::string headers = body.substr(at + opening.size(), headersEnd - at - opening.size());
        size_t dataStart = headersEnd + 4;
        size_t dataEnd = body.find(closing, dataStart);
        if (dataEnd == std::string::npos)
            return std::nullopt;
        if (headers.find("name=\"" + name + "\"") != std::string::npos)
            return body.substr(dataStart, dataEnd - dataStart);
        at = body.find(opening, dataEnd);
    }
    return std::nullopt;
}

std::string boundaryOf(const std::string& contentType) {
    size_t at = contentType.find("boundary=");
    if (at == std::string::npos)
        return {};
    std::string boundary = contentType.substr(at + 9);
    size_t end = boundary.find(';');
    if (end != std::string::npos)
        boundary.resize(end);
    if (boundary.size() >= 2 && boundary.front() == '"' && boundary.back() == '"')
        boundary = boundary.substr(1, boundary.size() - 2);
    return boundary;
}

std::map<std::string, std::string> parseQuery(const std::string& query) {
    std::map<std::string, std::string> values;
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        std::string pair = query.substr(start, end - start);
        size_t equals = pair.find('=');
        std::string key = pair.substr(0, equals);
        std::string raw = equals == std::string::npos ? "" : pair.substr(equals + 1);
        std::string value = base::percentDecode(raw).value_or(raw);
        if (!key.empty())
            values[key] = value;
        start = end + 1;
    }
    return values;
}

base::Json analyticsSettings() {
    std::string path = base::appendPath(base::Sandbox::bundle(), "app_config.json");
    auto text = base::readTextFile(path);
    auto parsed = text ? base::parseJson(*text) : std::nullopt;
    if (!parsed || !parsed->is_object() || !parsed->contains("analytics"))
        return base::Json::object();
    return (*parsed)["analytics"];
}

}  // namespace

AnalyticsCollectorRoad::AnalyticsCollectorRoad(const std::string& dataFolder)
    : folder_(base::appendPath(dataFolder, "analytics")), dictionary_(kDictionaryLength, 0) {
    base::Json settings = analyticsSettings();
    if (settings.contains("presetDictionary") && settings["presetDictionary"].is_string()) {
        if (auto bytes = base::base64Decode(settings["presetDictionary"].get<std::string>()))
            std::copy_n(bytes->begin(), std::min(bytes->size(), dictionary_.size()),
                        dictionary_.begin());
    }
    if (settings.contains("appKey") && settings.contains("appSecret") &&
        settings["appKey"].is_string() && settings["appSecret"].is_string())
        apps_[settings["appKey"].get<std::string>()] = settings["appSecret"].get<std::string>();
}

bool AnalyticsCollectorRoad::prepare() { return base::createDirectories(folder_); }

void AnalyticsCollectorRoad::setAppDirectory(std::function<std::string(const std::string&)> directory) {
    std::lock_guard guard(mutex_);
    appDirectory_ = std::move(directory);
}

void AnalyticsCollectorRoad::registerApp(const std::string& appKey, const std::string& appSecret) {
    std::lock_guard guard(mutex_);
    apps_[appKey] = appSecret;
}

void AnalyticsCollectorRoad::script(Reply reply) {
    std::lock_guard guard(mutex_);
    scripts_.push_back(std::move(reply));
}

// Each record kept goes to the sandbox's record of calls under its event id, with its page
// and arguments ("<time>||<ms>||<page>||<event id>||<arg1>||<arg2>||<arg3>||<properties>").
void AnalyticsCollectorRoad::noteRecords(const Upload& upload) const {
    for (const auto& package : upload.packages)
        for (const auto& record : package.records) {
            const std::vector<std::string> fields = base::split(record, "||");
            if (fields.size() < 7)
                continue;
            noteCall(fields[3], base::Json{{"page", fields[2]}, {"arg1", fields[4]}, {"arg2", fields[5]},
                                           {"arg3", fields[6]}});
        }
}

void AnalyticsCollectorRoad::setUploadObserver(std::function<void(const Upload&)> observer) {
    std::lock_guard guard(mutex_);
    uploadObserver_ = std::move(observer);
}

std::vector<AnalyticsCollectorRoad::Upload> AnalyticsCollectorRoad::uploads() const {
    std::lock_guard guard(mutex_);
    return uploads_.all();
}

std::vector<AnalyticsCollectorRoad::Package> AnalyticsCollectorRoad::received(
    const std::string& appKey) const {
    std::lock_guard guard(mutex_);
    auto found = received_.find(appKey);
    return found == received_.end() ? std::vector<Package>{} : found->second.all();
}

std::vector<std::string> AnalyticsCollectorRoad::records(const std::string& appKey) const {
    std::vector<std::string> all;
    for (const Package& package : received(appKey))
        all.insert(all.end(), package.records.begin(), package.records.end());
    return all;
}

void AnalyticsCollectorRoad::clear() {
    std::lock_guard guard(mutex_);
    uploads_.clear();
    received_.clear();
    scripts_.clear();
}

bool AnalyticsCollectorRoad::decodeBatch(const base::Data& batch, const base::Data& dictionary,
                                         std::vector<Package>& packages, std::string& error) {
    size_t at = 0;
    while (at < batch.size()) {
        if (batch.size() - at < kPackageHeaderLength) {
            error = "truncated package header";
            return false;
        }
        const uint8_t* header = batch.data() + at;
        Package package;
        package.sequence = readU32(header);
        size_t compressed = readU16(header + 4);
        size_t rawLength = readU16(header + 6);
        if (batch.size() - at - kPackageHeaderLength < compressed) {
            error = "truncated package body";
            return false;
        }
        base::Data body(header + kPackageHeaderLength, header + kPackageHeaderLength + compressed);
        auto raw = base::zlibDecompress(body, dictionary, 1 << 16);
        if (!raw || raw->size() != rawLength || raw->size() < 2) {
            error = "package does not inflate to its raw length";
            return false;
        }
        size_t sessionLength = readU16(raw->data());
        if (2 + sessionLength > raw->size()) {
            error = "bad session length";
            return false;
        }
        package.session.assign(raw->begin() + 2, raw->begin() + 2 + static_cast<ptrdiff_t>(sessionLength));
        size_t cursor = 2 + sessionLength;
        while (cursor < raw->size()) {
            if (raw->size() - cursor < 2) {
                error = "bad record length";
                return false;
            }
            size_t length = readU16(raw->data() + cursor);
            cursor += 2;
            if (raw->size() - cursor < length) {
                error = "bad record length";
                return false;
            }
            package.records.emplace_back(raw->begin() + static_cast<ptrdiff_t>(cursor),
                                         raw->begin() + static_cast<ptrdiff_t>(cursor + length));
            cursor += length;
        }
        packages.push_back(std::move(package));
        at += kPackageHeaderLength + compressed;
    }
    if (packages.empty()) {
        error = "empty batch";
        return false;
    }
    return true;
}

AnalyticsCollectorRoad::Upload AnalyticsCollectorRoad::handleUpload(const std::string& query,
                                                                    const std::string& contentType,
                                                                    const std::string& body) {
    Upload upload;
    upload.query = query;
    upload.bodyLength = body.size();
    upload.error = signError(query);
    if (!upload.error.empty())
        return upload;
    auto resources = multipartField(body, boundaryOf(contentType), "resources");
    if (!resources || resources->size() < 4) {
        upload.error = "no resources";
        return upload;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(resources->data());
    uint32_t prefix = readU32(bytes);
    if (prefix > 0xFFFF || prefix != crc16Arc(bytes + 4, resources->size() - 4)) {
        upload.error = "bad crc";
        return upload;
    }
    base::Data batch(bytes + 4, bytes + resources->size());
    if (!decodeBatch(batch, dictionary_, upload.packages, upload.error))
        return upload;
    upload.accepted = true;
    return upload;
}

std::string AnalyticsCollectorRoad::signError(const std::string& query) const {
    auto params = parseQuery(query);
    auto param = [&params](const char* key) {
        auto found = params.find(key);
        return found == params.end() ? std::string() : found->second;
    };
    std::string secret;
    std::function<std::string(const std::string&)> directory;
    {
        std::lock_guard guard(mutex_);
        auto app = apps_.find(param("ak"));
        if (app != apps_.end())
            secret = app->second;
        directory = appDirectory_;
    }
    if (secret.empty() && directory && !param("ak").empty())
        secret = directory(param("ak"));
    if (secret.empty())
        return "unknown app";
    std::string inner = param("ak") + param("c") + param("av") + param("p") + param("sv") +
                        param("d") + param("t") + param("v");
    if (base::md5Hex(base::md5Hex(inner) + secret) != param("s"))
        return "bad sign";
    return {};
}

void AnalyticsCollectorRoad::setConfiguration(const std::string& name, const base::Json& content,
                                              int32_t version) {
    std::lock_guard guard(mutex_);
    configurations_[name] = base::Json{{"content", content}, {"t", version}};
}

void AnalyticsCollectorRoad::removeConfiguration(const std::string& name) {
    std::lock_guard guard(mutex_);
    configurations_.erase(name);
}

void AnalyticsCollectorRoad::setServerTime(std::optional<int64_t> millis) {
    std::lock_guard guard(mutex_);
    serverTime_ = millis;
}

void AnalyticsCollectorRoad::scriptConf(Reply reply) {
    std::lock_guard guard(mutex_);
    confScripts_.push_back(std::move(reply));
}

std::vector<std::string> AnalyticsCollectorRoad::confRequests() const {
    std::lock_guard guard(mutex_);
    return confRequests_.all();
}

std::string AnalyticsCollectorRoad::configurationReply(const std::string& form) {
    auto fields = parseQuery(form);
    auto known = base::parseJson(fields["cf"]);
    std::lock_guard guard(mutex_);
    confRequests_.push(fields["cf"], fields["cf"].size());
    base::Json data = base::Json::object();
    for (const auto& [name, entry] : configurations_.items()) {
        bool unchanged = known && known->is_object() && known->contains(name) &&
                         (*known)[name].is_object() && (*known)[name].value("t", -1) == entry["t"];
        data[name] = unchanged ? base::Json{{"content", "gc_304"}, {"t", entry["t"]}} : entry;
    }
    int64_t now = serverTime_.value_or(static_cast<int64_t>(base::Clock::now() * 1000));
    return base::dumpJson(base::Json{{"success", "success"}, {"t", now}, {"data", data}});
}

void AnalyticsCollectorRoad::saveReceivedLocked() const {
    base::Json all = base::Json::object();
    for (const auto& [appKey, packages] : received_) {
        base::Json list = base::Json::array();
        packages.forEach([&](const Package& package) {
            list.push_back({{"sequence", package.sequence},
                            {"session", package.session},
                            {"records", package.records}});
        });
        all[appKey] = std::move(list);
    }
    base::writeFileAtomically(base::appendPath(folder_, "received.json"), base::dumpJson(all, 1));
}

void AnalyticsCollectorRoad::refuse(int status, httplib::Response& response) const {
    response.status = status;
    response.set_content(failure(refusalOf(status).reason), "application/json;charset=UTF-8");
}

void AnalyticsCollectorRoad::install(httplib::Server& server) {
    server.Post(kUploadPath, [this, &server](const httplib::Request& request,
                                             httplib::Response& response,
                                             const httplib::ContentReader& reader) {
        const std::string contentType = request.get_header_value("Content-Type");
        const std::optional<std::string> read = readRawBody(request, reader);
        if (!read) {
            response.status = 400;
            return;
        }
        const std::string& body = *read;

        std::optional<Reply> scripted;
        {
            std::lock_guard guard(mutex_);
            if (!scripts_.empty()) {
                scripted = scripts_.front();
                scripts_.pop_front();
            }
        }
        std::string query;
        size_t mark = request.target.find('?');
        if (mark != std::string::npos)
            query = request.target.substr(mark + 1);
        Upload upload = handleUpload(query, contentType, body);
        bool keep = upload.accepted && (!scripted || scripted->keep);
        std::function<void(const Upload&)> observer;
        {
            std::lock_guard guard(mutex_);
            if (keep) {
                auto params = parseQuery(query);
                auto& list = received_[params["ak"]];
                for (const Package& package : upload.packages)
                    list.push(package, weightOf(package));
                saveReceivedLocked();
            }
            size_t weight = upload.query.size() + upload.error.size();
            for (const Package& package : upload.packages)
                weight += weightOf(package);
            uploads_.push(upload, weight);
            observer = uploadObserver_;
        }
        if (keep)
            noteRecords(upload);
        if (observer)
            observer(upload);
        if (scripted) {
            if (scripted->delaySeconds > 0)
                delay(server, scripted->delaySeconds);
            if (scripted->advanceClockSeconds > 0)
                base::Clock::advance(scripted->advanceClockSeconds);
            response.status = scripted->status;
            response.set_content(scripted->body, "application/json;charset=UTF-8");
            return;
        }
        if (!upload.accepted) {
            response.status = 400;
            response.set_content(failure(upload.error), "application/json;charset=UTF-8");
            return;
        }
        response.set_content("{\"success\":\"success\"}", "application/json;charset=UTF-8");
    });

    server.Post(kConfigurationPath, [this, &server](const httplib::Request& request,
                                                    httplib::Response& response,
                                                    const httplib::ContentReader& reader) {
        const std::optional<std::string> read = readRawBody(request, reader);
        if (!read) {
            response.status = 400;
            return;
        }
        const std::string& form = *read;
        std::optional<Reply> scripted;
        {
            std::lock_guard guard(mutex_);
            if (!confScripts_.empty()) {
                scripted = confScripts_.front();
                confScripts_.pop_front();
            }
        }
        if (scripted) {
            {
                std::lock_guard guard(mutex_);
                std::string known = parseQuery(form)["cf"];
                const size_t weight = known.size();
                confRequests_.push(std::move(known), weight);
            }
            if (scripted->delaySeconds > 0)
                delay(server, scripted->delaySeconds);
            if (scripted->advanceClockSeconds > 0)
                base::Clock::advance(scripted->advanceClockSeconds);
            response.status = scripted->status;
            response.set_content(scripted->body, "application/json;charset=UTF-8");
            return;
        }
        std::string query;
        size_t mark = request.target.find('?');
        if (mark != std::string::npos)
            query = request.target.substr(mark + 1);
        if (std::string error = signError(query); !error.empty()) {
            response.status = 400;
            response.set_content(failure(error), "application/json;charset=UTF-8");
            return;
        }
        response.set_content(configurationReply(form), "application/json;charset=UTF-8");
    });
}

}  // namespace sandbox
