#include "device/PageServer.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

#include <httplib.h>

#include "base/Clock.h"
#include "device/CameraPictures.h"
#include "base/DateFormatter.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/PublicKey.h"
#include "base/RunLoop.h"
#include "base/StringUtil.h"
#include "base/Utf16.h"

namespace device {

namespace {

constexpr size_t kLogHistory = 500;
// What one entry keeps of its text: a 10 MB link opened from outside is logged by its start,
// so 500 entries stay small.
constexpr size_t kLogTextLimit = 2000;
// Threads serving the page: every open connection of a few tabs at once (see routes()).
constexpr size_t kServerThreads = 48;

struct LogEntry {
    uint64_t number = 0;
    std::string json;  // {"n", "kind", "text", "time"}
};

std::string keptText(const std::string& text) {
    if (text.size() <= kLogTextLimit)
        return text;
    return std::string(base::utf8Prefix(text, kLogTextLimit)) + "… (" + std::to_string(text.size()) + " bytes)";
}

std::string entryJson(uint64_t number, const std::string& kind, const std::string& text, const std::string& time) {
    return base::Json{{"n", number}, {"kind", kind}, {"text", text}, {"time", time}}.dump(
        -1, ' ', false, base::Json::error_handler_t::replace);
}

}  // namespace

struct PageServer::Impl {
    Impl(InputHandler handler, std::chrono::milliseconds wait) : input(std::move(handler)), frameWait(wait) {}

    InputHandler input;
    std::string token;
    std::chrono::milliseconds frameWait;
    httplib::Server server;
    std::thread thread;
    int port = 0;

    mutable std::mutex lock;
    std::condition_variable changed;
    bool stopping = false;
    uint64_t frameNumber = 0;
    std::shared_ptr<const std::string> frame;  // PNG bytes of the newest frame
    uint64_t frameInputs = 0;                    // input events applied when it was drawn
    std::deque<LogEntry> log;
    uint64_t logNumber = 0;
    std::string accounts = "{}";
    uint64_t soundNumber = 0;
    std::shared_ptr<const std::string> sound;  // WAV bytes of the speaker's latest clip

    void routes();
    bool fromThisPage(const httplib::Request& request) const;
    void serveFrame(const httplib::Request& request, httplib::Response& response);
    void serveInput(const httplib::Request& request, httplib::Response& response);
    void serveLog(httplib::Response& response);
};

void PageServer::Impl::routes() {
    // A browser keeps up to six connections to the page open between requests, each holding
    // one of the server's threads while it waits for the next request, and every tab holds
    // two more (the log stream and the frame it waits for). With the library's default pool
    // of eight threads a new connection waited for an idle one to time out: a frame the phone
    // drew at once reached the page seconds later. A larger pool serves every connection of
    // a few tabs at once; idle connections still close after the library's keep-alive time.
    server.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    server.set_keep_alive_max_count(1000);
    // A frame's last bytes go out at once: with Nagle's algorithm they waited for the
    // browser's delayed acknowledgement of the bytes before, some 40 ms on Linux.
    server.set_tcp_nodelay(true);
    // A page of another site can reach this address through a name of its own that resolves
    // to 127.0.0.1 (DNS rebinding): only the loopback names of this port are served.
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (fromThisPage(request))
            return httplib::Server::HandlerResponse::Unhandled;
        response.status = 403;
        response.set_content("not a loopback address of this page\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    server.Get("/", [this](const httplib::Request&, httplib::Response& response) {
        std::string html = PageServer::pageHtml();
        const std::string mark = kInputTokenMark;
        if (const size_t at = html.find(mark); at != std::string::npos)
            html.replace(at, mark.size(), token);
        response.set_header("Cache-Control", "no-store");
        response.set_content(html, "text/html; charset=utf-8");
    });
    server.Get("/frame", [this](const httplib::Request& request, httplib::Response& response) {
        serveFrame(request, response);
    });
    server.Post("/input", [this](const httplib::Request& request, httplib::Response& response) {
        serveInput(request, response);
    });
    server.Get("/accounts", [this](const httplib::Request&, httplib::Response& response) {
        std::lock_guard guard(lock);
        response.set_header("Cache-Control", "no-store");
        response.set_content(accounts, "application/json");
    });
    server.Get("/sound", [this](const httplib::Request&, httplib::Response& response) {
        std::shared_ptr<const std::string> clip;
        {
            std::lock_guard guard(lock);
            clip = sound;
        }
        if (!clip) {
            response.status = 404;
            return;
        }
        response.set_header("Cache-Control", "no-store");
        response.set_content(*clip, "audio/wav");
    });
    server.Get("/log", [this](const httplib::Request&, httplib::Response& response) {
        serveLog(response);
    });
    // The sample pictures the Camera control can hold in front of the phone's camera.
    server.Get("/camera-pictures", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(base::Json(cameraPictureNames()).dump(), "application/json");
    });
    // Every other path and method: the default 404, with no file mounted to serve from.
}

void PageServer::Impl::serveFrame(const httplib::Request& request, httplib::Response& response) {
    uint64_t after = 0;
    if (request.has_param("after")) {
        const std::string text = request.get_param_value("after");
        if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos) {
            response.status = 400;
            return;
        }
        after = std::stoull(text);
    }
    std::unique_lock guard(lock);
    changed.wait_for(guard, frameWait, [&] { return stopping || (frame && frameNumber > after); });
    if (stopping || !frame || frameNumber <= after) {
        response.status = 204;
        return;
    }
    auto png = frame;
    const uint64_t number = frameNumber;
    const uint64_t inputs = frameInputs;
    guard.unlock();
    response.set_header("Cache-Control", "no-store");
    response.set_header("X-Frame", std::to_string(number));
    response.set_header("X-Input", std::to_string(inputs));
    response.set_content(*png, "image/png");
}

bool PageServer::Impl::fromThisPage(const httplib::Request& request) const {
    const std::string host = request.get_header_value("Host");
    const std::string suffix = ":" + std::to_string(port);
    if (!host.ends_with(suffix))
        return false;
    const std::string name = host.substr(0, host.size() - suffix.size());
    return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

void PageServer::Impl::serveInput(const httplib::Request& request, httplib::Response& response) {
    // A form or a text/plain post of another site needs no permission of this server to be
    // sent; a JSON post with the page's token does, and another site cannot read the token.
    const std::string type = request.get_header_value("Content-Type");
    if (type != "application/json" && !type.starts_with("application/json;")) {
        response.status = 415;
        response.set_content("the input is sent as application/json\n", "text/plain");
        return;
    }
    if (token.empty() || request.get_header_value("X-Device-Token") != token) {
        response.status = 403;
        response.set_content("the input comes from the device page\n", "text/plain");
        return;
    }
    std::optional<base::Json> body = base::parseJson(request.body);
    if (!body || !(body->is_object() || body->is_array())) {
        response.status = 400;
        response.set_content("the input is a JSON event or an array of events\n", "text/plain");
        return;
    }
    base::Json events = body->is_array() ? std::move(*body) : base::Json::array({std::move(*body)});
    for (auto& event : events) {
        base::dispatchMain([handler = input, event = std::move(event)] {
            if (handler)
                handler(event);
        });
    }
    response.status = 202;
}

void PageServer::Impl::serveLog(httplib::Response& response) {
    response.set_header("Cache-Control", "no-store");
    auto sent = std::make_shared<uint64_t>(0);
    response.set_chunked_content_provider(
        "text/event-stream", [this, sent](size_t, httplib::DataSink& sink) {
            std::unique_lock guard(lock);
            changed.wait_for(guard, std::chrono::seconds(1),
                             [&] { return stopping || logNumber > *sent; });
            if (stopping) {
                guard.unlock();
                sink.done();
                return false;
            }
            std::string chunk;
            for (const auto& entry : log) {
                if (entry.number > *sent)
                    chunk += "data: " + entry.json + "\n\n";
            }
            *sent = logNumber;
            guard.unlock();
            if (chunk.empty())
                chunk = ": idle\n\n";  // finds a page that has gone
            return sink.write(chunk.data(), chunk.size());
        });
}

PageServer::PageServer(InputHandler input, std::chrono::milliseconds frameWait)
    : impl_(std::make_unique<Impl>(std::move(input), frameWait)) {
    // Without a secure random source no token is made, and no input is taken.
    if (auto bytes = base::secureRandomBytes(16))
        impl_->token = base::toHex(*bytes);
    impl_->routes();
}

const std::string& PageServer::inputToken() const { return impl_->token; }

void PageServer::setInputToken(std::string token) { impl_->token = std::move(token); }

PageServer::~PageServer() { stop(); }

bool PageServer::start(int port) {
    if (impl_->thread.joinable())
        return true;
    {
        std::lock_guard guard(impl_->lock);
        impl_->stopping = false;
    }
    const char* host = "127.0.0.1";
    if (port == 0) {
        impl_->port = impl_->server.bind_to_any_port(host);
    } else {
        impl_->port = impl_->server.bind_to_port(host, port) ? port : -1;
    }
    if (impl_->port <= 0) {
        impl_->port = 0;
        return false;
    }
    impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
    return true;
}

void PageServer::stop() {
    if (!impl_->thread.joinable())
        return;
    {
        std::lock_guard guard(impl_->lock);
        impl_->stopping = true;
    }
    impl_->changed.notify_all();
    impl_->server.stop();
    impl_->thread.join();
    impl_->port = 0;
}

int PageServer::port() const { return impl_->port; }

void PageServer::publishFrame(base::Data png, uint64_t inputsApplied) {
    {
        std::lock_guard guard(impl_->lock);
        impl_->frame = std::make_shared<const std::string>(png.begin(), png.end());
        impl_->frameInputs = inputsApplied;
        ++impl_->frameNumber;
    }
    impl_->changed.notify_all();
}

void PageServer::publishSound(const base::Data& wav, double seconds) {
    uint64_t number;
    {
        std::lock_guard guard(impl_->lock);
        impl_->sound = std::make_shared<const std::string>(wav.begin(), wav.end());
        number = ++impl_->soundNumber;
    }
    char text[64];
    std::snprintf(text, sizeof text, "#%llu %.1f s", static_cast<unsigned long long>(number), seconds);
    publishLog("speaker", text);
}

void PageServer::setAccounts(const base::Json& accounts) {
    std::string text = accounts.dump(-1, ' ', false, base::Json::error_handler_t::replace);
    std::lock_guard guard(impl_->lock);
    impl_->accounts = std::move(text);
}

uint64_t PageServer::frameNumber() const {
    std::lock_guard guard(impl_->lock);
    return impl_->frameNumber;
}

void PageServer::publishLog(const std::string& kind, const std::string& text) {
    const std::string time = base::formatDate(base::Date(base::Clock::now()), "HH:mm:ss.SSS");
    {
        std::lock_guard guard(impl_->lock);
        LogEntry entry;
        entry.number = ++impl_->logNumber;
        entry.json = entryJson(entry.number, kind, keptText(text), time);
        impl_->log.push_back(std::move(entry));
        while (impl_->log.size() > kLogHistory)
            impl_->log.pop_front();
    }
    impl_->changed.notify_all();
}

bool PageServer::saveLog(const std::string& path) const {
    std::string lines;
    {
        std::lock_guard guard(impl_->lock);
        for (const auto& entry : impl_->log)
            lines += entry.json + "\n";
    }
    return base::writeFileAtomically(path, base::dataFromString(lines));
}

void PageServer::takeOverLog(const std::string& path) {
    std::optional<base::Data> saved = base::readFile(path);
    std::remove(path.c_str());
    if (!saved)
        return;
    {
        std::lock_guard guard(impl_->lock);
        for (const std::string& line : base::split(base::stringFromData(*saved), "\n")) {
            std::optional<base::Json> entry = base::parseJson(line);
            if (!entry || !entry->is_object())
                continue;
            LogEntry taken;
            taken.number = ++impl_->logNumber;
            taken.json = entryJson(taken.number, base::jsonString(*entry, "kind"), base::jsonString(*entry, "text"),
                                   base::jsonString(*entry, "time"));
            impl_->log.push_back(std::move(taken));
        }
        while (impl_->log.size() > kLogHistory)
            impl_->log.pop_front();
    }
    impl_->changed.notify_all();
}

}  // namespace device
