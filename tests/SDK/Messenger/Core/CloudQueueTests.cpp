// The cloud history's request handling under virtual time, against the sandbox's cloud-history
// service: direct requests waiting for the service token, the history queue's states (the
// query-password token, the one-month window and its days, slices, the in-flight time-out),
// the service's codes, cancelling and resetting.
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../MessengerSandbox.h"
#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/Core/PNRoamingKit.h"
#include "SDK/Messenger/Core/TribeDBProcess.h"
#include "SDK/Messenger/IMNetInterfaceService.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "base/Bundle.h"
#include "base/Data.h"
#include "base/Date.h"
#include "base/JsonRead.h"
#include "base/Keychain.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "sandbox/CallRecord.h"
#include "sandbox/MessengerCloudHistory.h"
#include "support/TestEnvironment.h"

using namespace messenger;

namespace {

struct QueueSpy final : PNRoamingKitDelegate {
    void roamingRequestDidFinished(PNRoamingKit&, const std::shared_ptr<PNRoamingRequest>& request,
                                   const std::optional<base::Json>&) override {
        finished.push_back(request);
    }
    void roamingRequestFailed(PNRoamingKit&, const std::shared_ptr<PNRoamingRequest>& request, int error,
                              int httpErrorCode) override {
        failed.push_back({request, error, httpErrorCode});
    }
    struct Failure {
        std::shared_ptr<PNRoamingRequest> request;
        int error, httpErrorCode;
    };
    std::vector<std::shared_ptr<PNRoamingRequest>> finished;
    std::vector<Failure> failed;
    size_t reports() const { return finished.size() + failed.size(); }
};

class CloudQueueTest : public test::MessengerSandboxTest {
protected:
    void SetUp() override {
        MessengerSandboxTest::SetUp();
        if (HasFatalFailure()) return;
        auto& environment = DataEnvironment::sharedDataEnvironment();
        environment.reset();
        environment.useServicesAt(server_.baseURL() + "/pnweb");
        base::UserDefaults::standard()->setString("rorivorualice", DataEnvironment::kUserIdKey);
        auto net = std::make_shared<IosNet>();
        nets_.push_back(net);
        core_ = Messenger::installShared(std::make_shared<IMNetInterfaceService>(net));
        core_->roamingServiceTokenReceiver = nullptr;  // the tests hand the kit its tokens
        kit_ = PNRoamingKit::shareRoamingService();
    }
    void TearDown() override {
        kit_.reset();
        core_.reset();
        Messenger::resetShared();
        DataEnvironment::sharedDataEnvironment().reset();
        MessengerSandboxTest::TearDown();
    }
    void giveToken() {
        auto info = base::parseJson(road_->cloudHistory()->issueServiceToken("alice"));
        ASSERT_TRUE(info);
        (*info)["getTime"] = base::Date::now().timeIntervalSince1970();
        kit_->setRoamingServiceTokeInfo(info);
    }
    // Ticks the kit's timer until `done` holds. Before each tick a request in flight gets its
    // reply (in real time), so a slow machine never runs a request into its tick limit.
    bool tickUntil(const std::function<bool()>& done, int ticks = 300) {
        for (int i = 0; i < ticks; ++i) {
            if (done()) return true;
            base::RunLoop::main().runUntil([&] { return done() || kit_->requestsInFlight() == 0; }, 15);
            if (done()) return true;
            env_.fastForwardBy(PNRoamingKit::kTickSeconds);
            base::RunLoop::main().runUntil(done, 0.02);
        }
        return done();
    }
    void authorise() {
        giveToken();
        kit_->requestRoamingForAuthQueryPassword("alice-password", spy_);
        ASSERT_TRUE(env_.runUntil([&] { return spy_->reports() == 1; }, 15));
        ASSERT_EQ(spy_->finished.size(), 1u);
        spy_->finished.clear();
    }
    size_t cloudCalls(const std::string& api) const {
        size_t n = 0;
        for (const auto& call : server_.callRecord().calls())
            if (call.road == "messenger-web" && call.api == "cloud")
                for (const auto& [key, value] : call.fields) n += key == "api" && value == api;
        return n;
    }
    std::string storedToken() const {
        auto item = base::Keychain::shared()->get(base::Bundle::identifier(),
                                                  std::string(kKeyImCloudServiceQueryPwdToke) + "rorivorualice");
        return item ? base::stringFromData(*item) : "";
    }

    test::TestEnvironment env_;
    std::shared_ptr<Messenger> core_;
    std::shared_ptr<PNRoamingKit> kit_;
    std::shared_ptr<QueueSpy> spy_ = std::make_shared<QueueSpy>();
};

TEST_F(CloudQueueTest, DirectRequestsWaitForTheTokenAndLeaveOneASecondEachSignedWithItsOwnTime) {
    kit_->requestRoamingForGetQueryStateWithDelegate(spy_);
    kit_->requestRoamingForSetQueryState(1, spy_);
    EXPECT_EQ(kit_->reRequestQueueLength(), 2u);
    env_.fastForwardBy(PNRoamingKit::kLoginTokenWait - 0.01);
    EXPECT_EQ(spy_->reports(), 0u);
    env_.fastForwardBy(0.02);
    ASSERT_EQ(spy_->failed.size(), 2u);
    for (const auto& failure : spy_->failed) {
        EXPECT_EQ(failure.request, nullptr);
        EXPECT_EQ(failure.error, kRoamingErrorNoLoginToken);
        EXPECT_EQ(failure.httpErrorCode, 0);
    }
    EXPECT_EQ(kit_->reRequestQueueLength(), 0u);

    // Built five seconds apart: each goes out signed with the time it was built with, which the
    // service checks the signature against.
    spy_->failed.clear();
    kit_->requestRoamingForGetQueryStateWithDelegate(spy_);
    env_.advanceClock(5);
    kit_->requestRoamingForSetQueryState(0, spy_);
    giveToken();
    ASSERT_TRUE(env_.runUntil([&] { return spy_->reports() == 1; }, 15));
    EXPECT_EQ(cloudCalls("auth/chat/setQStat"), 0u);
    env_.fastForwardBy(PNRoamingKit::kReRequestSpacing - 0.01);
    EXPECT_EQ(kit_->reRequestQueueLength(), 1u);
    env_.fastForwardBy(0.02);
    ASSERT_TRUE(env_.runUntil([&] { return spy_->reports() == 2; }, 15));
    ASSERT_EQ(spy_->finished.size(), 2u) << (spy_->failed.empty() ? 0 : spy_->failed[0].error);
    EXPECT_EQ(spy_->finished[0]->reqType, kRoamingGetQueryState);
    EXPECT_EQ(spy_->finished[1]->reqType, kRoamingSetQueryState);
    EXPECT_TRUE(kit_->isRoamingServiceEnableStateHasSync());
    EXPECT_FALSE(kit_->isRoamingServiceEnable());
}

TEST_F(CloudQueueTest, HistoryNeedsTheQueryPasswordTokenAndRecentContactsDoNot) {
    giveToken();
    kit_->requestRoamingForChatLog("rorivorubob", base::Date(0), base::Date::now(), 10, true, 0, spy_);
    kit_->requestRoamingForRecentContact(5, spy_);
    ASSERT_TRUE(tickUntil([&] { return spy_->reports() == 2; }));
    ASSERT_EQ(spy_->failed.size(), 1u);
    EXPECT_EQ(spy_->failed[0].error, kRoamingErrorNoQueryPwdToken);
    EXPECT_EQ(spy_->failed[0].httpErrorCode, -1);
    EXPECT_EQ(spy_->failed[0].request->reqType, kRoamingChatLog);
    ASSERT_EQ(spy_->finished.size(), 1u);
    EXPECT_EQ(spy_->finished[0]->reqType, kRoamingRecentContact);
    EXPECT_EQ(cloudCalls("chat/log/binary"), 0u);
    EXPECT_TRUE(tickUntil([&] { return !kit_->isServiceOn(); }, 3));
}

TEST_F(CloudQueueTest, AMonthOfChatIsFetchedDayByDaySinceHistoryWasEnabled) {
    const double t = std::floor(base::Date::now().timeIntervalSince1970());
    // The window never starts before the enable date; one after both ends pins both.
    kit_->roamingServiceEnableDate = base::Date(t + 1000);
    kit_->requestRoamingForChatLogInOneMonth("rorivorubob", base::Date(t), 1, spy_);
    auto queued = kit_->getCurrentRequestInQueue();
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->dicReqParam["btime"], std::to_string(int64_t(t + 1000)));
    EXPECT_EQ(queued->dicReqParam["etime"], std::to_string(int64_t(t + 1000)));
    kit_->cancelRequests();
    kit_->roamingServiceEnableDate.reset();

    authorise();
    const double day = std::floor(t / 86400) * 86400 - 5 * 86400;
    auto& cloud = *road_->cloudHistory();
    cloud.keepChatAt("bob", "alice", 71, base::Json::array({{"T", "day one"}}), day + 100);
    cloud.keepChatAt("alice", "bob", 72, base::Json::array({{"T", "day two"}, {"T", "and more"}}), day + 86400 + 100);
    kit_->requestRoamingForChatLogInOneMonth("rorivorubob", base::Date(t), 1, spy_);
    kit_->requestRoamingForChatLogInOneMonth("rorivorucarol", base::Date(t), 1, spy_);
    ASSERT_TRUE(tickUntil([&] { return spy_->reports() == 2; }));
    ASSERT_EQ(spy_->finished.size(), 1u);
    EXPECT_EQ(spy_->finished[0]->targetId, "rorivorubob");
    EXPECT_EQ(cloudCalls("chat/relation"), 2u);
    EXPECT_EQ(cloudCalls("chat/log/binary"), 2u);  // one a day
    ASSERT_EQ(spy_->failed.size(), 1u);
    EXPECT_EQ(spy_->failed[0].error, kRoamingErrorNoDates);  // carol has no days

    auto session = MessengerUtil::shareInstance().getDoderedSessionById("rorivorubob");
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->countForKey("messages"), 3u);
    EXPECT_NE(MessengerUtil::shareInstance().getDoderedMessageById(71, "rorivorubob"), nullptr);
    EXPECT_NE(MessengerUtil::shareInstance().getDoderedMessageById(72, "rorivorualice"), nullptr);

    // A day that fails fails the whole month, with that day's code.
    kit_->requestRoamingForChatLogInOneMonth("rorivorubob", base::Date(t), 1, spy_);
    ASSERT_TRUE(tickUntil([&] {
        auto head = kit_->getCurrentRequestInQueue();
        return head && head->reqStatus == 9 && !head->isDoingSubRequest;
    }));
    road_->cloudHistory()->setEnabled("alice", false);
    ASSERT_TRUE(tickUntil([&] { return spy_->reports() == 3; }));
    EXPECT_EQ(spy_->failed.back().error, kRoamingErrorQueryPwdRefused);
    EXPECT_EQ(spy_->failed.back().request->reqType, kRoamingChatLogInOneMonth);
}

TEST_F(CloudQueueTest, ASliceRequestStopsAfterOnePageAndKeepsWhereTheNextWouldStart) {
    authorise();
    const double t = std::floor(base::Date::now().timeIntervalSince1970());
    auto& cloud = *road_->cloudHistory();
    cloud.keepChatAt("bob", "alice", 81, base::Json::array({{"T", "first"}}), t - 300.25);
    cloud.keepChatAt("bob", "alice", 82, base::Json::array({{"T", "second"}}), t - 200.5);
    kit_->requestRoamingForChatLog("rorivorubob", base::Date(t - 3600), base::Date(t), 1, true, 0, spy_);
    ASSERT_TRUE(tickUntil([&] { return spy_->reports() == 1; }));
    ASSERT_EQ(spy_->finished.size(), 1u);
    EXPECT_DOUBLE_EQ(spy_->finished[0]->sliceDate, t - 200.5);
    EXPECT_EQ(cloudCalls("chat/log/binary"), 1u);
    EXPECT_EQ(MessengerUtil::shareInstance().getDoderedSessionById("rorivorubob")->countForKey("messages"), 1u);
}

TEST_F(CloudQueueTest, ARequestThatHangsFailsAfterAHundredTicksAndMovesNothingLater) {
    // A host that takes the connection and never answers.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    auto& environment = DataEnvironment::sharedDataEnvironment();
    environment.setServiceURL(MessengerService::CloudHistory,
                              "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)));

    giveToken();
    kit_->requestRoamingForRecentContact(5, spy_);
    kit_->requestRoamingForRecentContact(6, spy_);
    ASSERT_TRUE(tickUntil([&] { return kit_->requestsInFlight() == 1; }, 5));
    environment.setServiceURL(MessengerService::CloudHistory, server_.baseURL() + "/pnweb");
    for (int i = 0; i < PNRoamingKit::kTickLimit - 1; ++i) env_.fastForwardBy(PNRoamingKit::kTickSeconds);
    EXPECT_EQ(spy_->reports(), 0u);
    env_.fastForwardBy(PNRoamingKit::kTickSeconds);  // the hundredth: given up and cancelled
    EXPECT_EQ(kit_->requestsInFlight(), 0u);
    ASSERT_TRUE(tickUntil([&] { return spy_->reports() == 2; }));
    ASSERT_EQ(spy_->failed.size(), 1u);
    EXPECT_EQ(spy_->failed[0].error, kRoamingErrorTimeout);
    EXPECT_EQ(spy_->failed[0].request->dicReqParam["count"], "5");
    ASSERT_EQ(spy_->finished.size(), 1u);
    EXPECT_EQ(spy_->finished[0]->dicReqParam["count"], "6");
    ::close(silent);
}

TEST_F(CloudQueueTest, RequestsRefusedBeforeTheyAreSentFailAtOnce) {
    // Signed credentials go only to https or to this machine.
    DataEnvironment::sharedDataEnvironment().setServiceURL(MessengerService::CloudHistory,
                                                           "http://cloud.example.invalid");
    giveToken();
    kit_->requestRoamingForGetQueryStateWithDelegate(spy_);
    ASSERT_EQ(spy_->failed.size(), 1u);
    EXPECT_EQ(spy_->failed[0].request, nullptr);
    EXPECT_EQ(spy_->failed[0].error, kRoamingErrorTimeout);
    EXPECT_EQ(spy_->failed[0].httpErrorCode, kInsecureEndpointCode);
    kit_->requestRoamingForRecentContact(5, spy_);
    env_.fastForwardBy(PNRoamingKit::kTickSeconds);
    ASSERT_EQ(spy_->failed.size(), 2u);
    EXPECT_EQ(spy_->failed[1].request->reqType, kRoamingRecentContact);
    EXPECT_EQ(spy_->failed[1].httpErrorCode, kInsecureEndpointCode);
    EXPECT_EQ(kit_->queueLength(), 0u);
    EXPECT_EQ(kit_->requestsInFlight(), 0u);
}

TEST_F(CloudQueueTest, ServiceCodesDropTheTokensTheyName) {
    authorise();
    EXPECT_FALSE(storedToken().empty());
    // History switched off: the enable state is unknown again and the query token goes.
    road_->cloudHistory()->setEnabled("alice", false);
    kit_->requestRoamingForChatLog("rorivorubob", base::Date(0), base::Date::now(), 10, true, 0, spy_);
    ASSERT_TRUE(tickUntil([&] { return spy_->reports() == 1; }));
    ASSERT_EQ(spy_->failed.size(), 1u);
    EXPECT_EQ(spy_->failed[0].error, kRoamingErrorQueryPwdRefused);
    EXPECT_FALSE(kit_->isRoamingServiceEnableStateHasSync());
    EXPECT_FALSE(kit_->isQueryPwdAuth());
    EXPECT_EQ(storedToken(), "");

    // A key the service does not know: the login token is dropped and asked for again.
    kit_->setRoamingServiceTokeInfo(base::Json{{"token", "guess"}, {"uniqkey", "none"}, {"expire", 3600},
                                               {"getTime", base::Date::now().timeIntervalSince1970()}});
    kit_->requestRoamingForGetQueryStateWithDelegate(spy_);
    ASSERT_TRUE(env_.runUntil([&] { return spy_->reports() == 2; }, 15));
    EXPECT_EQ(spy_->failed[1].error, kRoamingErrorNoLoginToken);
    EXPECT_FALSE(kit_->getRoamingServiceTokenInfo().has_value());

    // An expired token counts as none.
    giveToken();
    EXPECT_TRUE(kit_->getRoamingServiceToken().has_value());
    env_.advanceClock(sandbox::MessengerCloudHistory::kTokenLife);
    EXPECT_FALSE(kit_->getRoamingServiceToken().has_value());
}

TEST_F(CloudQueueTest, CancelTellsEveryQueuedTargetAndResetReadsTheQueryTokenBack) {
    std::vector<std::string> stopped;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        kNotificationSomeOneRequestDidStop, nullptr,
        [&](const base::Notification& notice) { stopped.push_back(base::jsonString(notice.userInfo, "targetId")); });
    for (const char* target : {"rorivorubob", "rorivorubob", "rorivorucarol"})
        kit_->requestRoamingForChatLog(target, base::Date(0), base::Date::now(), 10, true, 0, spy_);
    EXPECT_TRUE(kit_->isSomeOneIsRequesting("rorivorubob"));
    kit_->cancelRequests();
    EXPECT_EQ(stopped, std::vector<std::string>({"rorivorubob", "rorivorubob", "rorivorucarol"}));
    EXPECT_FALSE(kit_->isSomeOneIsRequesting("rorivorubob"));
    EXPECT_EQ(kit_->queueLength(), 0u);
    EXPECT_FALSE(kit_->isServiceOn());

    // A request that leaves the queue takes every entry of its target along.
    stopped.clear();
    giveToken();
    kit_->requestRoamingForChatLog("rorivorubob", base::Date(0), base::Date::now(), 10, true, 0, spy_);
    kit_->requestRoamingForChatLog("rorivorubob", base::Date(0), base::Date::now(), 10, true, 0, spy_);
    ASSERT_TRUE(tickUntil([&] { return spy_->reports() == 1; }));
    EXPECT_EQ(stopped, std::vector<std::string>({"rorivorubob"}));
    EXPECT_FALSE(kit_->isSomeOneIsRequesting("rorivorubob"));
    base::NotificationCenter::defaultCenter().removeObserver(token);

    kit_->setRoamingQueryPwdToken("kept-token");
    kit_->resetRoamingService();
    EXPECT_FALSE(kit_->getRoamingServiceTokenInfo().has_value());
    EXPECT_TRUE(kit_->isQueryPwdAuth());  // read back from the keychain
    kit_->setRoamingQueryPwdToken("");
    EXPECT_EQ(storedToken(), "");
}

TEST_F(CloudQueueTest, AGroupLogIsOpenToTheGroupsMembersOnly) {
    authorise();
    const double t = base::Date::now().timeIntervalSince1970();
    road_->cloudHistory()->keepTribeMessage("1001", "bob", 31, base::Json::array({{"T", "group hi"}}));
    kit_->requesRoamingForTribeLog("1001", base::Date(t - 3600), base::Date(t + 60), 10, false, 0, spy_);
    ASSERT_TRUE(tickUntil([&] { return spy_->reports() == 1; }));
    ASSERT_EQ(spy_->failed.size(), 1u);
    EXPECT_EQ(spy_->failed[0].error, 50007);

    road_->cloudHistory()->addTribeMember("1001", "alice");
    kit_->requesRoamingForTribeLog("1001", base::Date(t - 3600), base::Date(t + 60), 10, false, 0, spy_);
    ASSERT_TRUE(tickUntil([&] { return spy_->reports() == 2; }));
    ASSERT_EQ(spy_->finished.size(), 1u);
    auto stored = TribeDBProcess::shareInstance().getTribeMessageObj("1001", 31, std::string("rorivorubob"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->content, "group hi");
    EXPECT_EQ(stored->msgstate, kTribeMsgHistory);
    EXPECT_NE(TribeDBProcess::shareInstance().getTribeSession("1001"), nullptr);
}

TEST_F(CloudQueueTest, TheServiceAnswersBadCredentialsInItsErrorForm) {
    auto info = base::parseJson(road_->cloudHistory()->issueServiceToken("alice"));
    ASSERT_TRUE(info);
    const std::string token = base::jsonString(*info, "token"), key = base::jsonString(*info, "uniqkey");
    const std::string now = "1765000000";
    auto signedParams = [&](const std::string& actor) {
        return httplib::Params{{"now", now}, {"appid", "pn_ios"}, {"actor", actor}, {"key", key},
                               {"token", kit_->calcLoginTokenParamWithToken(token, now)}};
    };
    httplib::Client client(server_.baseURL());
    auto retCode = [&](const std::string& path, const httplib::Params& params) {
        auto reply = client.Post("/pnweb/imcloud/" + path, params);
        if (!reply) return -100;
        auto body = base::parseJson(reply->body);
        return body ? base::jsonInt(*body, "retCode", -200) : -300;
    };
    httplib::Params unknownKey = signedParams("derodizualice");
    unknownKey.find("key")->second = "none";
    httplib::Params badToken = signedParams("derodizualice");
    badToken.find("token")->second = "0123";
    struct Case {
        const char* name;
        std::string path;
        httplib::Params params;
        int retCode;
    };
    for (const auto& c : std::vector<Case>{
             {"signed", "auth/chat/getQStat", signedParams("derodizualice"), 0},
             {"nothing", "auth/chat/getQStat", {}, 50006},
             {"in the URL", "auth/chat/getQStat?token=x", signedParams("derodizualice"), 50006},
             {"another actor", "auth/chat/getQStat", signedParams("derodizubob"), 50007},
             {"unknown key", "auth/chat/getQStat", unknownKey, 51001},
             {"bad token", "auth/chat/getQStat", badToken, 51003},
             {"no query token", "chat/log/binary", signedParams("derodizualice"), 51004},
             {"bad state", "auth/chat/setQStat", signedParams("derodizualice"), 50006}})
        EXPECT_EQ(retCode(c.path, c.params), c.retCode) << c.name;
}

}  // namespace

// What the service kept outlives a restart, each message once: the sandbox started again reads
// its journal of changes back over what is on disk, and folds it into the snapshot that another
// start reads.
TEST_F(CloudQueueTest, TheHistoryOutlivesARestartEachMessageOnce) {
    authorise();
    road_->cloudHistory()->keepChatAt("bob", "alice", 41, base::Json::array({{"T", "one"}}), 1765000000.5);
    road_->cloudHistory()->keepChatAt("alice", "bob", 42, base::Json::array({{"T", "two"}}), 1765000001.5);
    // The chat log with bob that alice's history answers, as message ids.
    auto chatLog = [&](sandbox::MessengerCloudHistory& history) {
        std::vector<int64_t> uuids;
        auto info = base::parseJson(history.issueServiceToken("alice"));
        if (!info) return uuids;
        const std::string now = "1765000100";
        const std::map<std::string, std::string> params = {
            {"now", now}, {"appid", "pn_ios"}, {"actor", "derodizualice"}, {"key", base::jsonString(*info, "uniqkey")},
            {"token", kit_->calcLoginTokenParamWithToken(base::jsonString(*info, "token"), now)},
            {"pwd", kit_->calcQueryPwdParamWithPwdToken(storedToken(), now)},
            {"uid", "derodizubob"}, {"btime", "0"}, {"etime", now}, {"count", "10"}};
        const auto page = history.answer("chat/log/binary", params, nullptr);
        EXPECT_EQ(base::jsonInt(page, "retCode", -1), 0) << base::dumpJson(page);
        for (const auto& message : base::jsonArray(base::jsonObject(page, "result"), "msgs"))
            uuids.push_back(base::jsonInt64(message, "uuid"));
        return uuids;
    };
    server_.stop();
    ASSERT_TRUE(server_.start()) << server_.error();
    EXPECT_EQ(chatLog(*road_->cloudHistory()), (std::vector<int64_t>{41, 42}));
    sandbox::MessengerCloudHistory again(
        base::appendPath(base::appendPath(base::Sandbox::root(), "sandbox-data"), "messenger"));
    again.load();
    EXPECT_EQ(chatLog(again), (std::vector<int64_t>{41, 42}));
}
