// Thousands of chat messages through the transport to the sandbox's messenger server: each is
// acknowledged once at its sender and taken once by the server, in the order it was sent,
// however the caller, the socket layer's event thread and the server's threads interleave.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "MessengerSandbox.h"
#include "SDK/Messenger/Commands.h"

using namespace messenger;
using test::MessengerSandboxTest;

namespace {

// The replies the senders' callback receives, counted by message id.
class Tally final : public IMNetAsyncCallbackBaseService {
public:
    explicit Tally(test::Events& events) : events_(events) {}
    void ResponseSuccess(unsigned, const std::string& request, const std::string&) override {
        add(request, 0);
    }
    void ResponseFail(unsigned, const std::string& request, int code) override { add(request, code); }

    size_t replies() {
        std::lock_guard lock(mutex_);
        return replies_;
    }
    std::map<int64_t, int> acknowledged() {
        std::lock_guard lock(mutex_);
        return acknowledged_;
    }
    std::vector<std::pair<int64_t, int>> failures() {
        std::lock_guard lock(mutex_);
        return failures_;
    }

private:
    void add(const std::string& request, int code) {
        CImReqSendimmessage sent;
        const int64_t id = sent.UnpackData(request) == 0 ? sent.messageId : -1;
        {
            std::lock_guard lock(mutex_);
            ++replies_;
            if (code == 0)
                ++acknowledged_[id];
            else
                failures_.push_back({id, code});
        }
        events_.changed();
    }
    test::Events& events_;
    std::mutex mutex_;
    size_t replies_ = 0;
    std::map<int64_t, int> acknowledged_;
    std::vector<std::pair<int64_t, int>> failures_;
};

}  // namespace

TEST_F(MessengerSandboxTest, ThousandsOfMessagesAreEachAcknowledgedOnceAndTakenOnceInOrder) {
    road_->addAccount("carol", "carol-password");
    auto a = makeNet(alice_);
    auto c = makeNet(second_);
    // A keep-alive answered late on a loaded machine must not drop a line here: the transport
    // would then rightly send what was in flight again, and the server would take it twice.
    for (auto* net : {a.get(), c.get()}) {
        net->timing.healthInterval = 600;
        net->timing.silenceLimit = 600;
    }
    login(*a, "alice", "alice-password");
    login(*c, "carol", "carol-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1 && second_.successCount() == 1; }));

    // Rounds of messages from both senders to bob, who is away, each round answered before the
    // next: a round's last message is posted while the event thread may just have found its
    // buffer empty, and nothing that follows would carry it out.
    constexpr int kRounds = 50, kPerRound = 40;
    constexpr int64_t kCarolIds = 1'000'000;
    Tally tally(events_);
    std::vector<int64_t> fromAlice, fromCarol;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kPerRound; ++i) {
            fromAlice.push_back(round * kPerRound + i + 1);
            fromCarol.push_back(kCarolIds + fromAlice.back());
            a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("bob", "a", fromAlice.back()), tally, 100);
            c->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("bob", "c", fromCarol.back()), tally, 100);
        }
        const size_t expected = fromAlice.size() + fromCarol.size();
        ASSERT_TRUE(events_.waitFor([&] { return tally.replies() >= expected; }, 60))
            << "round " << round << ": " << tally.replies() << " of " << expected << " answered; bytes left unsent: "
            << (a->socketLayer().GetConn() && a->socketLayer().GetConn()->hasUnsent()) << " (alice), "
            << (c->socketLayer().GetConn() && c->socketLayer().GetConn()->hasUnsent()) << " (carol)";
    }

    // At the senders: every message acknowledged, once.
    EXPECT_TRUE(tally.failures().empty()) << "first failure: message " << tally.failures()[0].first << ", code "
                                          << tally.failures()[0].second;
    const auto acknowledged = tally.acknowledged();
    EXPECT_EQ(acknowledged.size(), fromAlice.size() + fromCarol.size());
    EXPECT_TRUE(std::all_of(acknowledged.begin(), acknowledged.end(), [](const auto& entry) { return entry.second == 1; }));
    EXPECT_EQ(tally.replies(), fromAlice.size() + fromCarol.size());
    EXPECT_EQ(a->pendingCount(), 0u);
    EXPECT_EQ(c->pendingCount(), 0u);

    // At the server: every message taken once, each sender's in the order it sent them. (The
    // server answers before it keeps the message for bob.)
    EXPECT_EQ(road_->messagesReceived(), fromAlice.size() + fromCarol.size());
    ASSERT_TRUE(events_.waitFor([&] { return road_->waitingFor("bob") >= fromAlice.size() + fromCarol.size(); }));
    std::vector<int64_t> tookFromAlice, tookFromCarol;
    for (int64_t id : road_->waitingIds("bob")) (id < kCarolIds ? tookFromAlice : tookFromCarol).push_back(id);
    EXPECT_EQ(tookFromAlice, fromAlice);
    EXPECT_EQ(tookFromCarol, fromCarol);
}
