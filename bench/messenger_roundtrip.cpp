// Messenger round trips on the loopback: the transport against the same frames on a plain
// socket.
//
// What it compares: 10,000 short chat messages (send-message requests, 0x01000021) sent to the
// sandbox's messenger server and acknowledged by it, per iteration,
//   - through the transport (IosNet::asyncCall with a callback: sequence ids, the pending
//     table, the body cipher, the socket layer's event thread, the dispatcher and reply
//     threads included), and
//   - on a plain socket logged in the same way: the same request bodies enciphered under the
//     same kind of session key and framed, written by one thread while the caller reads and
//     deciphers the 10,000 replies.
// Both run in the same process against the same server; every iteration checks that each
// message was acknowledged exactly once. Read the ratio Transport/PlainSocket; the goal is
// at most 1.5.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "SDK/Messenger/IMNetServices.h"
#include "SDK/Messenger/IosNet.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/MessengerRoad.h"
#include "sandbox/MessengerWire.h"

namespace {

constexpr int kMessages = 10000;
constexpr uint32_t kSend = 0x01000021;

struct Server {
    Server()
        : sandbox(sandbox::Options{
              .dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}) {
        if (sandbox.start()) {
            road = dynamic_cast<sandbox::MessengerRoad*>(sandbox.road("messenger"));
            road->addAccount("bench-a", "bench-a-password");
            road->addAccount("bench-b", "bench-b-password");
        }
    }
    sandbox::MarketplaceSandbox sandbox;
    sandbox::MessengerRoad* road = nullptr;
};

Server& server() {
    static Server running;
    return running;
}

// The request bodies of one iteration: short text messages to an account that is offline.
std::vector<std::string> requests(int64_t firstId) {
    std::vector<std::string> bodies;
    bodies.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
        sandbox::im::Record item;
        item.u8(0).str("message " + std::to_string(i)).str("").u32(0).u32(0);
        const std::string body = sandbox::im::Record().records({item}).bytes();
        bodies.push_back(sandbox::im::Record()
                             .str("bench-sink")
                             .u8(1)
                             .u8(0)
                             .i64(firstId + i)
                             .str("")
                             .str(body)
                             .u32(8)
                             .bytes());
    }
    return bodies;
}

class Counter final : public messenger::IMNetAsyncCallbackBaseService,
                      public messenger::IMNetAsyncNotifyBaseService {
public:
    void ResponseSuccess(unsigned, const std::string&, const std::string&) override { add(true); }
    void ResponseFail(unsigned, const std::string&, int) override { add(false); }
    void Notify(unsigned, const std::string&) override {}
    void LoginSuccess(const std::string&, const std::string&, const std::string&,
                      const std::vector<std::string>&, const std::string&, long,
                      const std::string&, const std::string&, const std::string&) override {
        std::lock_guard lock(mutex);
        loggedIn = true;
        condition.notify_all();
    }
    void LoginFail(const std::string&, int, const std::string&, const std::string&,
                   const std::string&, const std::string&, const std::string&,
                   const std::string&) override {}
    void ReconnLoginSuccess() override {}
    void Logining() override {}

    void add(bool ok) {
        std::lock_guard lock(mutex);
        (ok ? successes : failures)++;
        if (successes + failures == target) condition.notify_all();
    }
    std::mutex mutex;
    std::condition_variable condition;
    int successes = 0, failures = 0, target = 0;
    bool loggedIn = false;
};

void Transport(benchmark::State& state) {
    Server& s = server();
    if (!s.road) return state.SkipWithError("sandbox did not start");
    Counter counter;
    messenger::IosNet net;
    net.setAllotSrv("127.0.0.1:" + std::to_string(s.road->allotPort()));
    net.setIMNetAsyncNotifyService(&counter);
    net.initNet(1);
    net.startLoginWithLoginId("bench-a", "bench-a-password", 1, {}, "", "", "bench-device-a");
    {
        std::unique_lock lock(counter.mutex);
        if (!counter.condition.wait_for(lock, std::chrono::seconds(20), [&] { return counter.loggedIn; }))
            return state.SkipWithError("login failed");
    }
    int64_t id = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const auto bodies = requests(id);
        id += kMessages;
        const uint64_t before = s.road->messagesReceived();
        {
            std::lock_guard lock(counter.mutex);
            counter.successes = counter.failures = 0;
            counter.target = kMessages;
        }
        state.ResumeTiming();
        std::set<uint32_t> ids;
        for (const auto& body : bodies) ids.insert(net.asyncCall(kSend, body, counter, 30));
        std::unique_lock lock(counter.mutex);
        counter.condition.wait_for(lock, std::chrono::seconds(60),
                                   [&] { return counter.successes + counter.failures == kMessages; });
        if (counter.successes != kMessages || ids.size() != size_t(kMessages) ||
            s.road->messagesReceived() - before != uint64_t(kMessages)) {
            state.SkipWithError("a message was lost or doubled");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    net.logout(0);
    net.stop();
}

// A plain-socket client: reads one whole frame, deciphering and inflating its body.
struct Plain {
    int fd = -1;
    std::string buffer, key;

    std::optional<sandbox::im::Frame> read() {
        char chunk[65536];
        for (;;) {
            bool broken = false;
            if (auto frame = sandbox::im::takeFrame(buffer, broken)) {
                if (frame->encrypted) frame->body = sandbox::im::desEcb(false, key, frame->body);
                if (frame->compressed) frame->body = sandbox::im::inflateBody(frame->body).value_or("");
                return frame;
            }
            if (broken) return std::nullopt;
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer.append(chunk, size_t(n));
        }
    }
    std::string frame(uint32_t cmd, uint32_t seq, const std::string& body) {
        sandbox::im::Frame f;
        f.cmd = cmd;
        f.seq = seq;
        f.userId = "bench-b";
        f.checksum = sandbox::im::byteSum(body);
        f.body = body;
        if (!key.empty()) {
            f.body = sandbox::im::desEcb(true, key, body);
            f.encrypted = true;
        }
        return sandbox::im::writeFrame(f);
    }
    bool send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += size_t(n);
        }
        return true;
    }
    bool login(int port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
        send(frame(0x01000002, 1, sandbox::im::Record().str("1.0").bytes()));
        auto check = read();
        if (!check) return false;
        sandbox::im::Reader version(check->body);
        version.u32();
        version.str();
        key = version.str();
        send(frame(0x01000003, 2,
                   sandbox::im::Record().u8(1).str("bench-b-password").str("1.0").u32(0).str("")
                       .str("bench-device-b").u8(0).str("").dbl(0).dbl(0).str("").u32(0).bytes()));
        auto reply = read();
        if (!reply) return false;
        sandbox::im::Reader login(reply->body);
        if (login.u32() != 0) return false;
        login.u32();
        login.u32();
        key = login.str();
        return true;
    }
};

void PlainSocket(benchmark::State& state) {
    Server& s = server();
    if (!s.road) return state.SkipWithError("sandbox did not start");
    Plain plain;
    if (!plain.login(s.road->messengerPort())) return state.SkipWithError("login failed");
    uint32_t seq = 10;
    int64_t id = 1'000'000'000;
    for (auto _ : state) {
        state.PauseTiming();
        const auto bodies = requests(id);
        id += kMessages;
        const uint64_t before = s.road->messagesReceived();
        state.ResumeTiming();
        const uint32_t first = seq;
        std::thread writer([&] {
            for (const auto& body : bodies) plain.send(plain.frame(kSend, seq++, body));
        });
        std::set<uint32_t> acknowledged;
        for (int i = 0; i < kMessages; ++i) {
            auto reply = plain.read();
            if (!reply) break;
            acknowledged.insert(reply->seq);
        }
        writer.join();
        if (acknowledged.size() != size_t(kMessages) || *acknowledged.begin() != first ||
            s.road->messagesReceived() - before != uint64_t(kMessages)) {
            state.SkipWithError("a message was lost or doubled");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    ::close(plain.fd);
}

BENCHMARK(Transport)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PlainSocket)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    base::RunLoop::main();
    bench::TemporarySandbox sandbox;
    bench::RatioReporter reporter("Transport", "PlainSocket", "transport / plain socket", 1.5);
    return bench::runBenchmarks(argc, argv, &reporter);
}
