// The messenger's sellers remember their conversations across a start of the servers afresh
// over the same data folder: a seller does not greet a shopper twice the same day, answers a
// stock question about the item the conversation named before, and numbers its messages past
// every one the servers handed out before. What it keeps of a conversation is one day, not one
// per day.
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "sandbox/Catalogue.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/MessengerRoad.h"
#include "sandbox/RoadSupport.h"
#include "MessengerRawClient.h"

namespace {

using namespace messenger_raw;

struct SellerMessage {
    int64_t id = 0;
    std::string text;
};

// The servers, started over `folder` with the test's account, and a line logged in as it.
struct Servers {
    explicit Servers(const std::string& folder) : market(sandbox::Options{.dataFolder = folder}) {}
    bool start() {
        if (!market.start()) return false;
        auto* road = dynamic_cast<sandbox::MessengerRoad*>(market.road("messenger"));
        if (!road) return false;
        road->addAccount("tester", "tester-password");
        client = std::make_unique<RawClient>(road->messengerPort());
        return logIn(*client, "tester", "tester-password");
    }
    // Asks the seller; what the seller says up to the message holding `until` (its greeting,
    // if any, comes before the answer). Empty when the answer does not come.
    std::vector<SellerMessage> ask(const std::string& seller, const std::string& question, const std::string& until) {
        std::vector<SellerMessage> said;
        if (!client->send(0x01000021, chatMessage(seller, question, ++sent))) return {};
        while (auto frame = client->receive()) {
            auto pushed = pushedText(*frame);
            if (!pushed) continue;
            im::Reader push(frame->body);
            push.str();
            push.u32();
            push.u8();
            said.push_back({push.i64(), pushed->second});
            if (pushed->second.find(until) != std::string::npos) return said;
        }
        return {};
    }
    sandbox::MarketplaceSandbox market;
    std::unique_ptr<RawClient> client;
    int64_t sent = 0;
};

// Virtual time from the moment it is made until it goes, whatever the test does.
struct VirtualClock {
    VirtualClock() { base::Clock::setVirtual(true); }
    ~VirtualClock() { base::Clock::setVirtual(false); }
};

TEST(MessengerSellerMemory, ASellerRemembersItsConversationAcrossAFreshStartAndKeepsOneDayOfIt) {
    const std::string folder = base::appendPath(base::Sandbox::root(), "seller-memory-data");
    base::removeItem(folder);
    const auto& catalogue = sandbox::Catalogue::shared();
    const auto& shop = catalogue.shops.front();
    const sandbox::CatalogueItem* item = nullptr;
    for (const auto& candidate : catalogue.items)
        if (candidate.shopId == shop.id) {
            item = &candidate;
            break;
        }
    ASSERT_NE(item, nullptr);
    const std::string named = "（" + std::to_string(item->id) + "）：";
    const std::string greeting = "欢迎光临" + shop.nick;
    VirtualClock clock;

    std::set<int64_t> ids;
    {
        Servers first(folder);
        ASSERT_TRUE(first.start()) << first.market.error();
        const auto said = first.ask(shop.nick, "多少钱 " + std::to_string(item->id), named + "价格");
        ASSERT_EQ(said.size(), 2u);
        EXPECT_NE(said[0].text.find(greeting), std::string::npos) << said[0].text;
        for (const auto& message : said) ids.insert(message.id);
    }

    // Started afresh over the same data, the same day: no second greeting, the item remembered,
    // and an id the phone does not hold yet.
    Servers second(folder);
    ASSERT_TRUE(second.start()) << second.market.error();
    auto said = second.ask(shop.nick, "有货吗", named);
    ASSERT_EQ(said.size(), 1u) << "the seller greeted again or did not answer about the item";
    EXPECT_NE(said[0].text.find(item->soldOut ? "已经卖完了" : "现货"), std::string::npos) << said[0].text;
    EXPECT_FALSE(ids.count(said[0].id)) << said[0].id;
    ids.insert(said[0].id);

    // Each new day greets once more; what the conversation keeps is that day alone.
    for (int day = 1; day <= 3; ++day) {
        base::Clock::jumpWall(24 * 3600);
        said = second.ask(shop.nick, "还有吗", named);
        ASSERT_EQ(said.size(), 2u) << "day " << day;
        EXPECT_NE(said[0].text.find(greeting), std::string::npos) << said[0].text;
        for (const auto& message : said) EXPECT_TRUE(ids.insert(message.id).second) << message.id;
    }
    const auto kept = sandbox::readJsonFile(base::appendPath(folder, "messenger/seller-memory.json"));
    ASSERT_TRUE(kept);
    const std::string today =
        base::formatDate(base::Date(base::Clock::now()), "yyyy-MM-dd", base::TimeZone::fixed(8 * 3600));
    EXPECT_EQ((*kept)["conversations"][shop.nick]["tester"], (base::Json{{"greeted", today}, {"item", item->id}}));
}

}  // namespace
