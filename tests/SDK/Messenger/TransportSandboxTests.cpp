// The transport end to end against the sandbox's messenger server over loopback TCP.
#include <gtest/gtest.h>
#include <httplib.h>

#include "MessengerSandbox.h"
#include "SDK/Messenger/Commands.h"
#include "SDK/Messenger/ContactPackets.h"
#include "SDK/Messenger/GroupPackets.h"
#include "base/Json.h"
#include "net/Reachability.h"
#include "SDK/Messenger/RoomPackets.h"
#include "SDK/Messenger/SessionPackets.h"
#include "sandbox/Catalogue.h"
#include "sandbox/MessengerWire.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>

using namespace messenger;
using test::MessengerSandboxTest;

namespace {

// The shop's last item in the catalogue: not its first, which a seller guessing would name.
const sandbox::CatalogueItem* lastItemOf(const sandbox::CatalogueShop& shop) {
    const sandbox::CatalogueItem* item = nullptr;
    for (const auto& candidate : sandbox::Catalogue::shared().items)
        if (candidate.shopId == shop.id) item = &candidate;
    return item;
}

// A voice message of three seconds to `to`, its file on the messenger's file service at `base`.
std::string voiceMessageBody(const std::string& to, const std::string& base, int64_t id) {
    using namespace messenger;
    CImReqSendimmessage voice;
    voice.receiverId = to;
    voice.chatFlag = 1;
    voice.messageId = id;
    voice.appIdType = 8;
    SMsgItem spoken;
    spoken.type = 2;
    spoken.content = base + "/pnweb/files/0123456789abcdef0123456789abcdef.amr";
    spoken.fileSize = 600;
    spoken.duration = 3;
    voice.body = packNested(SMessageBody(VECTOR<SMsgItem>(std::vector<SMsgItem>{spoken})));
    std::string request;
    voice.PackData(request);
    return request;
}

// The items of a pushed message; none when it does not read.
std::vector<messenger::SMsgItem> pushedItems(const std::string& bytes) {
    using namespace messenger;
    CImNtfImmessage push;
    SMessageBody body;
    if (push.UnpackData(bytes) != 0 || unpackNested(push.body, body) != 0) return {};
    return body.items.get();
}

// The price the item's page shows the sandbox's shoppers here: logged in, without an address
// of their own, so located in the catalogue's first city.
std::string pagePrice(const sandbox::CatalogueItem& item) {
    return "价格" + sandbox::yuanText(item.listedPriceCents(sandbox::kCatalogueFirstCity, true)) + "元";
}

}  // namespace

TEST_F(MessengerSandboxTest, LogsInSendsAndReceivesEncipheredUnderTheLoginKey) {
    auto a = makeNet(alice_);
    auto b = makeNet(bob_);
    login(*a, "alice", "alice-password");
    login(*b, "bob", "bob-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1 && bob_.successCount() == 1; }));
    // (The recorder no longer changes: the login is over.)
    EXPECT_EQ(alice_.lastLoginId, "alice");
    EXPECT_EQ(alice_.lastUserId, "alice");
    EXPECT_FALSE(alice_.lastToken.empty());
    EXPECT_GT(alice_.lastServerTime, 0);
    // The allot answer named the messenger server; it is the one logged in to.
    EXPECT_EQ(alice_.lastServers,
              std::vector<std::string>{"127.0.0.1:" + std::to_string(road_->messengerPort())});
    EXPECT_TRUE(a->isLogined());
    EXPECT_FALSE(a->sessionKeyForTesting().empty());
    EXPECT_EQ(a->getToken(), alice_.lastToken);

    // A long message travels compressed and enciphered and arrives whole.
    const std::string text = "hello bob " + std::string(400, 'x');
    a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("bob", text, 42), calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 1 && !bob_.pushList().empty(); }));
    EXPECT_EQ(calls_.list()[0].code, 0);
    const auto push = bob_.pushList()[0];
    ASSERT_EQ(push.cmd, IM_NTF_IMMESSAGE);
    const auto message = test::readMessagePush(push.body);
    EXPECT_EQ(message.sender, "alice");
    EXPECT_EQ(message.id, 42);
    EXPECT_EQ(message.text, text);
    EXPECT_EQ(a->pendingCount(), 0u);
}

TEST_F(MessengerSandboxTest, SellerGreetsOncePerDayAndAnswersPriceFromTheCatalogue) {
    const auto& catalogue = sandbox::Catalogue::shared();
    const auto& shop = catalogue.shops.front();
    const sandbox::CatalogueItem* item = nullptr;
    for (const auto& candidate : catalogue.items)
        if (candidate.shopId == shop.id) {
            item = &candidate;
            break;
        }
    ASSERT_NE(item, nullptr);
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    a->asyncCall(IM_REQ_SENDIMMESSAGE,
                 test::sendMessageBody(shop.nick, "what is the price of " + std::to_string(item->id) + "?", 1),
                 calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return alice_.pushList().size() == 2; }));
    const auto greeting = test::readMessagePush(alice_.pushList()[0].body);
    const auto answer = test::readMessagePush(alice_.pushList()[1].body);
    EXPECT_EQ(greeting.sender, shop.nick);
    EXPECT_NE(greeting.text.find("欢迎光临" + shop.nick), std::string::npos) << greeting.text;
    EXPECT_NE(answer.text.find(pagePrice(*item)), std::string::npos) << answer.text;
    // A second question the same day gets its answer without another greeting.
    a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody(shop.nick, "还有库存吗？", 2), calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return alice_.pushList().size() == 3; }));
    const auto stock = test::readMessagePush(alice_.pushList()[2].body).text;
    EXPECT_NE(stock.find(item->soldOut ? "已经卖完了" : "现货" + std::to_string(item->stock) + "件"), std::string::npos)
        << stock;
    EXPECT_NE(greeting.text.find("欢迎光临"), std::string::npos) << greeting.text;
}

TEST_F(MessengerSandboxTest, SellerAnswersAnItemLinkWithItsPriceAndAVoiceMessageWithItsOwn) {
    using namespace messenger;
    const auto& shop = sandbox::Catalogue::shared().shops.front();
    const sandbox::CatalogueItem* item = lastItemOf(shop);
    ASSERT_NE(item, nullptr);
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    a->asyncCall(IM_REQ_SENDIMMESSAGE,
                 test::sendMessageBody(shop.nick, "http://detail.darev.example/item.htm?id=" +
                                                      std::to_string(item->id) + "\n[sent from 127.0.0.1]", 1),
                 calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return alice_.pushList().size() == 2; }));
    const auto answer = test::readMessagePush(alice_.pushList()[1].body);
    EXPECT_NE(answer.text.find(std::to_string(item->id)), std::string::npos) << answer.text;
    EXPECT_NE(answer.text.find(pagePrice(*item)), std::string::npos) << answer.text;
    // A question without an id is about the item the shopper's card named, not the shop's first.
    a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody(shop.nick, "有货吗？", 2), calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return alice_.pushList().size() == 3; }));
    EXPECT_NE(test::readMessagePush(alice_.pushList()[2].body).text.find(std::to_string(item->id)), std::string::npos);

    // A voice message: its file lies on the messenger's file service; the answer's beside it.
    a->asyncCall(IM_REQ_SENDIMMESSAGE, voiceMessageBody(shop.nick, server_.baseURL(), 7), calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return alice_.pushList().size() == 4; }));
    const auto items = pushedItems(alice_.pushList()[3].body);
    ASSERT_EQ(items.size(), 1u);
    const SMsgItem said = items[0];
    EXPECT_EQ(said.type, 2);
    EXPECT_EQ(said.duration, 2u);
    ASSERT_EQ(said.content.rfind(server_.baseURL() + "/pnweb/files/", 0), 0u) << said.content;
    httplib::Client client(server_.baseURL());
    auto served = client.Get(said.content.substr(server_.baseURL().size()));
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->body.size(), said.fileSize);
    EXPECT_EQ(served->body.rfind("#!AMR\n", 0), 0u);
    EXPECT_GT(served->body.size(), 1000u);  // two seconds of 12.2 kbit/s frames
}

// A new chat that a voice message opens is greeted first, then answered with the seller's voice.
TEST_F(MessengerSandboxTest, AVoiceMessageOpeningAChatIsAnsweredAfterTheGreeting) {
    const auto& shop = sandbox::Catalogue::shared().shops.front();
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    a->asyncCall(IM_REQ_SENDIMMESSAGE, voiceMessageBody(shop.nick, server_.baseURL(), 1), calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return alice_.pushList().size() == 2; }));
    const auto greeting = pushedItems(alice_.pushList()[0].body);
    ASSERT_EQ(greeting.size(), 1u);
    EXPECT_EQ(greeting[0].type, 0);
    EXPECT_NE(greeting[0].content.find("欢迎光临" + shop.nick), std::string::npos) << greeting[0].content;
    const auto answer = pushedItems(alice_.pushList()[1].body);
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].type, 2);
    // A text question afterwards is answered without a second greeting.
    a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody(shop.nick, "有货吗", 2), calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return alice_.pushList().size() == 3; }));
    EXPECT_EQ(test::readMessagePush(alice_.pushList()[2].body).text, "您问的是哪件宝贝呢？发个链接给我吧");
}

// The seller understands the usual ways of asking a price or the stock, about the item the
// conversation named; before any was named it asks which one is meant instead of guessing.
TEST_F(MessengerSandboxTest, SellerUnderstandsTheUsualQuestionsAndAsksWhichItemBeforeOneIsNamed) {
    const auto& shop = sandbox::Catalogue::shared().shops.front();
    const sandbox::CatalogueItem* item = lastItemOf(shop);
    ASSERT_NE(item, nullptr);
    const std::string ask = "您问的是哪件宝贝呢？发个链接给我吧";
    const std::string price = pagePrice(*item);
    const std::string stock = item->soldOut ? "已经卖完了" : "现货" + std::to_string(item->stock) + "件";
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    int id = 0;
    size_t answers = 1;  // the greeting
    // Sends the text and checks the seller's next answer holds `expected` ("" for none).
    auto says = [&](const std::string& text, const std::string& expected) {
        SCOPED_TRACE(text);
        a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody(shop.nick, text, ++id), calls_, 5);
        ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == size_t(id); }));
        if (expected.empty()) return;
        ASSERT_TRUE(events_.waitFor([&] { return alice_.pushList().size() == answers + 1; }));
        const std::string answer = test::readMessagePush(alice_.pushList()[answers++].body).text;
        EXPECT_NE(answer.find(expected), std::string::npos) << answer;
        if (expected != ask) {
            EXPECT_NE(answer.find(std::to_string(item->id)), std::string::npos) << answer;
        }
    };
    says("这个多少钱？", ask);
    says("有货吗", ask);
    says("http://detail.darev.example/item.htm?id=" + std::to_string(item->id), price);
    const struct {
        const char* text;
        const std::string& expected;
    } questions[] = {
        {"多少钱", price},   {"价钱呢？", price},  {"几块钱一个", price},    {"怎么卖", price},
        {"价格多少", price}, {"什么价？", price},  {"售价是含邮费的吗", price},
        {"你好", ""},        {"还有吗", stock},    {"有没有货呀", stock},    {"库存多少", stock},
        // "价" alone asks nothing: the shopper talks about ratings and value.
        {"评价怎么样？", ""}, {"看了买家评价", ""}, {"性价比高吗", ""},
        {"How much?", price},
    };
    for (const auto& q : questions) says(q.text, q.expected);
    // Nothing came besides the answers checked (the greeting first).
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == size_t(id); }));
    EXPECT_EQ(alice_.pushList().size(), answers);
}

TEST_F(MessengerSandboxTest, WithoutANetworkASendNeverArrivesAndTimesOutThenGoesThroughAgain) {
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    const uint64_t before = road_->messagesReceived();
    struct NetworkBack {
        ~NetworkBack() { net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi); }
    } back;
    net::Reachability::setSimulatedNetwork(net::NetworkStatus::NotReachable);
    a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("bob", "lost on the way", 1), calls_, 1);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 1; }));
    EXPECT_NE(calls_.list()[0].code, 0);
    EXPECT_EQ(road_->messagesReceived(), before);
    EXPECT_EQ(a->conntoServer("127.0.0.1", static_cast<unsigned short>(road_->messengerPort()), 0), -1);
    net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi);
    a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("bob", "sent again", 2), calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 2; }));
    EXPECT_EQ(calls_.list()[1].code, 0);
    // The line stayed up (its keep-alive is far off): the server heard the message once.
    EXPECT_EQ(road_->messagesReceived(), before + 1);
}

TEST_F(MessengerSandboxTest, OfflineMessagesWaitUntilConfirmed) {
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("bob", "are you there?", 7), calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return road_->waitingFor("bob") == 1; }));

    auto b = makeNet(bob_);
    login(*b, "bob", "bob-password");
    ASSERT_TRUE(events_.waitFor([&] { return !bob_.pushList().empty(); }));
    EXPECT_EQ(test::readMessagePush(bob_.pushList()[0].body).text, "are you there?");
    EXPECT_EQ(road_->waitingFor("bob"), 1u);
    b->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("alice", "", 7, 2), calls_, 5);
    EXPECT_TRUE(events_.waitFor([&] { return road_->waitingFor("bob") == 0; }));
}

TEST_F(MessengerSandboxTest, RefusedLoginReportsTheCodeAndIsNotRetried) {
    auto a = makeNet(alice_);
    login(*a, "alice", "wrong-password");
    ASSERT_TRUE(events_.waitFor([&] { return !alice_.failureCodes().empty(); }));
    EXPECT_EQ(alice_.failureCodes(), std::vector<int>{int(sandbox::MessengerRoad::kLoginRefused)});
    EXPECT_TRUE(events_.waitFor([&] { return !a->isLoginThreadExist(); }));
    EXPECT_EQ(alice_.roundCount(), 1);
    EXPECT_FALSE(a->isLogined());

    // A password longer than the protocol allows is refused before it is sent.
    login(*a, "alice", std::string(49, 'p'));
    ASSERT_TRUE(events_.waitFor([&] { return alice_.failureCodes().size() == 2; }));
    EXPECT_EQ(alice_.failureCodes()[1], kLoginFieldTooLong);
}

// The server hands out a login token that stands for the password; an app keeps it to log in
// again by itself. The server keeps the latest 16 of each account, by digest only, so they
// still log in after it started again over its data on new ports.
TEST_F(MessengerSandboxTest, LoginTokensOutliveTheServerAndOnlyAnAccountsLatestLogIn) {
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    const std::string token = alice_.read([&] { return alice_.lastToken; });
    ASSERT_FALSE(token.empty());
    a->stop();
    const int oldPort = road_->messengerPort();
    server_.stop();

    sandbox::MarketplaceSandbox again(sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")});
    ASSERT_TRUE(again.start()) << again.error();
    road_ = dynamic_cast<sandbox::MessengerRoad*>(again.road("messenger"));
    ASSERT_NE(road_, nullptr);
    EXPECT_NE(road_->messengerPort(), oldPort);
    const auto kept = base::readTextFile(base::appendPath(again.dataFolder(), "messenger/login-tokens.json"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->find(token), std::string::npos);

    const auto logInWith = [&](const std::string& secret) {
        test::RecordingNotify notify(events_);
        auto net = makeNet(notify);
        login(*net, "alice", secret);
        EXPECT_TRUE(events_.waitFor([&] { return notify.successCount() + notify.failureCodes().size() > 0; }));
        net->stop();
        return notify.successCount() == 1;
    };
    EXPECT_TRUE(logInWith(token));
    EXPECT_FALSE(logInWith("not-a-token"));
    // The login above handed out one more; fifteen more push the first one out.
    for (size_t i = 0; i + 1 < sandbox::MessengerRoad::kLoginTokensPerAccount; ++i) road_->issueToken("alice");
    EXPECT_FALSE(logInWith(token));
    again.stop();
}

TEST_F(MessengerSandboxTest, DroppedConnectionLogsInAgainAndSweepsTheOldDescriptor) {
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    road_->dropConnections();
    ASSERT_TRUE(events_.waitFor([&] { return alice_.reloginCount() == 1; }));
    EXPECT_EQ(alice_.successCount(), 1);
    EXPECT_TRUE(a->isLogined());
    // The dropped descriptor is closed by the periodic sweep, not kept until the end.
    EXPECT_TRUE(events_.waitFor([&] {
        a->socketLayer().checkTimeoutDeferQ();
        return a->socketLayer().closingCount() == 0;
    }));
    // The line works again.
    a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("bob", "again", 9), calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 1; }));
    EXPECT_EQ(calls_.list()[0].code, 0);
}

TEST_F(MessengerSandboxTest, MessageInFlightWhenTheLineDropsIsSentAgainAndReportedOnce) {
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    road_->setSilent(true);
    const uint32_t first = a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("bob", "once", 11), calls_, 5);
    // The server has read the message and left it unanswered before it speaks again.
    ASSERT_TRUE(events_.waitFor([&] { return road_->messagesUnanswered() == 1 && a->pendingCount() == 1; }));
    ASSERT_EQ(road_->messagesReceived(), 0u);
    road_->setSilent(false);
    road_->dropConnections();
    // The resent message's answer and the login's notice come on different threads, in
    // either order.
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 1 && alice_.reloginCount() >= 1; }));
    EXPECT_EQ(calls_.list()[0].code, 0);
    EXPECT_EQ(road_->messagesReceived(), 1u);
    EXPECT_EQ(alice_.reloginCount(), 1);
    // It went out under a new sequence id: the old one is no longer known.
    a->cancelAsyncCall(first);
    EXPECT_EQ(calls_.size(), 1u);
}

// A message queued again because its line dropped keeps the time it was first sent: a line
// that drops under it again and again cannot keep it waiting past its time-out. The time runs
// on the deadline clock, moved on instead of waited for.
TEST_F(MessengerSandboxTest, MessageRequeuedAfterALostLineExpiresFromItsFirstSending) {
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    road_->setSilent(true);
    const uint32_t seqId = a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("bob", "lost", 12), calls_, 60);
    ASSERT_TRUE(events_.waitFor([&] { return road_->messagesUnanswered() == 1; }));
    a->socketLayer().advanceDeadlineClock(40);
    a->socketLayer().NotifyConnLost(seqId, -5);
    ASSERT_TRUE(events_.waitFor([&] { return a->deferredCount() == 1 && a->pendingCount() == 0; }));
    EXPECT_EQ(calls_.size(), 0u);  // queued again, not reported
    // 70 seconds after its sending (30 after it was queued again) its time is over.
    a->socketLayer().advanceDeadlineClock(30);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 1; }));
    EXPECT_EQ(calls_.list()[0].code, -4);
    EXPECT_EQ(a->deferredCount(), 0u);
}

TEST_F(MessengerSandboxTest, SilentServerIsDroppedAfterTheSilenceAndLoggedInAgain) {
    auto a = makeNet(alice_);
    a->timing.healthInterval = 0.5;
    a->timing.silenceLimit = 1.0;
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    road_->setSilent(true);
    // Keep-alives go unanswered; the line is dropped and login rounds start again.
    ASSERT_TRUE(events_.waitFor([&] { return alice_.roundCount() >= 2 && !a->isLogined(); }));
    EXPECT_EQ(alice_.reloginCount(), 0);
    road_->setSilent(false);
    ASSERT_TRUE(events_.waitFor([&] { return alice_.reloginCount() >= 1 && a->isLogined(); }));
    // A synchronous call to a silent server times out with its fixed text. It is made on a
    // line whose silence limit is far off: on a loaded machine the short one above could drop
    // the line before the call's one second is over. The first line stops first: the app has
    // one transport, and a drop of another one's line would end this call as a lost line.
    a->stop();
    auto b = makeNet(bob_);
    login(*b, "bob", "bob-password");
    ASSERT_TRUE(events_.waitFor([&] { return bob_.successCount() == 1; }));
    road_->setSilent(true);
    try {
        b->syncCall(IM_REQ_GETTOKEN, "", 1);
        ADD_FAILURE() << "no exception";
    } catch (const INetException& error) {
        EXPECT_STREQ(error.what(), "call timeouted ");
    }
}

// A synchronous call's failure is told by its text. The socket layer keeps the call's time-out
// too, from the request's posting a moment before the call's own wait began: its -2 is the
// call's time-out, whichever comes first; only another code is a lost line. A call whose
// sequence id another thread cancels has lost its entry.
TEST_F(MessengerSandboxTest, SyncCallTellsItsTimeOutFromALostLine) {
    constexpr int kCancelled = 1;  // not a code: the other thread cancels the call
    const std::pair<int, const char*> cases[] = {{kSocketTimedOut, "call timeouted "},
                                                 {-5, "connlost or connfailed rspret not 0"},
                                                 {kCancelled, "server has bug , seqid is wrong"}};
    auto a = makeNet(alice_);
    for (const auto& [code, text] : cases) {
        SCOPED_TRACE(code);
        // Nothing else calls on this transport: the call takes the next sequence id.
        const uint32_t seqId = a->getNextSeqId() + 1;
        std::thread socketLayer([&, code = code] {
            events_.waitFor([&] { return a->pendingCount() == 1; });
            if (code == kCancelled)
                EXPECT_EQ(a->cancelAsyncCall(seqId), nullptr);  // a synchronous call has no callback
            else
                a->socketLayer().NotifyConnLost(seqId, code);
        });
        const auto start = std::chrono::steady_clock::now();
        try {
            a->syncCall(IM_REQ_GETTOKEN, "", 100);
            ADD_FAILURE() << "no exception";
        } catch (const INetException& error) {
            EXPECT_STREQ(error.what(), text);
        }
        socketLayer.join();
        // Told when the code came, not at the end of the call's own wait.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(50));
        EXPECT_EQ(a->pendingCount(), 0u);
    }
}

namespace {

// Stands between one transport and the messenger server over loopback TCP, passing bytes both
// ways, and keeps every frame the client sent, as the server's own frame reader cuts them.
class WireTap {
public:
    explicit WireTap(int serverPort) : serverPort_(serverPort) {
        listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listenFd_, 1) != 0 ||
            ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~WireTap() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        for (int fd : {listenFd_, clientFd_, serverFd_})
            if (fd >= 0) ::close(fd);
    }
    int port() const { return port_; }
    std::vector<sandbox::im::Frame> frames() {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    bool broken() const { return broken_; }

private:
    void run() {
        while (!stop_ && clientFd_ < 0) {
            pollfd p{listenFd_, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) clientFd_ = ::accept(listenFd_, nullptr, nullptr);
        }
        if (stop_ || clientFd_ < 0) return;
        serverFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        server.sin_port = htons(static_cast<uint16_t>(serverPort_));
        if (::connect(serverFd_, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) return;
        std::string fromClient;
        char chunk[65536];
        while (!stop_) {
            pollfd p[2] = {{clientFd_, POLLIN, 0}, {serverFd_, POLLIN, 0}};
            if (::poll(p, 2, 20) <= 0) continue;
            for (int i = 0; i < 2; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t n = ::read(p[i].fd, chunk, sizeof chunk);
                if (n <= 0) return;
                ::send(p[1 - i].fd, chunk, static_cast<size_t>(n), MSG_NOSIGNAL);
                if (i != 0) continue;
                fromClient.append(chunk, static_cast<size_t>(n));
                bool broken = false;
                while (auto frame = sandbox::im::takeFrame(fromClient, broken)) {
                    std::lock_guard lock(mutex_);
                    frames_.push_back(std::move(*frame));
                }
                if (broken) broken_ = true;
            }
        }
    }

    int serverPort_;
    int listenFd_ = -1, clientFd_ = -1, serverFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false}, broken_{false};
    std::mutex mutex_;
    std::vector<sandbox::im::Frame> frames_;
    std::thread thread_;
};

}  // namespace

// Only the version check, which asks for the session key, goes out in plain: every frame after
// it is enciphered, whichever road it takes (asynchronous, compressed, synchronous, keep-alive,
// log-off), and each one sent after the login deciphers under the login's key.
TEST_F(MessengerSandboxTest, EveryFrameAfterTheKeyIsHandedOutGoesEnciphered) {
    WireTap tap(road_->messengerPort());
    ASSERT_GT(tap.port(), 0);
    auto a = makeNet(alice_);
    a->timing.healthInterval = 0;  // a keep-alive goes whenever asked
    // A synchronous call made before there is a line waits in the socket layer, and goes out
    // after the login, under its key.
    std::thread early([&] { EXPECT_NO_THROW(a->syncCall(IM_REQ_GETTOKEN, "", 20)); });
    EXPECT_TRUE(events_.waitFor([&] { return a->socketLayer().deferredCount() == 1; }));
    // A recent start with a known server logs in to it directly: through the tap.
    a->startLoginWithLoginId("alice", "alice-password", 1, {"127.0.0.1:" + std::to_string(tap.port())}, "", "",
                             "device-1");
    early.join();
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    const std::string key = a->sessionKeyForTesting();
    ASSERT_FALSE(key.empty());
    const size_t atLogin = 2;  // the version check and the login

    a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("bob", "short", 1), calls_, 5);
    a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("bob", std::string(600, 'x'), 2), calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 2; }));
    EXPECT_NO_THROW(a->syncCall(IM_REQ_GETTOKEN, "", 5));
    a->doHealthCheck();
    a->logout(0);
    ASSERT_TRUE(events_.waitFor([&] {
        const auto frames = tap.frames();
        return !frames.empty() && frames.back().cmd == IM_REQ_LOGOFF;
    }));

    const auto frames = tap.frames();
    EXPECT_FALSE(tap.broken());
    ASSERT_GT(frames.size(), atLogin);
    EXPECT_EQ(frames[0].cmd, IM_REQ_CHECKVERSION);
    EXPECT_FALSE(frames[0].encrypted);
    EXPECT_EQ(frames[1].cmd, IM_REQ_LOGIN);
    std::set<uint32_t> commands;
    bool compressedSeen = false;
    for (size_t i = 1; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        commands.insert(frames[i].cmd);
        EXPECT_TRUE(frames[i].encrypted) << std::hex << frames[i].cmd;
        if (i < atLogin) continue;
        // The checksum covers the body as it was before enciphering.
        EXPECT_EQ(sandbox::im::byteSum(sandbox::im::desEcb(false, key, frames[i].body)), frames[i].checksum)
            << std::hex << frames[i].cmd;
        compressedSeen = compressedSeen || frames[i].compressed;
    }
    EXPECT_TRUE(compressedSeen);
    for (uint32_t command : {IM_REQ_LOGIN, IM_REQ_SENDIMMESSAGE, IM_REQ_GETTOKEN, IM_REQ_HELTHCHECK, IM_REQ_LOGOFF})
        EXPECT_TRUE(commands.count(command)) << std::hex << command;
}

TEST_F(MessengerSandboxTest, SecondDeviceForcesTheFirstOff) {
    auto& second = second_;
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password", "device-A");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    auto b = makeNet(second);
    login(*b, "alice", "alice-password", "device-B");
    ASSERT_TRUE(events_.waitFor([&] { return second.successCount() == 1; }));
    ASSERT_TRUE(events_.waitFor([&] { return !alice_.pushList().empty(); }));
    EXPECT_EQ(alice_.pushList()[0].cmd, IM_NTF_FORCEDISCONNECT);
    CImNtfForcedisconnect notice;
    ASSERT_EQ(notice.UnpackData(alice_.pushList()[0].body), 0);
    EXPECT_EQ(notice.m_uuid, "device-B");
    // The first device's login thread ends and does not log in again.
    EXPECT_TRUE(events_.waitFor([&] { return !a->isLoginThreadExist(); }));
    EXPECT_EQ(alice_.reloginCount(), 0);
    EXPECT_TRUE(road_->isOnline("alice"));
    b->stop();
    a->stop();
}

TEST_F(MessengerSandboxTest, RequestsExpireBeforeLoginAndTheQueueIsBounded) {
    auto a = makeNet(alice_);
    const uint32_t kept = a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("bob", "x", 1), calls_, 30);
    a->asyncCall(IM_REQ_OFFLINEMSG, "", calls_, 1);
    a->cancelAsyncCall(kept);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 1; }));
    EXPECT_EQ(calls_.list()[0].code, -4);
    EXPECT_EQ(calls_.list()[0].cmd, IM_REQ_OFFLINEMSG);
    EXPECT_EQ(a->deferredCount(), 0u);

    // 513 wait; the 514th drops the oldest at once with -1.
    for (int i = 0; i < 514; ++i) a->asyncCall(IM_REQ_CHGSTATUS, std::to_string(i), calls_, 60);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 2; }));
    EXPECT_EQ(calls_.list()[1].code, -1);
    EXPECT_EQ(calls_.list()[1].request, "0");
    EXPECT_EQ(a->deferredCount(), 513u);
}

TEST_F(MessengerSandboxTest, RequestsQueuedBeforeLoginGoOutAfterIt) {
    auto a = makeNet(alice_);
    a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("bob", "queued", 3), calls_, 30);
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 1; }));
    EXPECT_EQ(calls_.list()[0].code, 0);
    // The server answers the sender before it has put the message in bob's box.
    EXPECT_TRUE(events_.waitFor([&] { return road_->waitingFor("bob") == 1; }));
}

TEST_F(MessengerSandboxTest, ForcedDisconnectNamingThisDeviceIsIgnored) {
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password", "same-device");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    auto b = makeNet(second_);
    login(*b, "alice", "alice-password", "same-device");
    ASSERT_TRUE(events_.waitFor([&] { return second_.successCount() == 1; }));
    // The notice reached the first line before this reply: once the reply is in, the notice
    // has been handled.
    a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("bob", "still here", 4), calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 1; }));
    EXPECT_EQ(calls_.list()[0].code, 0);
    EXPECT_TRUE(alice_.pushList().empty());
    EXPECT_TRUE(a->isLoginThreadExist());
    EXPECT_TRUE(a->isLogined());
}

TEST_F(MessengerSandboxTest, ContactListAddRenameDeleteAndFlags) {
    road_->setAddPolicy("bob", sandbox::MessengerRoad::AddPolicy::Open);
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    auto call = [&](uint32_t cmd, const std::string& body) {
        const size_t before = calls_.size();
        a->asyncCall(cmd, body, calls_, requestTimeout(cmd));
        EXPECT_TRUE(events_.waitFor([&] { return calls_.size() == before + 1; }));
        return calls_.list().back();
    };
    std::string body;
    CCntReqAddContact add;
    add.contact.contactId = "bob";
    add.contact.nickname = "Bobby";
    add.PackData(body);
    auto added = call(CNT_REQ_ADDCONTACT, body);
    ASSERT_EQ(added.code, 0);
    CCntRspAddContact addReply;
    ASSERT_EQ(addReply.UnpackData(added.reply), 0);
    EXPECT_EQ(addReply.result, 0u);
    EXPECT_EQ(addReply.contact.contactId, "bob");

    add.contact.contactId = "nobody-here";
    body.clear();  // a packer writes over what the string holds, keeping any longer tail
    add.PackData(body);
    CCntRspAddContact refused;
    ASSERT_EQ(refused.UnpackData(call(CNT_REQ_ADDCONTACT, body).reply), 0);
    EXPECT_NE(refused.result, 0u);

    CCntReqGetContact get;
    get.syncFlag = 0;  // not the current flag: the whole list
    body.clear();
    get.PackData(body);
    CCntRspGetContact list;
    ASSERT_EQ(list.UnpackData(call(CNT_REQ_GETCONTACT, body).reply), 0);
    ASSERT_EQ(list.contacts.size(), 1u);
    EXPECT_EQ(list.contacts[0].nickname, "Bobby");
    EXPECT_EQ(list.syncFlag, addReply.syncFlag);

    CImReqGetContactsFlag flags;
    flags.userIds = {"bob", "carol"};
    body.clear();
    flags.PackData(body);
    CImRspGetContactsFlag flagged;
    ASSERT_EQ(flagged.UnpackData(call(IM_REQ_GETCONTACTSFLAG, body).reply), 0);
    EXPECT_EQ(flagged.contactIds, std::vector<std::string>{"bob"});

    CCntReqDelContact del;
    del.contactIds = {"bob"};
    body.clear();
    del.PackData(body);
    CCntRspDelContact deleted;
    ASSERT_EQ(deleted.UnpackData(call(CNT_REQ_DELCONTACT, body).reply), 0);
    EXPECT_NE(deleted.syncFlag, list.syncFlag);
    body.clear();
    get.PackData(body);
    CCntRspGetContact empty;
    ASSERT_EQ(empty.UnpackData(call(CNT_REQ_GETCONTACT, body).reply), 0);
    EXPECT_EQ(empty.contacts.size(), 0u);
}

TEST_F(MessengerSandboxTest, RoomCreatedMessagedAndFetchedByAnotherMember) {
    auto a = makeNet(alice_);
    auto b = makeNet(bob_);
    login(*a, "alice", "alice-password");
    login(*b, "bob", "bob-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1 && bob_.successCount() == 1; }));
    CMpcsReqCreateroom create;
    create.roomName = "Deals";
    create.members = std::vector<SRoomUserInfo>{{"bob", "Bob"}};
    std::string body;
    create.PackData(body);
    a->asyncCall(MPCS_REQ_CREATEROOM, body, calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 1 && !bob_.pushList().empty(); }));
    CMpcsRspCreateroom created;
    ASSERT_EQ(created.UnpackData(calls_.list()[0].reply), 0);
    ASSERT_EQ(created.result, 0);
    EXPECT_EQ(created.room.roomName, "Deals");
    EXPECT_EQ(created.room.members.size(), 2u);
    EXPECT_EQ(bob_.pushList()[0].cmd, MPCS_NTF_CREATEROOM);

    CMpcsReqSendMsg send;
    send.roomId = created.roomId;
    send.receiverId = created.roomId;
    send.messageId = 1;
    SMsgItem item;
    item.content = "half price today";
    send.body = packNested(SMessageBody(VECTOR<SMsgItem>(std::vector<SMsgItem>{item})));
    body.clear();  // a packer writes over what the string holds, keeping any longer tail
    send.PackData(body);
    a->asyncCall(MPCS_REQ_SENDMSG, body, calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return bob_.pushList().size() == 2; }));
    CMpcsNtfMessage arrived;
    ASSERT_EQ(arrived.UnpackData(bob_.pushList()[1].body), 0);
    EXPECT_EQ(arrived.roomId, created.roomId);

    CMpcsReqGetroominfo fetch;
    fetch.roomId = created.roomId;
    fetch.memberTimeFlag = created.room.memberTimeFlag;
    body.clear();
    fetch.PackData(body);
    b->asyncCall(MPCS_REQ_GETROOMINFO, body, calls_, 30);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.of(MPCS_REQ_GETROOMINFO).has_value(); }));
    CMpcsRspGetroominfo info;
    ASSERT_EQ(info.UnpackData(calls_.of(MPCS_REQ_GETROOMINFO)->reply), 0);
    EXPECT_EQ(info.room.members.size(), 0u);  // unchanged since the flag handed back
    ASSERT_EQ(info.room.messages.size(), 1u);
    EXPECT_EQ(info.room.messages[0].senderId, "alice");
    SMessageBody said;
    ASSERT_EQ(unpackNested(info.room.messages[0].body, said), 0);
    EXPECT_EQ(said.items[0].content, "half price today");
}

TEST_F(MessengerSandboxTest, BackToBackReconnectEventsAreHandledOnce) {
    auto a = makeNet(alice_);
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1; }));
    a->socketLayer().NotifyNeedReconnect();
    a->socketLayer().NotifyNeedReconnect();
    ASSERT_TRUE(events_.waitFor([&] { return alice_.reloginCount() == 1 && a->isLogined(); }));
    // A round trip after the relogin: the second event was ignored, nothing else is pending.
    a->asyncCall(IM_REQ_SENDIMMESSAGE, test::sendMessageBody("bob", "one", 1), calls_, 5);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 1; }));
    EXPECT_EQ(alice_.reloginCount(), 1);
    // An ordinary reply came in between: the next event is handled again.
    a->socketLayer().NotifyNeedReconnect();
    EXPECT_TRUE(events_.waitFor([&] { return alice_.reloginCount() == 2; }));
}

TEST_F(MessengerSandboxTest, PushesBeforeLoginWaitAndArriveInOrderAfterIt) {
    auto a = makeNet(alice_);
    for (const char* body : {"first", "second"}) {
        auto push = std::make_shared<SProtoMsg>();
        push->cmdId = IM_NTF_STATUS;
        push->body = body;
        a->socketLayer().SaveRspMsg(push);
    }
    // Not delivered while logged out (a reply would have come: the queue is served).
    a->asyncCall(IM_REQ_OFFLINEMSG, "", calls_, 1);
    ASSERT_TRUE(events_.waitFor([&] { return calls_.size() == 1; }));
    EXPECT_TRUE(alice_.pushList().empty());
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.pushList().size() == 2; }));
    EXPECT_EQ(alice_.pushList()[0].body, "first");
    EXPECT_EQ(alice_.pushList()[1].body, "second");
}

TEST_F(MessengerSandboxTest, GroupOperationsAndTheirPush) {
    auto a = makeNet(alice_);
    auto b = makeNet(bob_);
    login(*a, "alice", "alice-password");
    login(*b, "bob", "bob-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.successCount() == 1 && bob_.successCount() == 1; }));
    auto tribe = [&](IosNet& net, const std::string& operation, const std::string& params) {
        CImReqTribe request;
        request.operation = operation;
        request.params = params;
        request.clientData = "token-1";
        std::string body;
        request.PackData(body);
        const size_t before = calls_.size();
        net.asyncCall(IM_REQ_TRIBE, body, calls_, 5);
        EXPECT_TRUE(events_.waitFor([&] { return calls_.size() == before + 1; }));
        CImRspTribe reply;
        EXPECT_EQ(reply.UnpackData(calls_.list().back().reply), 0);
        return reply;
    };
    const auto list = tribe(*b, "getTribeList", R"({"lastModified":"0"})");
    ASSERT_EQ(list.result, 0u);
    EXPECT_EQ(list.clientData, "token-1");
    const auto tribes = base::parseJson(list.data);
    ASSERT_TRUE(tribes && (*tribes)["tribes"].size() == 1);
    const std::string tid = (*tribes)["tribes"][0]["tid"];
    EXPECT_EQ(tribe(*a, "sendTribeMsg", R"({"tid":")" + tid + R"(","msgType":0,"msgContent":"hi all","uuid":"u1"})").result, 0u);
    ASSERT_TRUE(events_.waitFor([&] { return !bob_.pushList().empty(); }));
    CImNtfTribe push;
    ASSERT_EQ(push.UnpackData(bob_.pushList()[0].body), 0);
    EXPECT_EQ(push.operation, "tribeMsg");
    const auto event = base::parseJson(*push.dataText());
    ASSERT_TRUE(event);
    // A text reaches the others as a chat item with its text segment.
    EXPECT_EQ((*event)["messages"][0]["msgType"], 1);
    EXPECT_EQ((*event)["messages"][0]["msgContent"], base::Json::array({base::Json::array({"T", "hi all"})}));
    EXPECT_EQ((*event)["messages"][0]["fromId"], "alice");
    EXPECT_NE(tribe(*a, "getTribeInfo", R"({"tid":"nope"})").result, 0u);
}

TEST_F(MessengerSandboxTest, LogoutDuringTheBackOffEndsTheLoginThreadAtOnce) {
    auto a = makeNet(alice_);
    a->timing.tick = 1;  // the back-off between quick failed rounds is 4 s
    a->setAllotSrv("127.0.0.1:1");  // nothing answers: every round fails at once
    login(*a, "alice", "alice-password");
    ASSERT_TRUE(events_.waitFor([&] { return alice_.roundCount() >= 1; }));
    ASSERT_TRUE(a->isLoginThreadExist());
    const auto start = std::chrono::steady_clock::now();
    a->logout(1);
    EXPECT_FALSE(a->isLoginThreadExist());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_EQ(alice_.roundCount(), 1);
}
