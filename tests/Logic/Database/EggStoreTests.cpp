#include <cmath>

#include <gtest/gtest.h>

#include "Logic/Database/ZDLocalEggManager.h"
#include "Logic/Engine/ZDLogicModel_Egg.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/FileManager.h"
#include "base/Plist.h"
#include "support/TestEnvironment.h"

namespace {

using Eggs = ZDLocalEggManager::EggList;

int64_t serverMillis() {
    return static_cast<int64_t>(std::trunc(ZAPI::timestamp().timeIntervalSince1970() * 1000));
}

// An egg valid for an hour around the server's now.
std::shared_ptr<ZDLogicModel_Egg> egg(int64_t id, int kind, const std::string& targets) {
    return ZDLogicModel_Egg::modelWithJSON(base::Json{{"id", id},
                                                      {"targetType", kind},
                                                      {"targetIds", targets},
                                                      {"validStart", serverMillis() - 3600 * 1000},
                                                      {"validEnd", serverMillis() + 3600 * 1000}});
}

int64_t shownId(int kind, int32_t target) {
    auto shown = ZDLocalEggManager::sharedManager()->validEgg(kind, target);
    return shown ? shown->eggId : -1;
}

class EggStoreTest : public testing::Test {
protected:
    test::TestEnvironment env;
};

TEST_F(EggStoreTest, ModelReadsTheReplyTolerantly) {
    auto model = ZDLogicModel_Egg::modelWithJSON(base::Json::parse(R"({
        "id": "9007199254740993", "targetType": "3", "targetIds": "7", "validStart": 5,
        "validEnd": "6", "eggIcon": "http://img/egg.png", "popTitle": "Hi", "popStyle": 2,
        "action": "darev://shop?id=7", "invalidArray": ["7", 8]})"));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->eggId, 9007199254740993LL);
    EXPECT_EQ(model->targetType, 3);
    EXPECT_EQ(model->validEnd, 6);
    EXPECT_EQ(model->popStyle, 2);
    EXPECT_EQ(model->action, "darev://shop?id=7");
    EXPECT_EQ(model->invalidArray, (std::vector<std::string>{"7", "8"}));

    auto bare = ZDLogicModel_Egg::modelWithJSON(base::Json::object());
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->eggId, 0);
    EXPECT_TRUE(bare->invalidArray.empty());
    EXPECT_FALSE(bare->targetIdArray());
}

TEST_F(EggStoreTest, TargetIdArray) {
    using List = std::optional<std::vector<std::string>>;
    const struct {
        const char* targetIds;
        List expected;
    } cases[] = {
        {"", std::nullopt},
        {"0", List{{"0"}}},
        {"-3", List{{"-3"}}},
        {"12,0,-3,45", List{{"12", "45"}}},
        {"11,12,", List{{"11", "12"}}},
        {"0,0", List{std::vector<std::string>{}}},
    };
    for (const auto& c : cases) {
        ZDLogicModel_Egg model;
        model.targetIds = c.targetIds;
        EXPECT_EQ(model.targetIdArray(), c.expected) << c.targetIds;
    }
}

TEST_F(EggStoreTest, TimeIsValidIncludesBothEndsOnTheServerClock) {
    VADODConfiguration::shareInstance()->setTimestampOffset(-86400.25);
    const int64_t now = serverMillis();
    const struct {
        int64_t start, end;
        bool valid;
    } cases[] = {
        {now - 10, now, true},
        {now, now + 10, true},
        {now + 1, now + 10, false},
        {now - 10, now - 1, false},
    };
    for (const auto& c : cases) {
        ZDLogicModel_Egg model;
        model.validStart = c.start;
        model.validEnd = c.end;
        EXPECT_EQ(model.timeIsValid(), c.valid) << c.start - now << ".." << c.end - now;
    }
}

TEST_F(EggStoreTest, NeedToUpdateAfterSixHoursOfServerTime) {
    auto store = ZDLocalEggManager::sharedManager();
    EXPECT_TRUE(store->needToUpdate());  // never fetched

    VADODConfiguration::shareInstance()->setTimestampOffset(-5000);
    env.advanceClock(0.375);
    store->reloadData({egg(1, ZDLocalEggManager::kTargetShop, "0")});
    EXPECT_FALSE(store->needToUpdate());
    env.advanceClock(21599);
    EXPECT_FALSE(store->needToUpdate());
    // Only the server clock counts: moving its offset by the last second makes the list due.
    VADODConfiguration::shareInstance()->setTimestampOffset(-4999);
    EXPECT_TRUE(store->needToUpdate());
    VADODConfiguration::shareInstance()->setTimestampOffset(-5000);
    env.advanceClock(1);
    EXPECT_TRUE(store->needToUpdate());

    store->reloadData({});
    EXPECT_FALSE(store->needToUpdate());
    store->clearUp();
    EXPECT_TRUE(store->eggs().empty());
    EXPECT_FALSE(base::fileExists(ZDLocalEggManager::filePath()));
    EXPECT_TRUE(store->needToUpdate());
}

TEST_F(EggStoreTest, ChoosesTheFirstEggForKindIdAndTime) {
    auto expired = egg(1, ZDLocalEggManager::kTargetShop, "0");
    expired->validEnd = serverMillis() - 1;
    ZDLocalEggManager::sharedManager()->reloadData({
        expired,
        egg(2, ZDLocalEggManager::kTargetTheme, "12"),
        egg(3, ZDLocalEggManager::kTargetShop, "11,12"),
        egg(4, ZDLocalEggManager::kTargetShop, "12,13"),
    });
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetShop, 12), 3);  // earlier of two wins
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetShop, 13), 4);
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetShop, 14), -1);  // expired every-page egg
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetTheme, 12), 2);
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetBrand, 12), -1);
}

TEST_F(EggStoreTest, UsedMarksHideEggsAndSurviveANewList) {
    auto store = ZDLocalEggManager::sharedManager();
    store->reloadData({egg(5, ZDLocalEggManager::kTargetShop, "0"),
                       egg(6, ZDLocalEggManager::kTargetBrand, "11,12")});
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetShop, 77), 5);
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetShop, 78), 5);

    store->invalidData(5, 77);  // an every-page egg tapped once is used everywhere
    store->invalidData(6, 11);
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetShop, 77), -1);
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetShop, 78), -1);
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetBrand, 11), -1);
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetBrand, 12), 6);

    // The server sends both eggs again as new objects, plus a new one: marks carry over once.
    store->reloadData({egg(6, ZDLocalEggManager::kTargetBrand, "11,12"),
                       egg(5, ZDLocalEggManager::kTargetShop, "0"),
                       egg(7, ZDLocalEggManager::kTargetShop, "78")});
    store->reloadData({egg(6, ZDLocalEggManager::kTargetBrand, "11,12"),
                       egg(5, ZDLocalEggManager::kTargetShop, "0"),
                       egg(7, ZDLocalEggManager::kTargetShop, "78")});
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetShop, 77), -1);
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetShop, 78), 7);
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetBrand, 11), -1);
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetBrand, 12), 6);
    EXPECT_EQ(store->eggs()[0]->invalidArray, std::vector<std::string>{"11"});
    EXPECT_EQ(store->eggs()[1]->invalidArray, std::vector<std::string>{"0"});

    // An egg the server stops sending loses its marks with it.
    store->reloadData({egg(7, ZDLocalEggManager::kTargetShop, "78")});
    store->reloadData({egg(6, ZDLocalEggManager::kTargetBrand, "11,12")});
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetBrand, 11), 6);
}

TEST_F(EggStoreTest, ArchiveIsWrittenAtomicallyAndReadBackAfterARestart) {
    auto store = ZDLocalEggManager::sharedManager();
    VADODConfiguration::shareInstance()->setTimestampOffset(0.75);
    auto sent = egg(8, ZDLocalEggManager::kTargetTheme, "21,22");
    sent->popTitle = "惊喜";
    sent->popStyle = 3;
    store->reloadData({sent});
    store->invalidData(8, 21);
    EXPECT_NE(store->timeStamp(), std::trunc(store->timeStamp()));

    // Only the archive is in Library: no temporary file is left beside it.
    EXPECT_EQ(base::contentsOfDirectory(base::deletingLastPathComponent(ZDLocalEggManager::filePath())),
              std::vector<std::string>{"eggLocalFile"});
    auto plist = base::Plist::readFile(ZDLocalEggManager::filePath());
    ASSERT_TRUE(plist);
    const auto& root = (*plist)["$object"];
    EXPECT_EQ(root["timeStamp"], static_cast<int64_t>(store->timeStamp()));
    EXPECT_EQ(root["eggs"][0]["id"], 8);
    EXPECT_EQ(root["eggs"][0]["targetIds"], "21,22");

    ZDLocalEggManager restarted;
    restarted.readFromFile();
    ASSERT_EQ(restarted.eggs().size(), 1u);
    EXPECT_EQ(restarted.timeStamp(), std::trunc(store->timeStamp()));
    const auto& back = *restarted.eggs()[0];
    EXPECT_EQ(back.popTitle, "惊喜");
    EXPECT_EQ(back.popStyle, 3);
    EXPECT_EQ(back.validStart, sent->validStart);
    EXPECT_EQ(back.validEnd, sent->validEnd);
    EXPECT_EQ(back.invalidArray, std::vector<std::string>{"21"});

    // A tap on an unknown egg changes nothing but still writes the file.
    ASSERT_TRUE(base::removeItem(ZDLocalEggManager::filePath()));
    store->invalidData(999, 21);
    ZDLocalEggManager again;
    again.readFromFile();
    ASSERT_EQ(again.eggs().size(), 1u);
    EXPECT_EQ(again.eggs()[0]->invalidArray, std::vector<std::string>{"21"});
}

TEST_F(EggStoreTest, SharedStoreLoadsTheFileOnFirstUse) {
    ZDLocalEggManager earlier;
    earlier.reloadData({egg(9, ZDLocalEggManager::kTargetShop, "5")});
    auto store = ZDLocalEggManager::sharedManager();
    ASSERT_EQ(store->eggs().size(), 1u);
    EXPECT_EQ(shownId(ZDLocalEggManager::kTargetShop, 5), 9);
    EXPECT_FALSE(store->needToUpdate());
}

TEST_F(EggStoreTest, DamagedOrForeignArchiveGivesAnEmptyStore) {
    const auto path = ZDLocalEggManager::filePath();
    ASSERT_TRUE(base::createDirectories(base::deletingLastPathComponent(path)));
    ZDLocalEggManager good;
    good.reloadData({egg(10, ZDLocalEggManager::kTargetShop, "0")});
    auto intact = base::readFile(path);
    ASSERT_TRUE(intact);

    base::Data truncated(intact->begin(), intact->begin() + intact->size() / 2);
    auto foreignRoot = base::KeyedArchive::archivedData(*egg(11, 1, "0"));
    ASSERT_TRUE(foreignRoot);
    // An archive whose list holds something other than eggs must not revive it.
    auto withListClass = [&](const char* className) {
        auto plist = base::Plist::read(*intact);
        if (!plist)
            return base::Data();  // the case then fails on its own
        (*plist)["$object"]["eggs"][0]["$class"] = className;
        return base::Plist::writeBinary(*plist).value_or(base::Data());
    };
    ASSERT_FALSE(withListClass("ZDLogicModel_Egg").empty());

    const struct {
        const char* name;
        base::Data bytes;
    } cases[] = {
        {"garbage", base::Data{'n', 'o', 't', ' ', 'a', 'n', ' ', 'a', 'r', 'c', 'h', 'i', 'v', 'e'}},
        {"truncated", truncated},
        {"egg as root", *foreignRoot},
        {"store inside the list", withListClass("ZDLocalEggManager")},
        {"unknown class in the list", withListClass("NoSuchEggClass")},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(base::writeFileAtomically(path, c.bytes));
        ZDLocalEggManager fresh;
        fresh.readFromFile();
        EXPECT_TRUE(fresh.eggs().empty()) << c.name;
        EXPECT_TRUE(fresh.needToUpdate()) << c.name;
    }
    ASSERT_TRUE(base::writeFileAtomically(path, *intact));
    ZDLocalEggManager fresh;
    fresh.readFromFile();
    EXPECT_EQ(fresh.eggs().size(), 1u);
}

}  // namespace
