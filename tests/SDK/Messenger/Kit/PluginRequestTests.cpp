// Plug-in requests: the store's plug-in records kept in step with the sandbox's plug-in server
// (list, details, withdrawn plug-ins uninstalled, install and uninstall), and the replies the
// sandbox never sends from a scripted server.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/ManagedObjectJSON.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "SDK/Messenger/Kit/PluginRequests.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/MessengerRoad.h"
#include "sandbox/MessengerWebRoad.h"
#include "store/Predicate.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using messenger::DataEnvironment;
using messenger::PluginUtils;
using messenger::QELBaseDataRequest;

class PluginWaiter final : public messenger::DataRequestDelegate {
public:
    void requestDidFinishLoad(QELBaseDataRequest&) override { ++ended; }
    void requestDidFailLoadWithError(QELBaseDataRequest&, const net::Error&) override { ++ended; }
    int ended = 0;
};

class PluginRequestTest : public testing::Test {
protected:
    void SetUp() override {
        auto& environment = DataEnvironment::sharedDataEnvironment();
        environment.reset();
        storePath = base::appendPath(base::Sandbox::caches(), "messenger.sqlite");
        ASSERT_TRUE(environment.openStore(storePath));
        environment.setToken("raw-login-token");
        base::UserDefaults::standard()->setString("rorivorualice", DataEnvironment::kUserIdKey);
    }
    void TearDown() override {
        DataEnvironment::sharedDataEnvironment().setToken(std::nullopt);
        DataEnvironment::sharedDataEnvironment().reset();
    }
    std::shared_ptr<store::ManagedObjectContext> context() {
        return DataEnvironment::sharedDataEnvironment().managedObjectContext();
    }
    // A record with its chat session and two messages.
    void addPlugin(int64_t pid, int64_t gmtModified, int installed) {
        auto record = PluginUtils::sharedInstance()->insertPluginInfo(pid);
        record->setValueForKey("gmtModified", gmtModified);
        record->setValueForKey("installed", installed);
        record->setValueForKey("is_new", false);
        auto session = messenger::createObjectInEntityWithName(*context(), messenger::kSessionEntity, true);
        session->setValueForKey("sessionId", messenger::kPluginSessionPrefix + std::to_string(pid));
        session->setValueForKey("type", messenger::kSessionTypePlugin);
        for (int i = 0; i < 2; ++i) {
            auto notice = messenger::createObjectInEntityWithName(*context(), messenger::kPluginMessagesEntity, true);
            notice->setValueForKey("item_id", std::to_string(i));
            notice->setObjectForKey("plugin_id", record);
        }
        ASSERT_TRUE(DataEnvironment::sharedDataEnvironment().saveCoreData());
    }
    // Read from the file by a fresh store stack.
    std::shared_ptr<store::ManagedObject> record(int64_t pid) {
        EXPECT_TRUE(DataEnvironment::sharedDataEnvironment().openStore(storePath));
        return PluginUtils::sharedInstance()->getPluginInfo(pid);
    }
    size_t countFor(const char* entity, int64_t pid) {
        const bool session = std::string(entity) == messenger::kSessionEntity;
        return messenger::numberOfObjectsInEntityWithName(
            *context(), entity,
            session ? store::Predicate::predicateWithFormat(
                          "sessionId == %@", {messenger::kPluginSessionPrefix + std::to_string(pid)})
                    : store::Predicate::predicateWithFormat("plugin_id.pid == %@", {pid}));
    }
    template <class T>
    std::shared_ptr<T> run(base::Json parameters) {
        auto waiter = std::make_shared<PluginWaiter>();
        auto request = QELBaseDataRequest::requestWithDelegate<T>(waiter, std::move(parameters));
        EXPECT_TRUE(env.runUntil([&] { return waiter->ended > 0; }, 30));
        return request;
    }

    test::TestEnvironment env;
    std::string storePath;
};

TEST_F(PluginRequestTest, TheMirrorFollowsTheSandboxsPluginServer) {
    sandbox::MarketplaceSandbox sandbox{sandbox::Options{
        .dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    ASSERT_TRUE(sandbox.start()) << sandbox.error();
    auto* messengerRoad = dynamic_cast<sandbox::MessengerRoad*>(sandbox.road("messenger"));
    auto* web = dynamic_cast<sandbox::MessengerWebRoad*>(sandbox.road("messenger-web"));
    ASSERT_NE(messengerRoad, nullptr);
    ASSERT_NE(web, nullptr);
    messengerRoad->addAccount("alice", "pw");
    auto& environment = DataEnvironment::sharedDataEnvironment();
    environment.setToken(messengerRoad->issueToken("alice"));
    environment.useServicesAt(sandbox.baseURL() + "/pnweb");

    addPlugin(101, 1700000101, 1);  // unchanged
    addPlugin(104, 5, 1);           // withdrawn on the server
    addPlugin(999, 1, 1);           // no longer the user's
    auto utils = PluginUtils::sharedInstance();
    ASSERT_TRUE(utils->isPluginListOutOfDate());

    // The list, then the details of what changed, then the withdrawn one uninstalled.
    auto list = utils->updatePluginsInfoIfNeed();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(env.runUntil([&] { return web->stateOf("plugins", "alice") == base::Json({101, 102}); }, 30))
        << web->stateOf("plugins", "alice");
    EXPECT_EQ(list->resultDic()["updateList"], base::Json({102, 103, 104}));
    EXPECT_FALSE(list->result().has_value());
    EXPECT_FALSE(utils->isPluginListOutOfDate());
    EXPECT_EQ(utils->updatePluginsInfoIfNeed(), nullptr);

    EXPECT_EQ(record(999), nullptr);
    ASSERT_NE(record(101), nullptr);
    EXPECT_FALSE(record(101)->boolForKey("is_new"));
    const auto coupons = record(102);
    ASSERT_NE(coupons, nullptr);
    EXPECT_EQ(coupons->stringForKey("name"), "优惠券");
    EXPECT_EQ(coupons->integerForKey("installed"), 1);
    EXPECT_EQ(coupons->integerForKey("gmtModified"), 1700000102);
    EXPECT_TRUE(coupons->boolForKey("is_new"));
    EXPECT_EQ(record(103)->integerForKey("installed"), 0);
    // The withdrawn plug-in keeps its record and loses its session and messages.
    ASSERT_NE(record(104), nullptr);
    EXPECT_EQ(countFor(messenger::kSessionEntity, 104), 0u);
    EXPECT_EQ(countFor(messenger::kPluginMessagesEntity, 104), 0u);
    EXPECT_EQ(countFor(messenger::kPluginMessagesEntity, 101), 2u);

    // Install one: its pending state is cleared.
    record(103)->setValueForKey("uninstall_pending", PluginUtils::kPendingInstall);
    environment.saveCoreData();
    auto waiter = std::make_shared<PluginWaiter>();
    utils->sendMgrPluginRequest(103, true, waiter);
    ASSERT_TRUE(env.runUntil([&] { return waiter->ended == 1; }, 30));
    EXPECT_EQ(record(103)->integerForKey("installed"), 1);
    EXPECT_EQ(record(103)->integerForKey("uninstall_pending"), 0);
    EXPECT_EQ(web->stateOf("plugins", "alice"), base::Json({101, 102, 103}));

    // The login token itself is no credential of the web services: only its hashed form.
    auto raw = run<messenger::PluginMgrRequest>({{"pluginids", {101, 103}}, {"uid", "rorivorualice"},
                                                 {"token", environment.getToken().value()}, {"requesttype", 4}});
    EXPECT_EQ(raw->resultDic()["retCode"], 401);
    EXPECT_EQ(web->stateOf("plugins", "alice"), base::Json({101, 102, 103}));
    // A list of ids uninstalls on the server and changes no record; an unknown id is the
    // server's error and changes nothing.
    const std::string hashed = environment.getSelfHashToken().value();
    run<messenger::PluginMgrRequest>({{"pluginids", {101, 103}}, {"uid", "rorivorualice"},
                                      {"token", hashed}, {"requesttype", 4}});
    EXPECT_EQ(web->stateOf("plugins", "alice"), base::Json({102}));
    EXPECT_EQ(record(103)->integerForKey("installed"), 1);
    auto unknown = run<messenger::PluginMgrRequest>({{"pluginids", 555}, {"uid", "rorivorualice"},
                                                     {"token", hashed}, {"requesttype", 3}});
    EXPECT_EQ(unknown->resultDic()["retCode"], 3);
}

TEST_F(PluginRequestTest, RepliesTheSandboxNeverSends) {
    test::LoopbackServer server;
    DataEnvironment::sharedDataEnvironment().useServicesAt(server.url(""));
    const std::string path = "/mobileimweb/pnplugin/userplugin.json";
    const auto reply = [&](const base::Json& body) { server.route("GET", path, test::Reply{.body = body.dump()}); };
    addPlugin(7, 70, 1);

    // A failing list changes nothing; a new id without a modification time needs no details.
    reply({{"retCode", 1}, {"plugin_id_list", base::Json::array()}});
    auto failed = run<messenger::GetPluginListRequest>({{"version", 2}});
    EXPECT_NE(record(7), nullptr);
    EXPECT_FALSE(failed->resultDic().contains("updateList"));
    reply({{"retCode", 0},
           {"plugin_id_list", {{{"id", 7}, {"gmtModify", 70}}, {{"id", 8}, {"gmtModify", 0}}, {{"id", 9}, {"gmtModify", 4294967296 + 5}}}}});
    auto listed = run<messenger::GetPluginListRequest>({{"version", 2}});
    // 2^32 + 5 compares as 5 with a record that has none: listed.
    EXPECT_EQ(listed->resultDic()["updateList"], base::Json({9}));

    // The raw token goes in the header; the list of ids is one escaped value.
    EXPECT_EQ(server.lastRequest(path).header("token").size(), 35u);
    reply({{"retCode", 0}});
    run<messenger::PluginMgrRequest>({{"pluginids", {7, 8}}, {"token", "raw-login-token"}, {"requesttype", 4}});
    const auto sent = server.lastRequest(path);
    EXPECT_EQ(sent.header("token"), "raw-login-token");
    EXPECT_NE(sent.query.find("pluginids=7%2C8"), std::string::npos) << sent.query;
    EXPECT_EQ(sent.query.find("raw-login-token"), std::string::npos);

    // Details: a withdrawn id without record gets one; an installed one turned off loses its
    // session and messages but keeps its record.
    reply({{"retCode", 0},
           {"plugin_detail_list",
            {{{"id", 20}, {"abandoned", 1}, {"installed", 1}, {"title", "New"}},
             {{"id", 7}, {"abandoned", 0}, {"installed", 0}, {"title", "Seven"}}}}});
    run<messenger::GetPluginsDetailRequest>({{"pluginids", "20,7"}, {"token", "raw-login-token"}});
    ASSERT_NE(record(20), nullptr);
    EXPECT_EQ(record(20)->stringForKey("name"), "New");
    EXPECT_TRUE(record(20)->boolForKey("is_new"));
    ASSERT_NE(record(7), nullptr);
    EXPECT_EQ(record(7)->integerForKey("installed"), 0);
    EXPECT_EQ(countFor(messenger::kSessionEntity, 7), 0u);
    EXPECT_EQ(countFor(messenger::kPluginMessagesEntity, 7), 0u);

    // Not JSON: nothing changes.
    server.route("GET", path, test::Reply{.body = "<html>"});
    run<messenger::PluginMgrRequest>({{"pluginids", 7}, {"requesttype", 3}});
    EXPECT_EQ(record(7)->integerForKey("installed"), 0);
}

}  // namespace
