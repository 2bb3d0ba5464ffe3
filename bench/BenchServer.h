// The loopback HTTP server of the network benchmarks: routes installed by the caller, keep-alive
// without limit and no Nagle pause, listening on 127.0.0.1 from construction until destruction.
#pragma once

#include <functional>
#include <string>
#include <thread>

#include <httplib.h>

namespace bench {

class HttpServer {
public:
    explicit HttpServer(const std::function<void(httplib::Server&)>& installRoutes) {
        installRoutes(server_);
        server_.set_keep_alive_max_count(1000000);
        server_.set_tcp_nodelay(true);  // no Nagle pause between the head and the body
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::yield();
    }
    ~HttpServer() {
        server_.stop();
        thread_.join();
    }
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace bench
