#include "sandbox/GatewayBigPipe.h"

#include <chrono>
#include <memory>
#include <thread>

#include <httplib.h>

#include "base/Compression.h"
#include "base/StringUtil.h"

namespace sandbox {

namespace {

// The reply to a request whose "apis" is missing or not a JSON array.
constexpr char kIllegalArguments[] = "FAIL_SYS_ILLEGAL_ARGUMENT::参数错误";

// Pause between two chunks of a reply, so that the client reads each one on its own.
constexpr auto kChunkPause = std::chrono::milliseconds(15);

std::string stringOf(const base::Json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The cuts of `body` after the planned sizes; the rest goes in one last chunk. An empty body
// has no chunk (an empty one would end the reply without its terminating chunk).
std::vector<std::string> cut(const std::string& body, const std::vector<size_t>& sizes) {
    std::vector<std::string> chunks;
    size_t at = 0;
    for (size_t size : sizes) {
        if (at >= body.size()) break;
        if (size == 0) continue;
        chunks.push_back(body.substr(at, size));
        at += chunks.back().size();
    }
    if (at < body.size()) chunks.push_back(body.substr(at));
    return chunks;
}

}  // namespace

std::string GatewayBigPipe::frame(const std::string& body) {
    const auto n = static_cast<uint32_t>(body.size());
    std::string out{static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                    static_cast<char>(n >> 8), static_cast<char>(n)};
    return out + body;
}

void GatewayBigPipe::plan(Plan plan) {
    std::lock_guard lock(mutex_);
    plans_.push_back(std::move(plan));
}

std::vector<GatewayBigPipe::Batch> GatewayBigPipe::batches() const {
    std::lock_guard lock(mutex_);
    return batches_.all();
}

void GatewayBigPipe::install(httplib::Server& server) {
    server.Get(kEndpointPath, [this](const httplib::Request& request,
                                     httplib::Response& response) {
        Batch batch;
        auto mark = request.target.find('?');
        if (mark != std::string::npos) batch.query = request.target.substr(mark + 1);
        batch.params = base::Json::object();
        for (const auto& [key, value] : request.params)
            if (!batch.params.contains(key)) batch.params[key] = value;
        batch.authorization = request.get_header_value("Authorization");
        auto apis = base::parseJson(stringOf(batch.params, "apis"));
        batch.apis = apis && apis->is_array() ? *apis : base::Json();
        Plan plan;
        {
            std::lock_guard lock(mutex_);
            batches_.push(batch, 3 * batch.query.size() + batch.authorization.size());
            if (!plans_.empty()) {
                plan = std::move(plans_.front());
                plans_.pop_front();
            }
        }
        if (plan.status != 200) {
            response.status = plan.status;
            response.set_content("{}", "application/json;charset=UTF-8");
            return;
        }

        std::string body;
        if (plan.rawBody) {
            body = *plan.rawBody;
        } else if (!batch.apis.is_array() || batch.apis.empty()) {
            // No batch: one reply without an API, which the client takes as the batch's error.
            body = frame(base::dumpJson(base::Json{
                {"ret", base::Json::array({kIllegalArguments})}, {"data", base::Json::object()}}));
        } else {
            const std::string sid = batch.authorization.rfind("sid ", 0) == 0
                                        ? batch.authorization.substr(4)
                                        : std::string();
            for (const auto& member : batch.apis) {
                if (!member.is_object()) continue;
                const std::string api = stringOf(member, "api");
                if (plan.skipAPIs.count(api) > 0) continue;
                // The member as a single call: the shared parameters and its own.
                base::Json call = batch.params;
                call.erase("apis");
                call["api"] = api;
                call["v"] = stringOf(member, "v");
                call["sign"] = stringOf(member, "sign");
                if (!sid.empty()) call["sid"] = sid;
                const std::string data = stringOf(member, "data");
                auto parsed = base::parseJson(data);
                call["data"] = parsed && parsed->is_object() ? *parsed : base::Json::object();
                body += frame(base::dumpJson(answer_(call, data.empty() ? "{}" : data)));
            }
        }
        for (const auto& extra : plan.extraFrames) body += frame(extra);
        if (plan.gzip) {
            body = base::stringFromData(base::gzipCompress(base::dataFromString(body)));
            response.set_header("Content-Encoding", "gzip");
        }
        if (plan.bigpipeHeader) response.set_header("Bigpipe", "true");
        auto chunks = std::make_shared<std::vector<std::string>>(cut(body, plan.chunkSizes));
        auto next = std::make_shared<size_t>(0);
        // An octet-stream type keeps the server from compressing the body once more.
        response.set_chunked_content_provider(
            "application/octet-stream", [chunks, next](size_t, httplib::DataSink& sink) {
                if (*next > 0) std::this_thread::sleep_for(kChunkPause);
                if (*next >= chunks->size()) {
                    sink.done();
                    return true;
                }
                const std::string& piece = (*chunks)[(*next)++];
                return sink.write(piece.data(), piece.size());
            });
    });
}

}  // namespace sandbox
