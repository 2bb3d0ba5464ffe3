#include "support/LoopbackServer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/Compression.h"
#include "base/Data.h"

namespace test {

std::string RecordedRequest::header(const std::string& lowerCaseName) const {
    for (const auto& [name, value] : headers)
        if (name == lowerCaseName)
            return value;
    return "";
}

std::string gzipString(const std::string& text) {
    auto packed = base::gzipCompress(base::dataFromString(text));
    return base::stringFromData(packed);
}

struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    mutable std::mutex mutex;
    std::condition_variable stopping;
    bool stopped = false;
    std::map<std::pair<std::string, std::string>, Handler> routes;
    std::vector<std::pair<std::string, std::string>> directories;  // prefix, folder
    std::vector<RecordedRequest> recorded;

    // Waits up to `seconds`, returning early when the server stops.
    bool pause(double seconds) {
        if (seconds <= 0)
            return true;
        std::unique_lock lock(mutex);
        return !stopping.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [&] { return stopped; });
    }

    static std::string contentTypeFor(const std::string& path) {
        auto dot = path.rfind('.');
        std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
        if (ext == "json") return "application/json";
        if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
        if (ext == "png") return "image/png";
        if (ext == "webp") return "image/webp";
        if (ext == "html") return "text/html";
        return "application/octet-stream";
    }

    std::optional<Reply> fromDirectory(const RecordedRequest& request) {
        for (const auto& [prefix, folder] : directories) {
            if (request.path.rfind(prefix, 0) != 0)
                continue;
            std::string rest = request.path.substr(prefix.size());
            if (rest.find("..") != std::string::npos)
                return Reply{.status = 403};
            std::ifstream file(folder + "/" + rest, std::ios::binary);
            if (!file)
                return Reply{.status = 404};
            std::ostringstream body;
            body << file.rdbuf();
            return Reply{.status = 200, .contentType = contentTypeFor(rest), .body = body.str()};
        }
        return std::nullopt;
    }

    void handle(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest request;
        request.method = req.method;
        request.path = req.path;
        auto q = req.target.find('?');
        request.query = q == std::string::npos ? "" : req.target.substr(q + 1);
        for (const auto& [name, value] : req.headers) {
            std::string lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
            request.headers.emplace_back(lower, value);
        }
        request.body = req.body;

        Handler handler;
        std::optional<Reply> reply;
        {
            std::lock_guard guard(mutex);
            recorded.push_back(request);
            auto found = routes.find({req.method, req.path});
            if (found == routes.end())
                found = routes.find({"*", req.path});
            if (found != routes.end())
                handler = found->second;
        }
        if (handler)
            reply = handler(request);
        else
            reply = fromDirectory(request);
        if (!reply)
            reply = Reply{.status = 404, .body = "not found"};
        send(*reply, res);
    }

    void send(const Reply& reply, httplib::Response& res) {
        if (!pause(reply.delaySeconds))
            return;
        res.status = reply.status;
        for (const auto& [name, value] : reply.headers)
            res.set_header(name, value);
        if (reply.gzip)
            res.set_header("Content-Encoding", "gzip");
        // Bodies go out through content providers so the server library sends exactly the
        // scripted bytes (it compresses plain text bodies on its own otherwise).
        if (reply.chunks.empty() && reply.body.empty()) {
            res.set_content("", reply.contentType);
            return;
        }
        if (reply.chunks.empty()) {
            auto body = std::make_shared<std::string>(reply.gzip ? gzipString(reply.body) : reply.body);
            res.set_content_provider(
                body->size(), reply.contentType,
                [body](size_t offset, size_t length, httplib::DataSink& sink) {
                    sink.write(body->data() + offset, std::min(length, body->size() - offset));
                    return true;
                });
            return;
        }
        auto chunks = std::make_shared<std::vector<std::string>>(reply.chunks);
        if (reply.gzip)
            for (auto& chunk : *chunks)
                chunk = gzipString(chunk);
        double gap = reply.chunkGapSeconds;
        auto next = std::make_shared<size_t>(0);
        // No length: the body streams until the server closes the connection.
        res.set_content_provider(
            reply.contentType, [this, chunks, gap, next](size_t, httplib::DataSink& sink) {
                if (*next >= chunks->size()) {
                    sink.done();
                    return true;
                }
                if (*next > 0 && !pause(gap))
                    return false;
                const auto& chunk = (*chunks)[(*next)++];
                sink.write(chunk.data(), chunk.size());
                return true;
            });
    }
};

LoopbackServer::LoopbackServer() : impl_(std::make_unique<Impl>()) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        impl_->handle(req, res);
    };
    impl_->server.Get(".*", handler);
    impl_->server.Post(".*", handler);
    impl_->server.Put(".*", handler);
    impl_->server.Delete(".*", handler);
    impl_->server.Options(".*", handler);
    impl_->server.Patch(".*", handler);
    // One request per connection: stopping then never waits for idle keep-alive clients.
    impl_->server.set_keep_alive_max_count(1);
    impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    if (impl_->port <= 0)
        ADD_FAILURE() << "the loopback server could not bind a port on 127.0.0.1";
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    // stop() is ignored until the accept loop runs, so wait for it (briefly: the socket is
    // already listening, only the thread has to get going).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!impl_->server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::stop() {
    {
        std::lock_guard guard(impl_->mutex);
        impl_->stopped = true;
    }
    impl_->stopping.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable())
        impl_->thread.join();
}

int LoopbackServer::port() const { return impl_->port; }

std::string LoopbackServer::url(const std::string& pathAndQuery) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + pathAndQuery;
}

void LoopbackServer::route(const std::string& method, const std::string& path, Reply reply) {
    route(method, path, [reply](const RecordedRequest&) { return reply; });
}

void LoopbackServer::route(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard guard(impl_->mutex);
    impl_->routes[{method, path}] = std::move(handler);
}

void LoopbackServer::serveDirectory(const std::string& prefix, const std::string& folder) {
    std::lock_guard guard(impl_->mutex);
    impl_->directories.emplace_back(prefix, folder);
}

std::vector<RecordedRequest> LoopbackServer::requests() const {
    std::lock_guard guard(impl_->mutex);
    return impl_->recorded;
}

size_t LoopbackServer::requestCount(const std::string& path) const {
    std::lock_guard guard(impl_->mutex);
    return std::count_if(impl_->recorded.begin(), impl_->recorded.end(),
                         [&](const RecordedRequest& r) { return r.path == path; });
}

RecordedRequest LoopbackServer::lastRequest(const std::string& path) const {
    std::lock_guard guard(impl_->mutex);
    for (auto it = impl_->recorded.rbegin(); it != impl_->recorded.rend(); ++it)
        if (it->path == path)
            return *it;
    return {};
}

}  // namespace test
