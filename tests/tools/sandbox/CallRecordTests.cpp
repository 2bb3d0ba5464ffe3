// The sandbox's record of recent calls: what each road notes of a call as it arrives over
// HTTP, and the bounds that keep the record small.
#include "sandbox/CallRecord.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/OpenPlatformRoad.h"

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

TEST(CallRecordTest, KeepsTheLastCallsOfEachRoadInArrivalOrder) {
    sandbox::CallRecord record;
    record.note("analytics", "2001", base::Json{{"page", "Page_Home"}});
    for (size_t i = 0; i < sandbox::CallRecord::kPerRoad + 5; ++i)
        record.note("gateway", "api." + std::to_string(i), base::Json{{"n", i}, {"on", true}});
    record.note("content", "home.json", std::map<std::string, std::string>{{"v", "2"}});

    EXPECT_EQ(record.count(), sandbox::CallRecord::kPerRoad + 7);
    const auto calls = record.calls();
    ASSERT_EQ(calls.size(), sandbox::CallRecord::kPerRoad + 2);
    // A busy road drops its own oldest calls only.
    EXPECT_EQ(calls.front().api, "2001");
    EXPECT_EQ(calls[1].api, "api.5");
    EXPECT_EQ(calls[1].fields, (Fields{{"n", "5"}, {"on", "true"}}));
    EXPECT_EQ(calls.back().api, "home.json");
    for (size_t i = 1; i < calls.size(); ++i)
        EXPECT_LT(calls[i - 1].sequence, calls[i].sequence);
}

TEST(CallRecordTest, CutsLongFieldsAtACharacterAndLimitsTheirNumber) {
    sandbox::CallRecord record;
    base::Json fields = {{"text", std::string(sandbox::CallRecord::kMaxFieldBytes - 1, 'a') + "好"}};
    for (size_t i = 0; i < sandbox::CallRecord::kMaxFields + 3; ++i)
        fields["f" + std::to_string(100 + i)] = "x";
    record.note("gateway", "a.b", fields);
    record.note("gateway", "a.c", base::Json::array({1, 2}));

    const auto calls = record.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].fields.size(), sandbox::CallRecord::kMaxFields);
    const std::string* text = calls[0].field("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, std::string(sandbox::CallRecord::kMaxFieldBytes - 1, 'a'));
    EXPECT_EQ(calls[0].field("missing"), nullptr);
    EXPECT_TRUE(calls[1].fields.empty());
}

// Each road notes its calls under the name it gives them, with the data fields decoded,
// whether or not the call passes the road's checks.
TEST(CallRecordTest, RoadsNoteWhatTheyReceive) {
    const std::string data = base::appendPath(base::Sandbox::root(), "sandbox-data");
    sandbox::MarketplaceSandbox server(sandbox::Options{.dataFolder = data});
    ASSERT_TRUE(server.start()) << server.error();
    httplib::Client client(server.baseURL());
    client.set_url_encode(false);  // the queries go out as written

    ASSERT_TRUE(client.Get("/zds/home.json?v=3"));
    ASSERT_TRUE(client.Get(std::string(sandbox::GatewayRoad::kEndpointPath) + "?api=com.virivo.client.sys.getAppToken&v=*&data=%7B%22key%22%3A%22shopper%22%2C%22n%22%3A2%7D"));
    ASSERT_TRUE(client.Post(sandbox::AppServerRoad::kEndpointPath, "api=home.banner&appKey=k&data=%7B%22city%22%3A%22%E6%9D%AD%E5%B7%9E%22%7D",
                            "application/x-www-form-urlencoded"));
    ASSERT_TRUE(client.Post(sandbox::OpenPlatformRoad::kEndpointPath, "method=virivo.items.get&q=mug", "application/x-www-form-urlencoded"));
    ASSERT_TRUE(client.Post("/cashier/gateway.do",
                            R"({"data":{"api_name":"sdk_pay","params":{"orderInfo":"o-1"}}})", "application/octet-stream"));

    std::vector<std::string> seen;
    for (const auto& call : server.callRecord().calls())
        seen.push_back(call.road + " " + call.api);
    EXPECT_EQ(seen, (std::vector<std::string>{"content home.json", "gateway com.virivo.client.sys.getAppToken",
                                              "appserver home.banner", "openplatform virivo.items.get",
                                              "cashier sdk_pay"}));
    const auto calls = server.callRecord().calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].fields, (Fields{{"v", "3"}}));
    EXPECT_EQ(calls[1].fields, (Fields{{"key", "shopper"}, {"n", "2"}}));
    ASSERT_NE(calls[2].field("city"), nullptr);
    EXPECT_EQ(*calls[2].field("city"), "杭州");
    EXPECT_EQ(calls[2].field("data"), nullptr);
    ASSERT_NE(calls[3].field("q"), nullptr);
    EXPECT_EQ(*calls[3].field("q"), "mug");
    EXPECT_EQ(calls[4].fields, (Fields{{"orderInfo", "o-1"}}));
}

}  // namespace
