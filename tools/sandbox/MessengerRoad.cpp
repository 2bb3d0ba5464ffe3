#include "sandbox/MessengerRoad.h"
#include "sandbox/MessengerCloudHistory.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <opencore-amrnb/interf_enc.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "base/Base64.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"
#include "sandbox/Catalogue.h"
#include "sandbox/MessengerRequests.h"
#include "sandbox/MessengerWire.h"
#include "sandbox/RoadSupport.h"
#include "sandbox/SearchApis.h"
#include "sandbox/TradeStore.h"

namespace sandbox {

namespace {

// Command ids of the protocol.
constexpr uint32_t kImHealthCheck = 0x01000001;
constexpr uint32_t kImCheckVersion = 0x01000002;
constexpr uint32_t kImLogin = 0x01000003;
constexpr uint32_t kImGetToken = 0x01000006;
constexpr uint32_t kImLogoff = 0x01000007;
constexpr uint32_t kImOfflineMessages = 0x0100001D;
constexpr uint32_t kImSendMessage = 0x01000021;
constexpr uint32_t kImForcedDisconnect = 0x01020005;
constexpr uint32_t kImMessagePush = 0x01020010;

// The marketplace's day (China time), on the clock the rest of the sandbox reads.
std::string today() { return base::formatDate(base::Date(base::Clock::now()), "yyyy-MM-dd", base::TimeZone::fixed(8 * 3600)); }

// The words a shopper asks a price or the stock with (ASCII ones in lower case). "价" alone asks
// nothing: "评价", "物价" and "性价比" hold it too.
constexpr std::string_view kChatPriceWords[] = {"多少钱", "多钱", "价格", "价钱", "价位", "售价", "单价", "啥价",
                                            "什么价", "几块", "几元", "怎么卖", "price", "how much"};
constexpr std::string_view kChatStockWords[] = {"库存", "有货", "没货", "现货", "到货", "缺货", "断货", "有没有货", "还有吗",
                                            "还有没有", "还剩", "卖完", "stock"};
// The part of an item page's address before the item's id.
constexpr char kChatItemLink[] = "item.htm?id=";

template <size_t N>
bool mentionsAnyOf(const std::string& text, const std::string_view (&words)[N]) {
    return std::any_of(std::begin(words), std::end(words),
                       [&](std::string_view word) { return text.find(word) != std::string::npos; });
}

// Where the run of digits starting at `from` ends (`from` itself when there is none).
size_t chatDigitsEnd(const std::string& text, size_t from) {
    while (from < text.size() && text[from] >= '0' && text[from] <= '9') ++from;
    return from;
}

// The item id the digits text[from, end) spell; nullopt when there are too many to be one.
std::optional<int64_t> chatItemId(const std::string& text, size_t from, size_t end) {
    return end - from <= 18 ? sandbox::decimal(text.substr(from, end - from)) : std::nullopt;
}

// The words of a message body's items (a record whose first field is a vector of items): its
// text items; with `marks`, as a notification shows them, a picture as "[图片]" and a voice
// message as "[语音]" too.
std::string textOf(const std::string& body, bool marks = false) {
    im::Reader reader(body);
    std::string text;
    for (const auto& item : reader.records()) {
        im::Reader fields(item);
        const uint8_t type = fields.u8();
        const std::string content = fields.str();
        if (fields.failed()) continue;
        if (type == 0) text += content;
        else if (marks && type == 1) text += "[图片]";
        else if (marks && type == 2) text += "[语音]";
    }
    return reader.failed() ? "" : text;
}

// A message body's items as the cloud history keeps them: pictures ["P", address], anything
// else ["T", content].
base::Json historyPartsOf(const std::string& body) {
    im::Reader reader(body);
    base::Json parts = base::Json::array();
    for (const auto& item : reader.records()) {
        im::Reader fields(item);
        const uint8_t type = fields.u8();
        const std::string content = fields.str();
        if (!fields.failed() && !content.empty()) parts.push_back({type == 1 ? "P" : "T", content});
    }
    return reader.failed() ? base::Json::array() : parts;
}

std::string textBody(const std::string& text) {
    im::Record item;
    item.u8(0).str(text).str("").u32(0).u32(0);
    return im::Record().records({item}).bytes();
}

// The voice item of a message body: its file's address and length in seconds; nullopt for a
// body that holds none.
std::optional<std::pair<std::string, uint32_t>> voiceOf(const std::string& body) {
    im::Reader reader(body);
    for (const auto& item : reader.records()) {
        im::Reader fields(item);
        const uint8_t type = fields.u8();
        const std::string content = fields.str();
        fields.str();
        fields.u32();
        const uint32_t duration = fields.u32();
        if (!fields.failed() && type == 2 && !content.empty()) return std::make_pair(content, duration);
    }
    return std::nullopt;
}

std::string voiceBody(const std::string& address, uint32_t size, uint32_t seconds) {
    im::Record item;
    item.u8(2).str(address).str("").u32(size).u32(seconds);
    return im::Record().records({item}).bytes();
}

// A seller's spoken answer: two seconds of a rising and falling tone at 8 kHz, encoded as an
// AMR-NB file (12.2 kbit/s frames after the "#!AMR" header).
std::string sellerVoiceFile() {
    constexpr int kRate = 8000, kFrame = 160, kSeconds = 2;
    std::string file = "#!AMR\n";
    void* encoder = Encoder_Interface_init(0);
    if (!encoder) return "";
    short pcm[kFrame];
    unsigned char out[64];
    double phase = 0;
    for (int frame = 0; frame < kRate * kSeconds / kFrame; ++frame) {
        for (int i = 0; i < kFrame; ++i) {
            const double t = static_cast<double>(frame * kFrame + i) / kRate;
            const double pitch = 330 + 110 * std::sin(t * 3.14159);
            phase += 2 * 3.14159265 * pitch / kRate;
            const double envelope = std::min(1.0, std::min(t, kSeconds - t) * 8);
            pcm[i] = static_cast<short>(9000 * envelope * std::sin(phase));
        }
        const int bytes = Encoder_Interface_Encode(encoder, MR122, pcm, out, 0);
        if (bytes > 0) file.append(reinterpret_cast<const char*>(out), static_cast<size_t>(bytes));
    }
    Encoder_Interface_exit(encoder);
    return file;
}

}  // namespace

struct FrameIn {
    im::Frame frame;
    std::string plain;  // the body deciphered and inflated
};

struct MessengerRoad::Connection {
    int fd = -1;
    bool fdClosed = false;  // the socket was closed (mutex_): a cut no longer reaches it
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
    std::atomic<bool> loggedIn{false};  // an account logged in on it
    std::mutex writeMutex;  // one frame at a time; guards the key, the account and what is held
    std::string key;   // the session key the bodies are enciphered with ("" plain)
    std::string nick;  // the account once logged in
    std::string uuid;
    // Logged in with the app's site prefix: it is told user ids in the messenger's site form.
    std::atomic<bool> siteForm{false};
    std::atomic<bool> open{true};  // false once closed here: nothing more is read or sent
    // A send failed (the app shut its side and answered what came after with a reset): nothing
    // more is sent, but what the app wrote before is still read and taken, a log-off too.
    std::atomic<bool> sendFailed{false};
    // From the account's going online until its login reply is out, pushes of other threads
    // wait here: sent before the reply they would go under the key the app has just left.
    bool holdingPushes = false;
    struct Held {
        uint32_t cmd;
        std::string plain;
    };
    std::vector<Held> held;
    uint32_t lastReplySeq = 0;  // the request the last reply answered (writeMutex)
    std::atomic<bool> versionChecked{false};  // the version check handed out a key

    std::string idOf(const std::string& nick) const {
        return siteForm ? std::string(MessengerRoad::kUserSitePrefix) + nick : nick;
    }

    void send(uint32_t cmd, uint32_t seq, uint8_t type, const std::string& plain) {
        std::lock_guard lock(writeMutex);
        if (holdingPushes && type == 2) {
            held.push_back({cmd, plain});
            return;
        }
        write(cmd, seq, type, plain);
    }
    // A reply that hands out a new key: every later frame goes under that key, and no other
    // thread's frame comes in between. A login's reply then lets the held pushes go.
    void answerWithKey(uint32_t cmd, uint32_t seq, const std::string& plain, const std::string& nextKey) {
        std::lock_guard lock(writeMutex);
        write(cmd, seq, 0, plain);
        key = nextKey;
        holdingPushes = false;
        for (const Held& push : held) write(push.cmd, 0, 2, push.plain);
        held.clear();
    }
    void close() {
        open = false;
        ::shutdown(fd, SHUT_RDWR);
    }
    // Whether the request numbered `seq` has had its reply.
    bool answered(uint32_t seq) {
        std::lock_guard lock(writeMutex);
        return lastReplySeq == seq;
    }

private:
    // writeMutex held.
    void write(uint32_t cmd, uint32_t seq, uint8_t type, const std::string& plain) {
        if (type == 0) lastReplySeq = seq;
        im::Frame frame;
        frame.type = type;
        frame.cmd = cmd;
        frame.seq = seq;
        frame.userId = nick;
        frame.body = plain;
        if (frame.body.size() > 256) {
            std::string packed = im::deflateBody(frame.body);
            if (packed != frame.body) {
                frame.body = std::move(packed);
                frame.compressed = true;
            }
        }
        frame.checksum = im::byteSum(frame.body);
        if (!key.empty()) {
            frame.body = im::desEcb(true, key, frame.body);
            frame.encrypted = true;
        }
        const std::string bytes = im::writeFrame(frame);
        size_t sent = 0;
        while (open && !sendFailed && sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                sendFailed = true;
                break;
            }
            sent += static_cast<size_t>(n);
        }
    }
};

struct MessengerRoad::Stored {
    int64_t id = 0;
    std::string from;
    uint32_t time = 0;
    uint8_t kind = 0;
    std::string body;
    // The offline pages' time: milliseconds, distinct for every waiting message, so paging by
    // time neither skips nor repeats messages sent within the same second.
    int64_t mark = 0;
    // of the offline pages: 0 a chat message, 1 a contact operation, 2 a room, 4 a plug-in notice
    uint8_t entryType = 0;
};

MessengerRoad::MessengerRoad(const std::string& dataFolder)
    : folder_(base::appendPath(dataFolder, "messenger")),
      cloud_(std::make_shared<MessengerCloudHistory>(folder_)),
      loginTokens_(base::appendPath(folder_, "login-tokens.json"), kLoginTokensPerAccount),
      sellerMemory_(base::appendPath(folder_, "seller-memory.json")),
      messageNumbers_(base::appendPath(folder_, "message-ids.json")) {
    cloud_->setPasswordOf([this](const std::string& nick) { return passwordOf(nick); });
}

MessengerRoad::~MessengerRoad() { stopped(); }

bool MessengerRoad::prepare() {
    cloud_->load();
    {
        // The tokens handed out before the server last stopped still log in; ids go on past
        // those handed out then, and sellers remember their conversations.
        std::lock_guard lock(mutex_);
        loginTokens_.load();
        messageNumbers_.load();
        sellerMemory_.load();
    }
    const std::string path = base::appendPath(folder_, "sellers.json");
    auto document = readJsonFile(path);
    if (!document || !document->is_object()) {
        base::Json made = base::Json::object();
        for (const auto& shop : Catalogue::shared().shops) made[shop.nick] = randomHex(8);
        if (!base::createDirectories(folder_) || !writeJsonFile(path, made, 2)) return false;
        document = made;
    }
    {
        std::lock_guard lock(mutex_);
        sellers_.clear();
        for (auto it = document->begin(); it != document->end(); ++it)
            if (it->is_string()) sellers_[it.key()] = it->get<std::string>();
    }
    queueSellerNotes();
    return true;
}

void MessengerRoad::queueSellerNotes() {
    const std::string path = base::appendPath(folder_, kSellerNotesFile);
    auto notes = readJsonFile(path);
    if (!notes || !notes->is_array()) return;
    for (const auto& note : *notes) {
        const std::string seller = base::jsonString(note, "seller"), to = base::jsonString(note, "to"),
                          words = base::jsonString(note, "text");
        if (seller.empty() || to.empty() || words.empty()) continue;
        sellerDelivers(seller, to, textBody(words));
    }
    // Each note is sent once: a later start of the sandbox does not send it again.
    base::removeItem(path);
}

std::string MessengerRoad::issueToken(const std::string& nick) {
    std::lock_guard lock(mutex_);
    return issueTokenLocked(nick);
}

std::string MessengerRoad::issueTokenLocked(const std::string& nick) {
    const std::string token = randomHex(16);
    loginTokens_.remember(nick, token);
    auto& issued = issuedTokens_[nick];
    issued.push_back(token);
    if (issued.size() > kLoginTokensPerAccount) issued.pop_front();
    return token;
}

bool MessengerRoad::ownsHashedToken(const std::string& nick, const std::string& hashed) const {
    std::lock_guard lock(mutex_);
    auto issued = issuedTokens_.find(nick);
    if (issued == issuedTokens_.end()) return false;
    for (const auto& token : issued->second)
        if (base::md5Hex(base::md5Hex(token)) + "_v1" == hashed) return true;
    return false;
}

void MessengerRoad::install(httplib::Server& server) {
    startServer();
    server.Get(kAllotPath, [this](const httplib::Request& request, httplib::Response& response) {
        noteCall("allot", std::map<std::string, std::string>{
                              {"loginId", request.get_param_value("loginId")},
                              {"ver", request.get_param_value("ver")}});
        response.set_header("Connection", "close");
        response.set_content("127.0.0.1:" + std::to_string(port_.load()), "text/plain");
    });
}

namespace {

int listenOnLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 64) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

std::string percentDecoded(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(uint8_t(text[i + 1])) &&
            std::isxdigit(uint8_t(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

std::string MessengerRoad::allotAnswer(const std::string& target) {
    std::map<std::string, std::string> fields;
    const auto question = target.find('?');
    if (target.substr(0, question) != kAllotPath) return "";
    std::string query = question == std::string::npos ? "" : target.substr(question + 1);
    size_t start = 0;
    while (start <= query.size()) {
        const auto amp = query.find('&', start);
        const std::string pair = query.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        const auto equals = pair.find('=');
        if (equals != std::string::npos)
            fields[pair.substr(0, equals)] = percentDecoded(pair.substr(equals + 1));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    noteCall("allot", std::map<std::string, std::string>{{"loginId", fields["loginId"]},
                                                         {"ver", fields["ver"]}});
    return "127.0.0.1:" + std::to_string(port_.load());
}

void MessengerRoad::serveAllot(const std::shared_ptr<Connection>& line) {
    const int fd = line->fd;
    std::string request;
    char chunk[4096];
    // The whole request must come within the limit, however slowly its bytes trickle in.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limits().allotWithinMs);
    while (request.size() < 16384 && request.find("\n\r\n") == std::string::npos &&
           request.find("\n\n") == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, int(std::min<int64_t>(left.count(), 1000))) < 0) {
            noteCall("idleClosed", std::map<std::string, std::string>{{"line", "allot"}});
            break;
        }
        if (!p.revents) continue;
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n <= 0) break;
        request.append(chunk, static_cast<size_t>(n));
    }
    // "GET <target> HTTP/1.x", the line ending in a bare line feed or a carriage return too.
    std::string answer;
    bool failed = false;
    try {
        const std::string line = request.substr(0, request.find('\n'));
        if (line.rfind("GET ", 0) == 0) {
            const auto end = line.find(' ', 4);
            if (end != std::string::npos) answer = allotAnswer(line.substr(4, end - 4));
        }
    } catch (const std::exception& error) {
        noteCall("requestFailed", std::map<std::string, std::string>{{"command", "allot"}, {"what", error.what()}});
        failed = true;
    }
    const std::string reply =
        failed ? std::string("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
        : answer.empty()
            ? std::string("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            : "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                  std::to_string(answer.size()) + "\r\nConnection: close\r\n\r\n" + answer;
    ::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_RDWR);
    std::lock_guard lock(mutex_);
    ::close(fd);
    line->fdClosed = true;
}

std::string MessengerRoad::sellerPassword(const std::string& nick) const {
    std::lock_guard lock(mutex_);
    auto it = sellers_.find(nick);
    return it == sellers_.end() ? "" : it->second;
}

void MessengerRoad::addAccount(const std::string& nick, const std::string& password) {
    std::lock_guard lock(mutex_);
    passwords_[nick] = password;
}

bool MessengerRoad::isOnline(const std::string& nick) {
    std::lock_guard lock(mutex_);
    return online_.count(nick) != 0;
}

size_t MessengerRoad::waitingFor(const std::string& nick) {
    std::lock_guard lock(mutex_);
    auto it = waiting_.find(nick);
    return it == waiting_.end() ? 0 : it->second.size();
}

std::vector<int64_t> MessengerRoad::waitingIds(const std::string& nick) {
    std::lock_guard lock(mutex_);
    std::vector<int64_t> ids;
    if (auto it = waiting_.find(nick); it != waiting_.end())
        for (const auto& message : it->second) ids.push_back(message->id);
    return ids;
}

bool MessengerRoad::startServer() {
    if (running_) return true;
    int port = 0, allotPort = 0;
    listenFd_ = listenOnLoopback(port);
    allotFd_ = listenOnLoopback(allotPort);
    if (listenFd_ < 0 || allotFd_ < 0) {
        if (listenFd_ >= 0) ::close(listenFd_);
        if (allotFd_ >= 0) ::close(allotFd_);
        listenFd_ = allotFd_ = -1;
        return false;
    }
    port_ = port;
    allotPort_ = allotPort;
    running_ = true;
    acceptThread_ = std::thread([this] { acceptLoop(); });
    return true;
}

void MessengerRoad::stopped() {
    if (!running_) return;
    running_ = false;
    if (acceptThread_.joinable()) acceptThread_.join();
    ::close(listenFd_);
    ::close(allotFd_);
    listenFd_ = allotFd_ = -1;
    dropConnections();
    std::list<Worker> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& worker : workers) worker.thread.join();
    std::lock_guard lock(mutex_);
    connections_.clear();
    online_.clear();
    port_ = 0;
    allotPort_ = 0;
}

void MessengerRoad::dropConnections() {
    std::lock_guard lock(mutex_);
    for (auto& connection : connections_) connection->close();
    online_.clear();
}

void MessengerRoad::acceptLoop() {
    while (running_) {
        pollfd p[2] = {{listenFd_, POLLIN, 0}, {allotFd_, POLLIN, 0}};
        if (::poll(p, 2, 100) <= 0) continue;
        if (p[1].revents) {
            const int fd = ::accept4(allotFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                auto line = std::make_shared<Connection>();
                line->fd = fd;
                std::unique_lock lock(mutex_);
                waitForEndingLocked(lock);
                if (!startWorkerLocked(line, [this, line] { serveAllot(line); })) ::close(fd);
            }
        }
        if (!p[0].revents) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        auto connection = std::make_shared<Connection>();
        connection->fd = fd;
        std::unique_lock lock(mutex_);
        waitForEndingLocked(lock);
        if (!startWorkerLocked(connection, [this, connection] { serve(connection); })) {
            ::close(fd);
            continue;
        }
        connections_.push_back(connection);
    }
}

size_t MessengerRoad::connectionThreads() {
    std::lock_guard lock(mutex_);
    return workers_.size();
}

void MessengerRoad::reapEndedLocked() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->done->load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

void MessengerRoad::waitForEndingLocked(std::unique_lock<std::mutex>& lock) {
    workerEnded_.wait_for(lock, std::chrono::seconds(1), [this] {
        reapEndedLocked();
        return workers_.size() < kMaxConnections + kMaxEnding || !running_;
    });
}

bool MessengerRoad::startWorkerLocked(std::shared_ptr<Connection> line, std::function<void()> work) {
    // Connections that ended give their threads back first.
    reapEndedLocked();
    if (!makeRoomLocked()) return false;
    auto done = std::make_shared<std::atomic<bool>>(false);
    try {
        workers_.push_back({std::thread([this, work = std::move(work), done] {
                                // Requests catch their own failures; anything else ends this
                                // connection's thread only, never the process.
                                try {
                                    work();
                                } catch (const std::exception& error) {
                                    noteCall("connectionFailed", std::map<std::string, std::string>{{"what", error.what()}});
                                } catch (...) {
                                    noteCall("connectionFailed", std::map<std::string, std::string>{{"what", "unknown"}});
                                }
                                {
                                    // Marked done under the lock, so a waiter for room either sees
                                    // it or is woken; joined under the lock, it needs the lock no more.
                                    std::lock_guard ended(mutex_);
                                    done->store(true);
                                }
                                workerEnded_.notify_all();
                            }),
                            done, std::move(line)});
    } catch (const std::system_error&) {
        return false;  // no thread to be had now: this connection is refused, the server goes on
    }
    return true;
}

bool MessengerRoad::makeRoomLocked() {
    // Lines being served: those not yet closed or cut (a cut line's thread ends at once).
    size_t serving = 0;
    Connection* yielding = nullptr;
    auto rank = [](const Connection& line) { return line.versionChecked ? 1 : 0; };
    for (const auto& worker : workers_) {
        Connection& line = *worker.line;
        if (worker.done->load() || line.fdClosed || !line.open) continue;
        ++serving;
        if (line.loggedIn) continue;
        if (!yielding || rank(line) < rank(*yielding) ||
            (rank(line) == rank(*yielding) && line.since < yielding->since))
            yielding = &line;
    }
    if (workers_.size() >= kMaxConnections + kMaxEnding) return false;
    if (serving < kMaxConnections) return true;
    if (!yielding) return false;
    yielding->close();  // its thread sees the line end and gives its slot back
    return true;
}

void MessengerRoad::setLimits(const Limits& limits) {
    std::lock_guard lock(mutex_);
    limits_ = limits;
}

MessengerRoad::Limits MessengerRoad::limits() const {
    std::lock_guard lock(mutex_);
    return limits_;
}

bool MessengerRoad::chargeBuffer(size_t& held, size_t wanted, size_t budget) {
    if (wanted <= held) return true;
    size_t now = buffered_.load();
    do {
        if (now + (wanted - held) > budget) return false;
    } while (!buffered_.compare_exchange_weak(now, now + (wanted - held)));
    held = wanted;
    return true;
}

namespace {

// The length after the header that a frame's header states (the header must be in).
size_t statedLength(const im::LineBytes& buffer) {
    return (size_t(uint8_t(buffer[12])) << 24) | (size_t(uint8_t(buffer[13])) << 16) |
           (size_t(uint8_t(buffer[14])) << 8) | size_t(uint8_t(buffer[15]));
}

// Gives `buffer` room for exactly `room` bytes, keeping what it holds (reserve may take up to
// twice the room asked for, beyond what was charged).
void growTo(im::LineBytes& buffer, size_t room) {
    im::LineBytes bigger;
    bigger.reserve(room);
    bigger.append(buffer);
    buffer.swap(bigger);
}

// What a buffer holds of memory (a short string's room is inside it).
size_t heapOf(const im::LineBytes& buffer) {
    return buffer.capacity() > im::LineBytes().capacity() ? buffer.capacity() : 0;
}

}  // namespace

void MessengerRoad::serve(std::shared_ptr<Connection> connection) {
    using Clock = std::chrono::steady_clock;
    const Limits limits = this->limits();
    constexpr size_t kChunk = 65536;
    // The line's unfinished frames, in room of the road's own: a large frame's room is
    // unmapped once the line is done with it (im::MappedAllocator).
    im::LineBytes buffer;
    size_t held = 0;  // what this line's buffer has counted in buffered_
    // Counts the buffer's room as it is now (after it shrank or grew within what was charged).
    auto settle = [&] {
        const size_t room = heapOf(buffer);
        if (room >= held) buffered_ += room - held;
        else buffered_ -= held - room;
        held = room;
    };
    std::vector<char> chunk(kChunk);
    const auto connected = Clock::now();
    auto lastFrame = connected;
    std::string closedFor;  // why this side closes the line, noted
    while (running_ && connection->open && closedFor.empty()) {
        // A line not logged in within its time, or silent too long after, is let go.
        const bool loggedIn = !connection->nick.empty();
        if (loggedIn ? Clock::now() - lastFrame > std::chrono::milliseconds(limits.sessionIdleMs)
                     : Clock::now() - connected > std::chrono::milliseconds(limits.loginWithinMs)) {
            noteCall("idleClosed", std::map<std::string, std::string>{{"line", loggedIn ? "session" : "login"}});
            break;
        }
        pollfd p{connection->fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 100);
        if (ready <= 0) continue;
        const ssize_t n = ::read(connection->fd, chunk.data(), chunk.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // Room grows as bytes come, doubling but never past what the frame under way needs: a
        // frame that states a large length holds only what was sent of it.
        const size_t need = buffer.size() + size_t(n);
        if (need > buffer.capacity()) {
            size_t room = std::max(need, 2 * buffer.capacity());
            if (buffer.size() >= 24) room = std::min(room, std::max(need, 24 + statedLength(buffer)));
            if (!chargeBuffer(held, room, limits.bufferBudget)) {
                closedFor = "overBudget";
                break;
            }
            growTo(buffer, room);
            settle();
        }
        buffer.append(chunk.data(), static_cast<size_t>(n));
        for (;;) {
            // Before login nothing longer than a login needs is read.
            if (buffer.size() >= 24 && connection->nick.empty() && statedLength(buffer) > limits.loginFrameLimit) {
                closedFor = "frameTooLarge";
                break;
            }
            bool broken = false;
            size_t used = 0;
            auto frame = im::readFrame(buffer, used, broken);
            if (frame) buffer.erase(0, used);
            if (broken) {
                noteCall("broken-frame", base::Json::object());
                connection->close();
                break;
            }
            if (!frame) break;  // an unfinished frame: its bytes come in later reads
            lastFrame = Clock::now();
            FrameIn in{std::move(*frame), {}};
            // Bodies are enciphered once a key was handed out, and only then.
            const bool keyed = !connection->key.empty();
            if (in.frame.encrypted != keyed) {
                noteCall(keyed ? "notEnciphered" : "noKey",
                         std::map<std::string, std::string>{{"command", std::to_string(in.frame.cmd)}});
                refuseRequest(*connection, in.frame.cmd, in.frame.seq);
                continue;
            }
            in.plain = std::move(in.frame.body);
            if (in.frame.encrypted) in.plain = im::desEcb(false, connection->key, in.plain);
            // The checksum covers the body as sent before enciphering (the cipher's zero
            // padding adds nothing to it). A frame that fails it cannot be trusted, nor can the
            // stream it came in.
            if (im::byteSum(in.plain) != in.frame.checksum) {
                noteCall("badChecksum", std::map<std::string, std::string>{{"command", std::to_string(in.frame.cmd)}});
                connection->close();
                break;
            }
            // The inflated body is held beside the line's buffer, within the budget: what the
            // body states it inflates to, before login no more than a login needs.
            size_t inflating = 0;
            struct Release {
                std::atomic<size_t>& buffered;
                size_t& bytes;
                ~Release() { buffered -= bytes; }
            } release{buffered_, inflating};
            if (in.frame.compressed) {
                const size_t limit = connection->loggedIn ? im::kMaxFrameLength : limits.loginFrameLimit;
                const size_t stated = im::inflatedLength(in.plain);
                std::optional<std::string> inflated;
                if (stated <= limit && chargeBuffer(inflating, stated, limits.bufferBudget))
                    inflated = im::inflateBody(in.plain, limit);
                if (!inflated) {
                    // Answered, so that the client does not wait out its time for nothing.
                    noteCall("badCompression", std::map<std::string, std::string>{{"command", std::to_string(in.frame.cmd)}});
                    refuseRequest(*connection, in.frame.cmd, in.frame.seq);
                    continue;
                }
                in.plain = std::move(*inflated);
            }
            if (!silent_)
                handleGuarded(connection, in);
            else if (in.frame.cmd == kImSendMessage)
                ++unanswered_;
        }
        // Room not in use is given back: an empty buffer's all, a large frame's down to what
        // the buffer still holds (room of a megabyte and more is unmapped at once).
        if (buffer.empty() && heapOf(buffer) > 0) {
            im::LineBytes().swap(buffer);  // (moving an empty string in would keep the room)
            settle();
        } else if (buffer.capacity() > 2 * kChunk && buffer.size() <= kChunk) {
            buffer.shrink_to_fit();
            settle();
        }
    }
    if (!closedFor.empty()) noteCall(closedFor, base::Json::object());
    connection->close();
    im::LineBytes().swap(buffer);
    settle();
    {
        std::lock_guard lock(mutex_);
        auto it = online_.find(connection->nick);
        if (it != online_.end() && it->second == connection) online_.erase(it);
        ::close(connection->fd);
        connection->fdClosed = true;
        std::erase(connections_, connection);
    }
}

bool MessengerRoad::checkPassword(const std::string& nick, int pwType, const std::string& secret) {
    if (secret.empty()) return false;
    {
        // Type 2 is a token; the app's auto login sends its stored token as type 1, which
        // other clients use for a password.
        std::lock_guard lock(mutex_);
        const bool token = loginTokens_.holds(nick, secret);
        if (pwType == 2 || token) return token;
    }
    const auto password = passwordOf(nick);
    return password && *password == secret;
}

std::optional<std::string> MessengerRoad::passwordOf(const std::string& nick) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = passwords_.find(nick); it != passwords_.end()) return it->second;
        if (auto it = sellers_.find(nick); it != sellers_.end()) return it->second;
    }
    // The gateway's shoppers, with the passwords the gateway road keeps.
    const std::string users = base::appendPath(base::deletingLastPathComponent(folder_),
                                               "gateway/users.json");
    if (auto document = readJsonFile(users)) {
        const base::Json& list = document->contains("users") ? (*document)["users"] : *document;
        if (list.is_array())
            for (const auto& user : list)
                if (user.value("nick", "") == nick) return user.value("password", "");
    }
    return std::nullopt;
}

void MessengerRoad::handleGuarded(const std::shared_ptr<Connection>& connection, FrameIn& in) {
    // What one request throws ends that request only: it is noted and, unless its reply is
    // already out, answered with kServerError; the connection and the server go on.
    std::string what;
    try {
        handle(connection, in);
        return;
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
        what = "unknown";
    }
    noteCall("requestFailed", std::map<std::string, std::string>{{"command", std::to_string(in.frame.cmd)}, {"what", what}});
    if (!connection->answered(in.frame.seq)) refuseRequest(*connection, in.frame.cmd, in.frame.seq, kServerError);
}

void MessengerRoad::handle(const std::shared_ptr<Connection>& connection, FrameIn& in) {
    const uint32_t cmd = in.frame.cmd;
    const uint32_t seq = in.frame.seq;
    // Every request must have its command's fields, no more and no fewer, each of its type.
    // A deciphered body may end in up to seven zero bytes of padding.
    if (im::isKnownRequest(cmd) &&
        !im::isWellFormedRequest(cmd, in.plain, in.frame.encrypted && !in.frame.compressed ? 7 : 0)) {
        noteCall("badRequest", std::map<std::string, std::string>{{"command", std::to_string(cmd)}});
        refuseRequest(*connection, cmd, seq);
        return;
    }
    im::Reader reader(in.plain);
    switch (cmd) {
    case kImHealthCheck:
        connection->send(cmd, seq, 0, "");
        return;
    case kImCheckVersion: {
        const std::string version = reader.str();
        const VersionCheck answer = versionCheck_;
        noteCall("checkVersion", std::map<std::string, std::string>{
                                     {"version", version},
                                     {"answer", answer == VersionCheck::Accept   ? "accept"
                                                : answer == VersionCheck::Refuse ? "refuse"
                                                                                 : "garble"}});
        if (answer == VersionCheck::Refuse) {
            connection->send(cmd, seq, 0, im::Record().u32(kVersionRefused).str("version refused").str("").bytes());
            return;
        }
        const std::string key = randomHex(4);
        if (answer == VersionCheck::Garble) {
            // The result comes as text and the key as a number: no client can read it.
            connection->send(cmd, seq, 0, im::Record().str("0").str("").u32(0x5EC12E7).bytes());
            return;
        }
        connection->answerWithKey(cmd, seq, im::Record().u32(0).str("").str(key).bytes(), key);
        connection->versionChecked = true;
        return;
    }
    case kImLogin: {
        // A login comes after the version check on its line, never first.
        if (!connection->versionChecked) {
            noteCall("noVersionCheck", base::Json::object());
            refuseRequest(*connection, cmd, seq);
            return;
        }
        const uint8_t pwType = reader.u8();
        const std::string secret = reader.str();
        const std::string version = reader.str();
        reader.u32();
        reader.str();  // check code
        const std::string uuid = reader.str();
        // The app logs in with its site prefix before the account name; the server answers
        // with the account's user id in the messenger's own site form.
        std::string nick = in.frame.userId;
        std::string userId = nick;
        if (nick.size() > 8 && nick.compare(0, 8, kAppSitePrefix) == 0) {
            nick = nick.substr(8);
            userId = kUserSitePrefix + nick;
        }
        const bool good = !reader.failed() && checkPassword(nick, pwType, secret);
        noteCall("login", std::map<std::string, std::string>{
                              {"loginId", nick}, {"pwType", std::to_string(pwType)},
                              {"result", good ? "0" : std::to_string(kLoginRefused)}});
        im::Record reply;
        if (!good) {
            reply.u32(kLoginRefused).u32(0).u32(0).str("").str("").str("wrong account or password")
                .str("").u32(0).str("").str("").str("").str("").str("").str("");
            connection->send(cmd, seq, 0, reply.bytes());
            return;
        }
        const std::string key = randomHex(4);
        std::string token;
        std::shared_ptr<Connection> previous;
        {
            // Other connections' threads read the nick when they push to this one.
            std::lock_guard lock(connection->writeMutex);
            connection->nick = nick;
            connection->uuid = uuid;
            connection->siteForm = userId != nick;
            connection->holdingPushes = true;
        }
        connection->loggedIn = true;
        {
            std::lock_guard lock(mutex_);
            token = issueTokenLocked(nick);
            auto it = online_.find(nick);
            if (it != online_.end() && it->second != connection) previous = it->second;
            online_[nick] = connection;
        }
        reply.u32(0).u32(0x7F000001).u32(static_cast<uint32_t>(base::Clock::now())).str(key)
            .str(token).str("").str("").u32(0).str("").str(version).str("").str("").str(userId)
            .str(nick);
        // The reply goes under the line's key, everything after it under the login's key.
        connection->answerWithKey(cmd, seq, reply.bytes(), key);
        if (previous) {
            // The same account on another device: the earlier one is forced off.
            previous->send(kImForcedDisconnect, 0, 2,
                           im::Record().u8(1).str("").str("").str(uuid).bytes());
            noteCall("forcedDisconnect", std::map<std::string, std::string>{{"loginId", nick}});
        }
        // The app fetches what waits as offline-message pages; other clients get it pushed.
        if (!connection->siteForm) pushWaiting(connection);
        return;
    }
    case kImLogoff: {
        noteCall("logoff", std::map<std::string, std::string>{{"loginId", connection->nick}});
        {
            std::lock_guard lock(mutex_);
            auto it = online_.find(connection->nick);
            if (it != online_.end() && it->second == connection) online_.erase(it);
        }
        connection->close();
        return;
    }
    case kImGetToken: {
        const uint8_t kind = reader.u8();
        const std::string code = reader.str();
        // A business token is plain text; the cloud history's (type 20) is a JSON object with
        // its key id and its life in seconds, which the cloud-history service checks.
        const std::string token = kind == 20 ? cloud_->issueServiceToken(connection->nick) : randomHex(16);
        connection->send(cmd, seq, 0,
                         im::Record().u32(connection->nick.empty() ? 1 : 0).u8(kind).str(token)
                             .str(code).bytes());
        return;
    }
    case kImOfflineMessages: {
        // "get" {"lastMsgTime": ms, "count": n}: a page of the waiting messages newer than the
        // time; "ackGet" {"lastMsgTime": ms}: those up to the time no longer wait.
        const std::string operation = reader.str();
        const auto params = base::parseJson(reader.str());
        auto number = [&](const char* key) -> int64_t {
            if (!params || !params->is_object() || !params->contains(key)) return 0;
            const auto& value = (*params)[key];
            if (value.is_number()) return value.get<int64_t>();
            return value.is_string() ? std::strtoll(value.get<std::string>().c_str(), nullptr, 10) : 0;
        };
        const int64_t last = number("lastMsgTime");
        const int64_t count = std::clamp<int64_t>(number("count"), 0, 50);
        base::Json page = base::Json::object();
        {
            std::lock_guard lock(mutex_);
            auto& list = waiting_[connection->nick];
            if (operation == "ackGet") {
                std::erase_if(list, [last](const auto& m) { return m->mark <= last; });
            } else {
                base::Json entries = base::Json::array();
                int64_t newest = last, left = 0;
                for (const auto& m : list) {
                    if (m->mark <= last) continue;
                    if (int64_t(entries.size()) >= count) {
                        ++left;
                        continue;
                    }
                    // A room entry names its room as it is; other entries their sender.
                    const std::string sender = m->entryType == 2 ? m->from : connection->idOf(m->from);
                    entries.push_back({{"loginId", base::base64Encode(base::Data(sender.begin(), sender.end()))},
                                       {"gmtSend", m->mark},
                                       {"msgType", m->entryType},
                                       {"msgId", m->id},
                                       {"data", base::base64Encode(base::Data(m->body.begin(), m->body.end()))},
                                       {"nickname", base::base64Encode(base::Data(m->from.begin(), m->from.end()))}});
                    newest = std::max(newest, m->mark);
                }
                page = {{"retcode", connection->nick.empty() ? 1 : 0},
                        {"lastTime", newest},
                        {"leftCount", left},
                        {"rsp_data", entries}};
            }
        }
        noteCall("offlineMessages", std::map<std::string, std::string>{
                                        {"operation", operation}, {"lastMsgTime", std::to_string(last)},
                                        {"count", std::to_string(count)}});
        connection->send(cmd, seq, 0,
                         im::Record().u32(connection->nick.empty() ? 1 : 0).str(operation)
                             .str(operation == "get" ? base::dumpJson(page) : "").bytes());
        return;
    }
    case kImSendMessage: {
        std::string to = reader.str();
        // A receiver in either site form is the account after its prefix.
        if (to.size() > 8 && (to.compare(0, 8, kUserSitePrefix) == 0 || to.compare(0, 8, kAppSitePrefix) == 0))
            to = to.substr(8);
        reader.u8();
        const uint8_t kind = reader.u8();
        const int64_t messageId = reader.i64();
        reader.str();
        const std::string body = reader.str();
        if (reader.failed() || connection->nick.empty()) {
            connection->send(cmd, seq, 0, im::Record().u32(1).bytes());
            return;
        }
        ++received_;
        noteCall("sendMessage", std::map<std::string, std::string>{
                                    {"from", connection->nick}, {"to", to},
                                    {"kind", std::to_string(kind)},
                                    {"messageId", std::to_string(messageId)}});
        connection->send(cmd, seq, 0, im::Record().u32(0).bytes());
        if (kind == 2) {
            // A receipt: the confirmed message or plug-in notice no longer waits.
            std::lock_guard lock(mutex_);
            std::erase_if(waiting_[connection->nick],
                          [messageId](const auto& m) { return m->id == messageId; });
            pluginWaiting_[connection->nick].erase(messageId);
            return;
        }
        Stored message{messageId, connection->nick, static_cast<uint32_t>(base::Clock::now()),
                       kind, body};
        deliver(to, message);
        bool toSeller;
        {
            std::lock_guard lock(mutex_);
            toSeller = sellers_.count(to) && !sellers_.count(connection->nick);
        }
        if (toSeller && kind == 0) {
            if (auto voice = voiceOf(body)) sellerAnswersVoice(to, connection->nick, voice->first);
            else sellerAnswers(to, connection->nick, textOf(body));
        }
        return;
    }
    default:
        if (handleContacts(connection, cmd, seq, in.plain)) return;
        if (handleRooms(connection, cmd, seq, in.plain)) return;
        if (handleTribe(connection, cmd, seq, in.plain)) return;
        noteCall("unsupported", std::map<std::string, std::string>{{"command", std::to_string(cmd)}});
        if (!(cmd & 0x00020000)) connection->send(cmd, seq, 0, im::Record().u32(kUnsupported).bytes());
        return;
    }
}

bool MessengerRoad::handleTribe(const std::shared_ptr<Connection>& connection, uint32_t cmd,
                                uint32_t seq, const std::string& body) {
    constexpr uint32_t kTribe = 0x01000101, kTribePush = 0x01020101;
    constexpr const char* kTid = kSampleGroupId;
    if (cmd != kTribe) return false;
    const std::string me = connection->nick;
    im::Reader reader(body);
    const std::string operation = reader.str();
    const auto params = base::parseJson(reader.str());
    const std::string clientData = reader.str();
    const bool readable = !reader.failed() && params && params->is_object() && !me.empty();
    base::Json data = base::Json::object();
    uint32_t result = readable ? 0 : 1;
    std::vector<std::shared_ptr<Connection>> others;
    base::Json pushed;  // the "tribeMsg" notice; its senders are named in each member's form
    // The cloud history is told outside this road's lock: its own lock is held while it asks
    // this road for passwords, so holding both in the other order could deadlock.
    std::optional<std::pair<int64_t, base::Json>> kept;  // the sent message's uuid and parts
    if (readable) cloud_->addTribeMember(kTid, me);
    if (readable) {
        std::lock_guard lock(mutex_);
        tribeMembers_.insert(me);
        // The group id comes as a number or as its decimal text.
        std::string tid = kTid;
        if (params->contains("tid")) {
            const auto& value = (*params)["tid"];
            tid = value.is_string() ? value.get<std::string>()
                  : value.is_number_integer() ? std::to_string(value.get<int64_t>()) : "";
        }
        if (operation == "getTribeList") {
            data["tribes"] = base::Json::array(
                {{{"tid", kTid}, {"name", "捡漏小分队"}, {"sign", "每日好价"},
                  {"recvFlag", 1}, {"icon", ""}}});
        } else if (tid != kTid) {
            result = 2;  // no such group
        } else if (operation == "getTribeInfo") {
            data = {{"tid", kTid}, {"icon", ""}, {"name", "捡漏小分队"},
                    {"bulletin", "看到好价就分享给大家吧。"}};
        } else if (operation == "getMembers") {
            base::Json list = base::Json::array();
            // Members in the form the asking login uses; the first by name is the group host.
            for (const auto& member : tribeMembers_)
                list.push_back({{"uid", connection->idOf(member)}, {"nick", member},
                                {"role", member == *tribeMembers_.begin() ? "host" : "member"}});
            data = {{"members", list}, {"clientData", clientData}};
        } else if (operation == "sendTribeMsg") {
            // What a member sends becomes the items the others are pushed: a text (type 0) one
            // chat item with a text segment; a file message (type 16) a chat item with the
            // picture's name and the picture's file item; chat items (type 1) as they come.
            const int64_t type = params->value("msgType", base::Json(0)).is_number_integer()
                                     ? (*params)["msgType"].get<int64_t>() : -1;
            const base::Json content = params->value("msgContent", base::Json(""));
            const base::Json uuid = params->value("uuid", base::Json(0));
            const int64_t now = static_cast<int64_t>(base::Clock::now());
            auto item = [&](int64_t itemType, base::Json itemContent) {
                return base::Json{{"msgType", itemType}, {"msgContent", std::move(itemContent)},
                                  {"fromId", me}, {"uuid", uuid}, {"msgSendTime", now}};
            };
            base::Json items = base::Json::array();
            if (type == 0 && content.is_string() && !content.get<std::string>().empty()) {
                items.push_back(item(1, base::Json::array({base::Json::array({"T", content})})));
            } else if (type == 16 && content.is_string()) {
                const auto file = base::parseJson(content.get<std::string>());
                auto text = [&](const char* key) {
                    return file->contains(key) && (*file)[key].is_string() ? (*file)[key].get<std::string>()
                                                                          : std::string();
                };
                if (file && file->is_object() && !text("ssession").empty() && !text("ftsip").empty()) {
                    const std::string name = text("filehash") + text("fileextend");
                    items.push_back(item(1, base::Json::array({base::Json::array({"P", name})})));
                    items.push_back(item(16, *file));
                }
            } else if (type == 1 && content.is_array() && !content.empty()) {
                items.push_back(item(1, content));
            }
            if (items.empty()) {
                result = 4;  // nothing that can be sent
            } else {
                kept.emplace(idValue(uuid), items[0]["msgContent"]);
                pushed = {{"tid", kTid}, {"ackId", std::to_string(nextAck_++)}, {"isOffline", 0}, {"messages", items}};
                for (const auto& member : tribeMembers_)
                    if (member != me)
                        if (auto it = online_.find(member); it != online_.end()) others.push_back(it->second);
                data = {{"clientData", clientData}, {"tribes", base::Json::array({{{"tid", kTid}}})}};
            }
        } else if (operation != "tribeAck" && operation != "onInviteTribe") {
            result = 3;  // an operation this group does not know
        }
    }
    if (kept) cloud_->keepTribeMessage(kTid, me, kept->first, kept->second);
    noteCall("tribe", std::map<std::string, std::string>{{"loginId", me}, {"operation", operation}});
    connection->send(cmd, seq, 0,
                     im::Record().u32(result).str(operation).str(base::dumpJson(data)).str(clientData)
                         .bytes());
    for (const auto& other : others) {
        base::Json notice = pushed;
        for (auto& item : notice["messages"]) item["fromId"] = other->idOf(me);
        other->send(kTribePush, 0, 2, im::Record().str("tribeMsg").str(base::dumpJson(notice)).bytes());
    }
    return true;
}

struct MessengerRoad::Room {
    std::string name;
    std::map<std::string, std::string> members;  // id -> nickname
    int64_t memberFlag = 1;
    struct Message {
        std::string from;
        std::string body;
        int64_t time;
        int64_t flag;
    };
    std::vector<Message> messages;
    int64_t messageFlag = 0;

    im::Record info(int64_t sinceMessages, int64_t sinceMembers) const {
        std::vector<im::Record> people, said;
        if (sinceMembers < memberFlag)
            for (const auto& [id, nick] : members) people.push_back(im::Record().str(id).str(nick));
        for (const auto& m : messages)
            if (m.flag > sinceMessages)
                said.push_back(im::Record().str(m.from).u8(0).str(m.body).i64(m.time));
        return im::Record().str(name).str("").i64(memberFlag).records(people).i64(0).records(said)
            .i64(messageFlag);
    }
};

bool MessengerRoad::handleRooms(const std::shared_ptr<Connection>& connection, uint32_t cmd,
                                uint32_t seq, const std::string& body) {
    constexpr uint32_t kCreate = 0x0D000001, kExit = 0x0D000003, kGetInfo = 0x0D000004,
                       kSend = 0x0D000005, kInvite = 0x0D000007;
    constexpr uint32_t kCreatedPush = 0x0D020001, kMessagePushRoom = 0x0D020005,
                       kMemberPush = 0x0D020101;
    if (cmd != kCreate && cmd != kExit && cmd != kGetInfo && cmd != kSend && cmd != kInvite)
        return false;
    const std::string me = connection->nick;
    im::Reader reader(body);
    auto members = [](im::Reader& r) {
        std::map<std::string, std::string> found;
        for (const auto& record : r.records()) {
            im::Reader person(record);
            const std::string id = person.str();
            const std::string nick = person.str();
            if (!person.failed() && !id.empty()) found[id] = nick;
        }
        return found;
    };
    // Pushes go out after the reply, to the other members online.
    std::vector<std::pair<std::shared_ptr<Connection>, std::pair<uint32_t, std::string>>> pushes;
    // Members away are told by an offline entry of type 2 naming the room, kept before the reply.
    std::vector<std::pair<std::string, std::string>> away;  // (member, room id)
    auto pushToOthers = [&](const Room& room, uint32_t push, const std::string& bytes, const std::string& roomId) {
        for (const auto& [id, nick] : room.members) {
            if (id == me) continue;
            if (auto it = online_.find(id); it != online_.end())
                pushes.push_back({it->second, {push, bytes}});
            else
                away.push_back({id, roomId});
        }
    };
    std::string reply;
    {
        std::lock_guard lock(mutex_);
        if (me.empty()) {
            reply = im::Record().u8(1).str("").bytes();
        } else if (cmd == kCreate) {
            const std::string name = reader.str();
            auto room = std::make_shared<Room>();
            room->name = name;
            room->members = members(reader);
            room->members[me] = me;
            const std::string id = "room-" + std::to_string(nextRoom_++);
            rooms_[id] = room;
            reply = im::Record().u8(0).str(id).record(room->info(0, 0)).str("").bytes();
            pushToOthers(*room, kCreatedPush,
                         im::Record().str(id).str("").record(room->info(0, 0)).bytes(), id);
        } else {
            const std::string id = reader.str();
            auto it = rooms_.find(id);
            Room* room = it == rooms_.end() ? nullptr : it->second.get();
            const bool member = room && room->members.count(me);
            if (!member) {
                reply = cmd == kInvite ? im::Record().u8(1).str(id).records({}).i64(0).str("no such room").bytes()
                        : cmd == kGetInfo ? im::Record().u8(1).str(id).record(Room().info(0, 0)).bytes()
                                          : im::Record().u8(1).str("").bytes();
            } else if (cmd == kGetInfo) {
                const int64_t messageFlag = reader.i64();
                const int64_t memberFlag = reader.i64();
                reply = im::Record().u8(0).str(id).record(room->info(messageFlag, memberFlag)).bytes();
            } else if (cmd == kSend) {
                reader.u8();
                const std::string said = reader.str();
                room->messages.push_back({me, said, static_cast<int64_t>(base::Clock::now()),
                                          ++room->messageFlag});
                reply = im::Record().u8(0).str("").bytes();
                pushToOthers(*room, kMessagePushRoom, im::Record().str(id).str("").u8(0).bytes(), id);
            } else if (cmd == kExit) {
                room->members.erase(me);
                ++room->memberFlag;
                reply = im::Record().u8(0).str("").bytes();
                pushToOthers(*room, kMemberPush,
                             im::Record().str(id).str(me).str(me).str(me).u8(1)
                                 .i64(room->memberFlag).str("").bytes(), id);
            } else {  // kInvite
                const auto invited = members(reader);
                ++room->memberFlag;
                std::vector<im::Record> people;
                for (const auto& [who, nick] : invited) {
                    room->members[who] = nick;
                    people.push_back(im::Record().str(who).str(nick));
                    pushToOthers(*room, kMemberPush,
                                 im::Record().str(id).str(who).str(nick).str(me).u8(0)
                                     .i64(room->memberFlag).str("").bytes(), id);
                }
                reply = im::Record().u8(0).str(id).records(people).i64(room->memberFlag).str("").bytes();
            }
        }
    }
    noteCall("room", std::map<std::string, std::string>{{"loginId", me}, {"command", std::to_string(cmd)}});
    for (const auto& [member, roomId] : away) {
        // Members are named in either site form; their waiting entries are kept by account.
        std::string account = member;
        if (account.size() > 8 && (account.compare(0, 8, kUserSitePrefix) == 0 || account.compare(0, 8, kAppSitePrefix) == 0))
            account = account.substr(8);
        waitOffline(account, 2, roomId, "");
    }
    connection->send(cmd, seq, 0, reply);
    for (auto& [target, push] : pushes) target->send(push.first, 0, 2, push.second);
    return true;
}

bool MessengerRoad::isAccount(const std::string& nick) {
    {
        std::lock_guard lock(mutex_);
        if (passwords_.count(nick) || sellers_.count(nick)) return true;
    }
    const std::string users = base::appendPath(base::deletingLastPathComponent(folder_),
                                               "gateway/users.json");
    if (auto document = readJsonFile(users)) {
        const base::Json& list = document->contains("users") ? (*document)["users"] : *document;
        if (list.is_array())
            for (const auto& user : list)
                if (user.value("nick", "") == nick) return true;
    }
    return false;
}

std::vector<std::string> MessengerRoad::accountNicks() {
    std::set<std::string> nicks;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [nick, password] : passwords_) nicks.insert(nick);
        for (const auto& [nick, password] : sellers_) nicks.insert(nick);
    }
    const std::string users = base::appendPath(base::deletingLastPathComponent(folder_),
                                               "gateway/users.json");
    if (auto document = readJsonFile(users)) {
        const base::Json& list = document->contains("users") ? (*document)["users"] : *document;
        if (list.is_array())
            for (const auto& user : list)
                if (user.is_object() && user.contains("nick") && user["nick"].is_string())
                    nicks.insert(user["nick"].get<std::string>());
    }
    return {nicks.begin(), nicks.end()};
}

bool MessengerRoad::isSeller(const std::string& nick) {
    std::lock_guard lock(mutex_);
    return sellers_.count(nick) != 0;
}

std::string MessengerRoad::accountOf(const Connection& connection) { return connection.nick; }

std::string MessengerRoad::idFor(const Connection& connection, const std::string& nick) {
    return connection.idOf(nick);
}

bool MessengerRoad::usesSiteForm(const Connection& connection) { return connection.siteForm; }

void MessengerRoad::sendTo(Connection& connection, uint32_t cmd, uint32_t seq, uint8_t type,
                           const std::string& plain) {
    connection.send(cmd, seq, type, plain);
}

void MessengerRoad::waitOffline(const std::string& to, uint8_t entryType, const std::string& from,
                                const std::string& data) {
    auto stored = std::make_shared<Stored>();
    stored->from = from;
    stored->time = static_cast<uint32_t>(base::Clock::now());
    stored->body = data;
    stored->entryType = entryType;
    std::lock_guard lock(mutex_);
    stored->id = 2'000'000'000 + messageNumbers_.next();
    stored->mark = lastMark_ = std::max<int64_t>(int64_t(stored->time) * 1000, lastMark_ + 1);
    waiting_[to].push_back(stored);
}

void MessengerRoad::deliver(const std::string& to, const Stored& message) {
    if (message.kind == 0 && message.entryType == 0) cloud_->keepChat(message.from, to, message.id, historyPartsOf(message.body));
    std::shared_ptr<Connection> target;
    AwayNotifier away;
    auto stored = std::make_shared<Stored>(message);
    {
        std::lock_guard lock(mutex_);
        stored->mark = lastMark_ = std::max<int64_t>(int64_t(message.time) * 1000, lastMark_ + 1);
        if (message.kind == 0) waiting_[to].push_back(stored);
        if (auto it = online_.find(to); it != online_.end()) target = it->second;
        else if (message.kind == 0 && message.entryType == 0) away = awayNotifier_;
    }
    if (away) away(to, message.from, textOf(message.body, true));
    if (target)
        target->send(kImMessagePush, 0, 2,
                     im::Record().str(target->idOf(message.from)).u32(message.time).u8(message.kind)
                         .i64(message.id).str(message.body).str(message.from).bytes());
}

void MessengerRoad::refuseRequest(Connection& connection, uint32_t cmd, uint32_t seq, uint32_t code) {
    if (cmd == kImHealthCheck || cmd == kImLogoff) return;  // notifications: nothing to answer
    const std::string reason = code == kServerError ? "server error" : "bad request";
    im::Record reply;
    if (cmd == kImCheckVersion) {
        reply.u32(code).str(reason).str("");
    } else if (cmd == kImLogin) {
        // A whole login reply, so that the client reads the code.
        reply.u32(code).u32(0).u32(0).str("").str("").str(reason).str("").u32(0).str("")
            .str("").str("").str("").str("").str("");
    } else if ((cmd >> 24) == 0x0D) {
        reply.u8(uint8_t(code));  // room replies carry their result as a byte
    } else {
        reply.u32(code);
    }
    connection.send(cmd, seq, 0, reply.bytes());
}

bool MessengerRoad::pushTo(const std::string& nick, uint32_t cmd,
                           const std::function<std::string(const Connection&)>& body) {
    std::shared_ptr<Connection> target;
    {
        std::lock_guard lock(mutex_);
        if (auto it = online_.find(nick); it != online_.end()) target = it->second;
    }
    if (!target) return false;
    target->send(cmd, 0, 2, body(*target));
    return true;
}

void MessengerRoad::setAwayNotifier(AwayNotifier notifier) {
    std::lock_guard lock(mutex_);
    awayNotifier_ = std::move(notifier);
}

bool MessengerRoad::sellerSays(const std::string& seller, const std::string& shopper, const std::string& text) {
    if (!isSeller(seller) || isSeller(shopper) || !isAccount(shopper)) return false;
    noteCall("sellerSays", std::map<std::string, std::string>{{"from", seller}, {"to", shopper}});
    sellerDelivers(seller, shopper, textBody(text));
    return true;
}

void MessengerRoad::sellerDelivers(const std::string& seller, const std::string& shopper, const std::string& body) {
    int64_t id;
    {
        std::lock_guard lock(mutex_);
        id = 1'000'000'000 + messageNumbers_.next();
    }
    deliver(shopper, Stored{id, seller, static_cast<uint32_t>(base::Clock::now()), 0, body});
}

void MessengerRoad::greetOncePerDay(const std::string& seller, const std::string& shopper) {
    {
        std::lock_guard lock(mutex_);
        if (!sellerMemory_.greets(seller, shopper, today())) return;
    }
    noteCall("sellerGreets", std::map<std::string, std::string>{{"from", seller}, {"to", shopper}});
    // The seller greets by the name the shopper knows it by everywhere: its nick.
    const CatalogueShop* shop = Catalogue::shared().shopByNick(seller);
    sellerDelivers(seller, shopper, textBody("您好，欢迎光临" + (shop ? shop->nick : seller) + "！有什么可以帮您的吗？"));
}

void MessengerRoad::pushWaiting(const std::shared_ptr<Connection>& connection) {
    std::vector<std::shared_ptr<Stored>> list;
    {
        std::lock_guard lock(mutex_);
        list = waiting_[connection->nick];
    }
    for (const auto& m : list)
        if (m->entryType == 0)
            connection->send(kImMessagePush, 0, 2,
                             im::Record().str(connection->idOf(m->from)).u32(m->time).u8(m->kind)
                                 .i64(m->id).str(m->body).str(m->from).bytes());
}

void MessengerRoad::sellerAnswers(const std::string& seller, const std::string& shopper,
                                  const std::string& text) {
    const Catalogue& catalogue = Catalogue::shared();
    const CatalogueShop* shop = catalogue.shopByNick(seller);
    auto say = [&](const std::string& words) { sellerDelivers(seller, shopper, textBody(words)); };
    greetOncePerDay(seller, shopper);
    // A link to one of the shop's item pages asks about that item, as a question of price does.
    const std::string lowered = base::asciiLowercase(text);
    bool link = false;
    std::optional<int64_t> linkedId;
    for (size_t at = lowered.find(kChatItemLink); at != std::string::npos && !link; at = lowered.find(kChatItemLink, at + 1)) {
        const size_t start = at + std::strlen(kChatItemLink);
        const size_t end = chatDigitsEnd(text, start);
        if (end == start) continue;
        link = true;
        linkedId = chatItemId(text, start, end);
    }
    const bool price = link || mentionsAnyOf(lowered, kChatPriceWords);
    const bool stock = mentionsAnyOf(lowered, kChatStockWords);
    if (!shop || (!price && !stock)) return;
    // The item the shopper names by its link or its id, else the one the shopper last named in
    // this conversation; a number that cannot be an id names nothing.
    auto ofShop = [&](std::optional<int64_t> id) -> const CatalogueItem* {
        const CatalogueItem* named = id ? catalogue.item(*id) : nullptr;
        return named && named->shopId == shop->id ? named : nullptr;
    };
    const CatalogueItem* item = nullptr;
    if (link) {
        item = ofShop(linkedId);
    } else {
        for (size_t at = 0; at < text.size() && !item;) {
            const size_t end = chatDigitsEnd(text, at);
            if (end - at >= 3) item = ofShop(chatItemId(text, at, end));
            at = end == at ? at + 1 : end;
        }
    }
    {
        std::lock_guard lock(mutex_);
        if (item)
            sellerMemory_.nameItem(seller, shopper, item->id);
        else if (auto last = sellerMemory_.item(seller, shopper))
            item = ofShop(*last);
    }
    // Nothing in the conversation says which item is meant: the seller asks, as a shop's staff
    // would, rather than guess.
    if (!item) {
        say("您问的是哪件宝贝呢？发个链接给我吧");
        return;
    }
    // The seller quotes what the item's page shows this shopper: the price of the city of the
    // shopper's default address (or the one the page is located in when the item is not sold
    // there) for a logged-in shopper, and the stock left for that city.
    const std::string dataFolder = base::deletingLastPathComponent(folder_);
    const ListViewer viewer = search_apis::listViewer(shopper, dataFolder);
    std::string answer = item->title + "（" + std::to_string(item->id) + "）：";
    if (price) answer += "价格" + viewer.listed(*item) + "元";
    if (price && stock) answer += "，";
    if (stock) {
        const int left = TradeStore::shared(base::appendPath(dataFolder, "gateway"))
                             ->wholeStockLeftInCity(*item, item->pricedCity(viewer.city));
        answer += left > 0 ? "现货" + std::to_string(left) + "件" : "已经卖完了";
    }
    say(answer + "。");
}

void MessengerRoad::sellerAnswersVoice(const std::string& seller, const std::string& shopper,
                                       const std::string& address) {
    // The answer is kept beside the shopper's own voice file on the messenger's file service,
    // so it is served from the address the shopper's came from.
    const auto files = address.find("/pnweb/files/");
    if (files == std::string::npos) return;
    static const std::string answer = sellerVoiceFile();
    if (answer.empty()) return;
    const std::string name = base::md5Hex(answer) + ".amr";
    const std::string folder = base::appendPath(base::appendPath(base::deletingLastPathComponent(folder_), "messenger-web"), "uploads");
    base::createDirectories(folder);
    const std::string path = base::appendPath(folder, name);
    if (!base::fileExists(path) && !base::writeFileAtomically(path, base::Data(answer.begin(), answer.end()))) return;
    // A chat the voice message opens is greeted before it is answered, as a text one is.
    greetOncePerDay(seller, shopper);
    noteCall("sellerVoiceAnswer", std::map<std::string, std::string>{{"from", seller}, {"to", shopper}});
    sellerDelivers(seller, shopper,
                   voiceBody(address.substr(0, files) + "/pnweb/files/" + name, static_cast<uint32_t>(answer.size()), 2));
}

}  // namespace sandbox
