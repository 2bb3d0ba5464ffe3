#include "sandbox/MarketplaceSandbox.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include <httplib.h>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "sandbox/CallRecord.h"
#include "sandbox/Road.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/SandboxServer.h"

namespace sandbox {

struct MarketplaceSandbox::Impl {
    Options options;
    CallRecord calls;  // before the roads, which point at it
    std::vector<std::unique_ptr<Road>> roads;
    std::unique_ptr<SandboxServer> server;  // a fresh one for every start
    std::thread listener;
    std::atomic<bool> listening{false};  // the listener thread is still in httplib's loop
    int port = 0;
    std::string error;
    std::vector<std::string> former;  // formerOrigins() while running

    std::string originsPath() const { return base::appendPath(options.dataFolder, "origins.json"); }

    // The port of a base address "http://<host>:<port>"; 0 for any other text.
    static int portOf(const std::string& origin) {
        const auto colon = origin.rfind(':');
        if (origin.rfind("http://", 0) != 0 || colon == std::string::npos || colon < 8)
            return 0;
        const auto number = decimal(origin.substr(colon + 1), 5);
        return number && *number > 0 && *number <= 65535 ? static_cast<int>(*number) : 0;
    }

    // The base addresses kept in the data folder, the latest first, at most kKeptOrigins.
    std::vector<std::string> keptOrigins() const {
        std::vector<std::string> kept;
        const std::optional<base::Json> file = readJsonFile(originsPath());
        const base::Json* list = file && file->is_object() && file->contains("origins") ? &(*file)["origins"] : nullptr;
        if (!list || !list->is_array())
            return kept;
        for (const auto& origin : *list) {
            if (kept.size() == kKeptOrigins)
                break;
            if (origin.is_string() && portOf(origin.get<std::string>()) > 0)
                kept.push_back(origin.get<std::string>());
        }
        return kept;
    }

    // The port of the latest kept address on the host `origin` names ("http://127.0.0.1");
    // 0 for none.
    static int lastPort(const std::vector<std::string>& kept, const std::string& origin) {
        for (const auto& address : kept)
            if (address.size() > origin.size() && address.rfind(origin + ":", 0) == 0)
                return portOf(address);
        return 0;
    }

    void installHealth() {
        base::Json names = base::Json::array();
        for (const auto& road : roads)
            names.push_back({{"name", road->name()}, {"path", road->basePath()}});
        std::string body = base::dumpJson(base::Json{{"status", "ok"}, {"roads", names}});
        server->Get("/health", [body](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "application/json; charset=utf-8");
        });
    }

    // The road the path is under, nullptr for none.
    const Road* roadOf(const std::string& path) const {
        for (const auto& road : roads) {
            if (path.rfind(road->basePath(), 0) == 0)
                return road.get();
        }
        return nullptr;
    }

    // Refusals the server makes by itself go out in the form of the road the path is under.
    void refuse(const std::string& path, int status, httplib::Response& response) const {
        if (const Road* road = roadOf(path))
            return road->refuse(status, response);
        Road::refuseAsText(status, response);
    }

    // A request whose handler threw, noted under the road the path is under.
    void noteFailure(const std::string& path, const std::string& what) {
        const Road* road = roadOf(path);
        calls.note(road ? road->name() : "sandbox", "requestFailed",
                   std::map<std::string, std::string>{{"path", path}, {"what", what}});
    }

    // A request to a road takes a body up to the road's limit; one to no road, a form's.
    size_t bodyLimit(const std::string& path) const {
        const Road* road = roadOf(path);
        return road ? road->maxBodyBytes() : Road::kFormBodyBytes;
    }

    // `last`, when not 0, is tried before an ephemeral port.
    bool bind(int last) {
        if (options.port == 0) {
            port = last > 0 && server->bind_to_port(options.host, last) ? last : -1;
            if (port < 0)
                port = server->bind_to_any_port(options.host);
        } else {
            port = server->bind_to_port(options.host, options.port) ? options.port : -1;
        }
        if (port > 0) {
            server->widenBacklog();
            return true;
        }
        port = 0;
        error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
        return false;
    }
};

MarketplaceSandbox::MarketplaceSandbox(Options options) : impl_(std::make_unique<Impl>()) {
    if (options.dataFolder.empty())
        options.dataFolder = defaultDataFolder();
    impl_->roads = makeRoads(options.dataFolder);
    for (const auto& road : impl_->roads)
        road->setCallRecord(&impl_->calls);
    impl_->options = std::move(options);
}

// Stopping first joins the server's threads, so no handler outlives the roads.
MarketplaceSandbox::~MarketplaceSandbox() { stop(); }

std::string MarketplaceSandbox::defaultDataFolder() {
    return base::appendPath(base::Sandbox::root(), "sandbox");
}

bool MarketplaceSandbox::start() {
    if (running())
        return true;
    impl_->error.clear();
    if (!base::createDirectories(impl_->options.dataFolder)) {
        impl_->error = "cannot make the data folder " + impl_->options.dataFolder;
        return false;
    }
    for (const auto& road : impl_->roads) {
        if (!road->prepare()) {
            impl_->error = "cannot write the sample data of road " + road->name() + " in " +
                           impl_->options.dataFolder;
            return false;
        }
    }
    Impl* impl = impl_.get();
    impl_->server = std::make_unique<SandboxServer>(
        impl_->options.limits,
        [impl](const std::string& path, int status, httplib::Response& response) {
            impl->refuse(path, status, response);
        },
        [impl](const std::string& path, const std::string& what) { impl->noteFailure(path, what); },
        [impl](const std::string& path) { return impl->bodyLimit(path); });
    // httplib's default (SO_REUSEPORT) would let a second sandbox share a port already in use
    // and split the connections between the two; SO_REUSEADDR alone only allows a quick
    // restart on the port just left.
    impl_->server->set_socket_options([](socket_t socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    for (const auto& road : impl_->roads)
        road->install(*impl_->server);
    impl_->installHealth();
    const std::vector<std::string> kept = impl_->keptOrigins();
    const bool ipv6 = impl_->options.host.find(':') != std::string::npos;
    const std::string hostOrigin = "http://" + (ipv6 ? "[" + impl_->options.host + "]" : impl_->options.host);
    if (!impl_->bind(impl_->options.keepLastPort ? impl_->lastPort(kept, hostOrigin) : 0)) {
        impl_->server.reset();
        return false;
    }
    SandboxServer* server = impl_->server.get();
    impl_->listening = true;
    impl_->listener = std::thread([server, &listening = impl_->listening] {
        server->listen_after_bind();
        listening = false;
    });
    // The socket already accepts connections; waiting until the loop runs makes a stop()
    // right after start() reach it (httplib's stop ignores a server not yet running).
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!server->is_running()) {
        impl_->error = "the server did not start";
        stop();
        return false;
    }
    // The address now first, then the earlier ones. A record that cannot be written costs
    // only the next start's choice of port.
    const std::string now = baseURL();
    std::vector<std::string> origins{now};
    for (const auto& origin : kept)
        if (origin != now && origins.size() < kKeptOrigins) {
            origins.push_back(origin);
            impl_->former.push_back(origin);
        }
    if (!writeJsonFile(impl_->originsPath(), base::Json{{"origins", origins}}))
        impl_->calls.note("sandbox", "originsNotKept", std::map<std::string, std::string>{{"path", impl_->originsPath()}});
    return true;
}

void MarketplaceSandbox::stop() {
    if (!impl_->server)
        return;
    impl_->server->stop();
    for (const auto& road : impl_->roads)
        road->stopping();
    // httplib's loop ends once every connection has closed. Idle ones notice the stop by
    // themselves; those waiting for the rest of a request would wait out their read time, so
    // they are ended until the loop is over (a connection that was busy when looked at may
    // start waiting later).
    while (impl_->listening && impl_->port > 0) {
        impl_->server->endReadingConnections();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (impl_->listener.joinable())
        impl_->listener.join();
    impl_->server.reset();
    impl_->port = 0;
    impl_->former.clear();
    for (const auto& road : impl_->roads)
        road->stopped();
}

bool MarketplaceSandbox::running() const { return impl_->server && impl_->port > 0; }

int MarketplaceSandbox::port() const { return impl_->port; }

std::string MarketplaceSandbox::baseURL() const {
    if (!running())
        return "";
    const std::string& host = impl_->options.host;
    bool ipv6 = host.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(impl_->port);
}

std::vector<RoadAddress> MarketplaceSandbox::roads() const {
    std::vector<RoadAddress> addresses;
    for (const auto& road : impl_->roads)
        addresses.push_back({road->name(), baseURL() + road->basePath()});
    return addresses;
}

const std::string& MarketplaceSandbox::dataFolder() const { return impl_->options.dataFolder; }

std::vector<std::string> MarketplaceSandbox::formerOrigins() const { return running() ? impl_->former : std::vector<std::string>{}; }

const std::string& MarketplaceSandbox::error() const { return impl_->error; }

Road* MarketplaceSandbox::road(const std::string& name) {
    for (const auto& road : impl_->roads) {
        if (road->name() == name)
            return road.get();
    }
    return nullptr;
}

const CallRecord& MarketplaceSandbox::callRecord() const { return impl_->calls; }

}  // namespace sandbox
