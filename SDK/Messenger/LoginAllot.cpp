// The allot step of the login thread: one plain HTTP GET written on a TCP socket to the allot
// server, whose answer lists login servers as "a.b.c.d:port" entries separated by commas.
// Query values are percent-encoded, the request asks the server to close the connection after
// answering (the answer is read until the close), and entries already known are not added
// again.
#include <arpa/inet.h>
#include <cctype>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <set>
#include <string>

#include "SDK/Messenger/IosNet.h"
#include "base/AppLog.h"

namespace messenger {

namespace {

std::string percentEncode(const std::string& value) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

bool isDottedAddress(const std::string& text) {
    in_addr address;
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

// An allot answer's bounds: its size, and its time as so many read time-outs in all.
constexpr size_t kMaxAllotAnswerBytes = 16 * 1024;
constexpr double kAllotAnswerReads = 3;

bool acceptedEntry(const std::string& entry) {
    const auto colon = entry.find(':');
    return colon != std::string::npos && colon > 0 && isDottedAddress(entry.substr(0, colon));
}

// Waits until the descriptor is ready for `events`, at most `seconds`; false on time-out or
// error.
bool waitFor(int fd, short events, double seconds) {
    pollfd p{fd, events, 0};
    int ready;
    do {
        ready = ::poll(&p, 1, static_cast<int>(seconds * 1000));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

}  // namespace

bool IosNet::loginAllot() {
    std::string server, loginUid, osver, version, ostype;
    {
        std::lock_guard lock(glock);
        if (serversKnownLocked()) {
            base::appTrace("messenger: LoginAllot not access server for bNeedAllot is false");
            return true;
        }
        server = g_AllotSrv;
        loginUid = g_LoginUid;
        osver = g_Osver;
        version = g_CliVersion;
        ostype = g_Ostype;
    }
    base::appTracef("messenger: LoginAllot url:%s", server.c_str());
    std::string host = server;
    int port = 443;
    if (const auto colon = server.find(':'); colon != std::string::npos) {
        host = server.substr(0, colon);
        port = std::atoi(server.c_str() + colon + 1);
    }
    sockaddr_in address;
    if (!set_address(host, "0", &address, "tcp")) {
        base::appLog("messenger: gethostbyname return NULL.");
        std::lock_guard lock(glock);
        bNeedDirectIp = true;
        return false;
    }
    {
        std::lock_guard lock(glock);
        bNeedDirectIp = false;
    }

    const std::string request =
        "GET /imlogingw/tcp60login?loginId=" + percentEncode(loginUid) +
        "&ostype=" + percentEncode(ostype) + "&osver=" + percentEncode(osver) +
        "&ver=" + percentEncode(version) + " HTTP/1.1\n" +
        "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
        "application/x-shockwave-flash, application/vnd.ms-excel, "
        "application/vnd.ms-powerpoint, application/msword, application/x-ms-application, "
        "application/x-ms-xbap, application/vnd.ms-xpsdocument, application/xaml+xml, */* \n"
        "Accept-Language: zh-cn\n"
        "User-Agent: Mozilla/4.0\n"
        "Host:" + servers.defaultAllotHost + ";\n"
        "Connection: close\r\n\r\n";

    for (;;) {
        base::appTracef("messenger: LoginAllot connect port %d", port);
        address.sin_port = htons(static_cast<uint16_t>(port));
        std::string answer;
        bool ok = false;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd >= 0) {
            setnonblocking(fd);
            const int result = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
            bool connected = result == 0;
            if (!connected && errno == EINPROGRESS &&
                waitFor(fd, POLLOUT, timing.allotConnectSeconds)) {
                int error = 0;
                socklen_t length = sizeof error;
                getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
                connected = error == 0;
            }
            if (connected && TcpSend(fd, request.data(), request.size()) ==
                                 static_cast<long>(request.size())) {
                // The answer is a short list of addresses: one that grows past a bound, or
                // trickles on past its time, is no answer.
                const auto deadline = std::chrono::steady_clock::now() +
                                      std::chrono::duration<double>(timing.allotReadSeconds * kAllotAnswerReads);
                char chunk[4096];
                for (;;) {
                    const double left =
                        std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
                    if (left <= 0 || answer.size() > kMaxAllotAnswerBytes ||
                        !waitFor(fd, POLLIN, std::min(left, timing.allotReadSeconds))) {
                        answer.clear();  // silence before the close: no answer
                        break;
                    }
                    const ssize_t n = ::read(fd, chunk, sizeof chunk);
                    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                    if (n < 0) {
                        answer.clear();
                        break;
                    }
                    if (n == 0) {
                        ok = true;
                        break;
                    }
                    answer.append(chunk, strnlen(chunk, static_cast<size_t>(n)));
                }
            }
            ::close(fd);
        }
        if (ok && !answer.empty()) {
            const auto split = answer.find("\r\n\r\n");
            const std::string body = split == std::string::npos ? "" : answer.substr(split + 4);
            std::lock_guard lock(glock);
            std::set<std::string> known(g_LastLoginSrvs.begin(), g_LastLoginSrvs.end());
            auto add = [this, &known](const std::string& entry) {
                if (known.insert(entry).second)
                    g_LastLoginSrvs.push_back(entry);
            };
            size_t start = 0;
            std::string last;
            for (;;) {
                const auto comma = body.find(',', start);
                if (comma == std::string::npos) {
                    last = body.substr(start);
                    break;
                }
                const std::string entry = body.substr(start, comma - start);
                if (!acceptedEntry(entry)) {
                    last = body.substr(start);
                    break;
                }
                add(entry);
                start = comma + 1;
            }
            if (acceptedEntry(last)) {
                add(last);
                return true;
            }
            return false;
        }
        if (port == 443) {
            port = 80;
            continue;
        }
        return false;
    }
}

}  // namespace messenger
