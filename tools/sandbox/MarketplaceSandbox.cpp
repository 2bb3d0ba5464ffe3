#include "sandbox/MarketplaceSandbox.h"

#include <chrono>
#include <thread>

#include <sys/socket.h>

#include <httplib.h>

#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "sandbox/Road.h"

namespace sandbox {

struct MarketplaceSandbox::Impl {
    Options options;
    std::vector<std::unique_ptr<Road>> roads;
    std::unique_ptr<httplib::Server> server;  // a fresh one for every start
    std::thread listener;
    int port = 0;
    std::string error;

    void installHealth() {
        base::Json names = base::Json::array();
        for (const auto& road : roads)
            names.push_back({{"name", road->name()}, {"path", road->basePath()}});
        std::string body = base::dumpJson(base::Json{{"status", "ok"}, {"roads", names}});
        server->Get("/health", [body](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "application/json; charset=utf-8");
        });
    }

    bool bind() {
        if (options.port == 0) {
            port = server->bind_to_any_port(options.host);
        } else {
            port = server->bind_to_port(options.host, options.port) ? options.port : -1;
        }
        if (port > 0)
            return true;
        port = 0;
        error = "cannot listen on " + options.host + ":" + std::to_string(options.port);
        return false;
    }
};

MarketplaceSandbox::MarketplaceSandbox(Options options) : impl_(std::make_unique<Impl>()) {
    if (options.dataFolder.empty())
        options.dataFolder = defaultDataFolder();
    impl_->roads = makeRoads(options.dataFolder);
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
    impl_->server = std::make_unique<httplib::Server>();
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
    if (!impl_->bind()) {
        impl_->server.reset();
        return false;
    }
    httplib::Server* server = impl_->server.get();
    impl_->listener = std::thread([server] { server->listen_after_bind(); });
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
    return true;
}

void MarketplaceSandbox::stop() {
    if (!impl_->server)
        return;
    impl_->server->stop();
    if (impl_->listener.joinable())
        impl_->listener.join();
    impl_->server.reset();
    impl_->port = 0;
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

const std::string& MarketplaceSandbox::error() const { return impl_->error; }

}  // namespace sandbox
