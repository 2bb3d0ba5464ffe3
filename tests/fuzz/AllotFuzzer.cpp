// Fuzz target of the messenger's allot answer reader: the input is what the allot server
// answers (headers and body) on a loopback TCP connection before it closes; the login's allot
// step reads it. Whatever the answer: the step ends, and the servers it keeps are distinct
// entries of a dotted IPv4 address, a colon and a port, no more of them than the answer holds.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "SDK/Messenger/IosNet.h"

using namespace messenger;

namespace {

void check(bool holds, const char* what, const std::string& entry = {}) {
    if (holds) return;
    std::fprintf(stderr, "allot answer: %s %.100s\n", what, entry.c_str());
    std::abort();
}

// One loopback listener for the whole run.
int listener(int& port) {
    static int fd = -1;
    static int bound = 0;
    if (fd < 0) {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 4) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        bound = ntohs(address.sin_port);
    }
    port = bound;
    return fd;
}

// Answers one request with `answer` and closes.
void serveOnce(int listening, const std::string& answer) {
    const int c = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;
    std::string request;
    char chunk[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
        const ssize_t n = ::read(c, chunk, sizeof chunk);
        if (n <= 0) break;
        request.append(chunk, static_cast<size_t>(n));
    }
    for (size_t at = 0; at < answer.size();) {
        const ssize_t n = ::send(c, answer.data() + at, answer.size() - at, MSG_NOSIGNAL);
        if (n <= 0) break;
        at += static_cast<size_t>(n);
    }
    ::close(c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string answer(reinterpret_cast<const char*>(data), size);
    int port = 0;
    const int listening = listener(port);
    std::thread server(serveOnce, listening, answer);
    auto net = std::make_shared<IosNet>();
    net->timing.allotConnectSeconds = 2;
    net->timing.allotReadSeconds = 2;
    net->servers.defaultAllotHost = "allot.example.invalid";
    net->setAllotSrv("127.0.0.1:" + std::to_string(port));
    net->stop();  // no login thread: the step runs here
    net->startLoginWithLoginId("fuzz", "", 1, {}, "", "", "");
    const bool accepted = net->loginAllot();
    server.join();
    const auto servers = net->getLastloginsrvs();
    check(!accepted || !servers.empty(), "accepted with no server");
    check(servers.size() <= size / 9 + 1, "more servers than the answer holds");
    std::set<std::string> seen;
    for (const auto& entry : servers) {
        check(seen.insert(entry).second, "a server kept twice", entry);
        check(entry.find(',') == std::string::npos, "an entry holding a comma", entry);
        const auto colon = entry.find(':');
        check(colon != std::string::npos, "an entry without a port", entry);
        in_addr address;
        check(inet_pton(AF_INET, entry.substr(0, colon).c_str(), &address) == 1, "an entry not an address", entry);
    }
    return 0;
}
