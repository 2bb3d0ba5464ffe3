// In-app advertisements: the ad list fetched from the sandbox fills the local store, and the
// store's choice of the ad to show on a virtual clock: the window ends, closing, the daily
// reset, reloads that keep what the user closed, and the store's file.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "Logic/Engine/ZDLocalAdvertisementManager.h"
#include "Logic/Engine/ZDLogicEngine_Advertisement.h"
#include "Logic/Engine/ZDLogicModel_Advertisement.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/FileManager.h"

namespace {

using Ad = std::shared_ptr<ZDLogicModel_Advertisement>;

int64_t nowMs() { return static_cast<int64_t>(std::trunc(ZAPI::timestamp().timeIntervalSince1970() * 1000)); }

constexpr int64_t kHourMs = 3600 * 1000;

Ad adOf(int64_t id, int type, int64_t createDate, int64_t expireDate) {
    return ZDLogicModel_Advertisement::modelWithDictionary(
        {{"id", id}, {"type", type}, {"createDate", createDate}, {"expireDate", expireDate}});
}

// An ad of slot 1 running from an hour ago for `hours` hours.
Ad runningAd(int64_t id, int64_t hours = 48) { return adOf(id, 1, nowMs() - kHourMs, nowMs() + hours * kHourMs); }

class AdvertisementStoreTest : public testing::Test {
protected:
    AdvertisementStoreTest() {
        // 10:00 of a day in the device zone, so that a few hours stay within the day.
        const double now = base::Clock::now();
        const double dayStart = now - std::fmod(now + 8 * 3600, 86400);
        env.advanceClock(dayStart + 86400 + 10 * 3600 - now);
    }
    void toNextDay() { env.advanceClock(24 * 3600); }

    test::TestEnvironment env;
    std::shared_ptr<ZDLocalAdvertisementManager> store = ZDLocalAdvertisementManager::sharedManager();
};

TEST_F(AdvertisementStoreTest, TheWindowIncludesBothEnds) {
    const int64_t now = nowMs();
    struct Case {
        int64_t createDate, expireDate;
        bool shown;
    } cases[] = {
        {now + 1, now + kHourMs, false},
        {now, now + kHourMs, true},
        {now - kHourMs, now, true},
        {now - kHourMs, now - 1, false},
    };
    for (const Case& c : cases) {
        store->reloadData({adOf(7, 1, c.createDate, c.expireDate)});
        EXPECT_EQ(store->validAdvertisement(1) != nullptr, c.shown) << c.createDate - now << " " << c.expireDate - now;
    }
    store->reloadData({adOf(7, 2, now - 1, now + 1)});
    EXPECT_FALSE(store->validAdvertisement(1)) << "another slot's ad";
}

TEST_F(AdvertisementStoreTest, ClosingMovesToTheNextAdUntilTheNextDay) {
    store->reloadData({runningAd(1), adOf(2, 2, 0, nowMs() + kHourMs), runningAd(3)});
    Ad shown = store->validAdvertisement(1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->advId, 1);
    shown->setInvalid(1);
    shown = store->validAdvertisement(1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->advId, 3);
    shown->setInvalid(1);
    EXPECT_FALSE(store->validAdvertisement(1));

    // Later the same day, and without a reload on the next day, a closed ad stays closed
    // once closed again that day.
    env.advanceClock(3 * 3600);
    EXPECT_FALSE(store->validAdvertisement(1));
    toNextDay();
    shown = store->validAdvertisement(1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->advId, 1);
    shown->setInvalid(1);
    shown = store->validAdvertisement(1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->advId, 3) << "a closing made on a day without reload holds";
    EXPECT_EQ(store->validAdvertisement(1)->advId, 3);
}

TEST_F(AdvertisementStoreTest, AReloadKeepsWhatTheUserClosedAndNothingElse) {
    // Ad 2 has not begun at the first reload: its successor must not count as closed.
    store->reloadData({runningAd(1), adOf(2, 1, nowMs() + kHourMs, nowMs() + 5 * kHourMs)});
    store->validAdvertisement(1)->setInvalid(1);
    store->reloadData({runningAd(1), adOf(2, 1, nowMs() + kHourMs, nowMs() + 5 * kHourMs), runningAd(4)});
    Ad shown = store->validAdvertisement(1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->advId, 4) << "ad 1 stays closed, ad 4 is new";
    env.advanceClock(2 * 3600);
    shown = store->validAdvertisement(1);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->advId, 2) << "not yet begun at the reload is not closed";
}

TEST_F(AdvertisementStoreTest, TheAdAfterAnotherNeverWrapsAround) {
    store->reloadData({runningAd(1), runningAd(2), runningAd(3)});
    const auto list = store->advertisements;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(store->validAdvertisementAfterAdv(list[0], 1), list[1]);
    list[1]->setInvalid(1);
    EXPECT_EQ(store->validAdvertisementAfterAdv(list[0], 1), list[2]);
    EXPECT_FALSE(store->validAdvertisementAfterAdv(list[2], 1)) << "the last ad";
    EXPECT_FALSE(store->validAdvertisementAfterAdv(runningAd(1), 1)) << "an ad not in the store";
    EXPECT_FALSE(store->validAdvertisementAfterAdv(nullptr, 1));
}

TEST_F(AdvertisementStoreTest, TheStoreSurvivesARestartAndClearUpEmptiesIt) {
    store->reloadData({runningAd(1), runningAd(2)});
    store->invalidData(1);
    ASSERT_TRUE(base::fileExists(ZDLocalAdvertisementManager::filePath()));

    ZDLocalAdvertisementManager restarted;
    restarted.readFromFile();
    ASSERT_EQ(restarted.advertisements.size(), 2u);
    EXPECT_EQ(restarted.advertisements[0]->invalid, 1);
    EXPECT_EQ(restarted.advertisements[1]->expireDate, store->advertisements[1]->expireDate);
    EXPECT_EQ(restarted.timeStamp, std::floor(store->timeStamp));
    ASSERT_TRUE(restarted.validAdvertisement(1));
    EXPECT_EQ(restarted.validAdvertisement(1)->advId, 2);

    store->clearUp();
    EXPECT_FALSE(base::fileExists(ZDLocalAdvertisementManager::filePath()));
    EXPECT_FALSE(store->validAdvertisement(1));
    store->reloadData({runningAd(1)});
    ASSERT_TRUE(store->validAdvertisement(1)) << "a reload after clearUp starts afresh";
    EXPECT_EQ(store->validAdvertisement(1)->advId, 1);

    // A file that is not an archive of the store leaves a new store empty.
    ASSERT_TRUE(base::writeFileAtomically(ZDLocalAdvertisementManager::filePath(), std::string_view("garbage")));
    ZDLocalAdvertisementManager unreadable;
    unreadable.readFromFile();
    EXPECT_TRUE(unreadable.advertisements.empty());
}

TEST(AdvertisementModel, NumbersReadAsNumbersOrText) {
    test::TestEnvironment env;
    Ad ad = ZDLogicModel_Advertisement::modelWithDictionary(
        {{"id", "9007199254740993"}, {"type", "1"}, {"state", nullptr}, {"action", "shop:id=5"},
         {"createDate", "1700000000000"}, {"expireDate", 1700000360000}, {"invalid", 1}});
    EXPECT_EQ(ad->advId, 9007199254740993);
    EXPECT_EQ(ad->type, 1);
    EXPECT_EQ(ad->state, 0);
    EXPECT_EQ(ad->action, "shop:id=5");
    EXPECT_FALSE(ad->imgUrl);
    EXPECT_EQ(ad->createDate, 1700000000000);
    EXPECT_EQ(ad->expireDate, 1700000360000);
    EXPECT_EQ(ad->invalid, 0) << "the mark is the app's own";
}

class AdvertisementEngineTest : public test::AppServerEngineTest {};

TEST_F(AdvertisementEngineTest, TheAdListFillsTheStoreAndAFailureLeavesIt) {
    auto engine = ZDLogicEngine_Advertisement::sharedEngine();
    engine->getAdvertisements(1, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    EXPECT_EQ(sentData("oss.ad"), (base::Json{{"aType", 1}}));
    auto reply = last<ZDGetAdvertisementResponse>();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->publicCMDID, 1912);
    ASSERT_FALSE(reply->advertisements.empty());
    auto store = ZDLocalAdvertisementManager::sharedManager();
    EXPECT_EQ(store->advertisements, reply->advertisements);
    Ad shown = store->validAdvertisement(1);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->imgUrl && shown->action);
    EXPECT_LE(shown->createDate, nowMs());
    bool notYetBegun = false;
    for (const Ad& ad : reply->advertisements) notYetBegun |= ad->createDate > nowMs();
    EXPECT_TRUE(notYetBegun) << "the sandbox sends one ad that has not begun";

    sandbox.appRoad().script("oss.ad", {.body = sandbox::AppServerRoad::replyBody(-1, "busy", base::Json::object())});
    engine->getAdvertisements(1, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    EXPECT_EQ(caller->log.back(), "fail 1912 -1");
    EXPECT_EQ(store->advertisements, reply->advertisements);

    // A reply without ads empties the store.
    script("oss.ad", {{"other", 1}});
    engine->getAdvertisements(1, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    EXPECT_TRUE(store->advertisements.empty());
    EXPECT_FALSE(store->validAdvertisement(1));
}

}  // namespace
