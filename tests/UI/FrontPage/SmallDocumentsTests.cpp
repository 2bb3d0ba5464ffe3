// The small content documents fetched from the sandbox's content road: schedule, activity and
// recommend lists and the hot item, with the hot item's property-list cache.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/ContentDocumentFixture.h"
#include "Logic/Engine/ZDSSmallDocuments.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Plist.h"

namespace {

class SmallDocumentsTest : public test::ContentDocumentTest {
protected:
    void SetUp() override {
        ContentDocumentTest::SetUp();
        ZDConfig::setValue("ZC_URL_ZDS_SCHEDULELIST", documentURL("schedule.json"));
        ZDConfig::setValue("ZC_URL_ZDS_ACTIVITY_URL", documentURL("activity.json"));
        ZDConfig::setValue("ZC_URL_ZDS_HOT_ITEM_URL", documentURL("hotitem.json"));
    }
};

TEST_F(SmallDocumentsTest, TheListsComeFromTheirConfiguredDocuments) {
    auto schedule = ZDSScheduleRequest::create();
    ASSERT_EQ(fetch(*schedule), "success");
    EXPECT_TRUE(schedule->params.empty());
    auto scheduleList = schedule->buildScheduleList();
    ASSERT_TRUE(scheduleList);
    EXPECT_FALSE(base::jsonArray(*scheduleList, "schedule").empty()) << "the whole reply";

    auto activities = ZDSGetActivityRequest::create();
    ASSERT_EQ(fetch(*activities), "success");
    auto list = activities->buildActivityList();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->is_array());
    EXPECT_FALSE(list->empty());
    auto recommend = ZDSGetRecommendRequest::create();
    EXPECT_EQ(recommend->apiMethod, activities->apiMethod);
    ASSERT_EQ(fetch(*recommend), "success");
    EXPECT_EQ(recommend->buildRecommendList(), list);

    // A reply without "activities" gives nothing, as does one that is not JSON.
    activities->setResponseJSON(base::Json{{"other", 1}});
    EXPECT_FALSE(activities->buildActivityList());
    EXPECT_FALSE(ZDSGetActivityRequest::create()->buildActivityList()) << "no reply";
    EXPECT_FALSE(ZDSScheduleRequest::create()->buildScheduleList());
}

TEST_F(SmallDocumentsTest, TheHotItemIsCachedAsAPropertyList) {
    EXPECT_FALSE(ZDSHotItemRequest::readCachedResponse()) << "before any write";
    auto request = ZDSHotItemRequest::create();
    ASSERT_EQ(fetch(*request), "success");
    auto item = request->buildHotItem();
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->name && item->action);
    EXPECT_EQ(item->action->rfind("item:id=", 0), 0u);

    ASSERT_TRUE(request->writeCachedResponse());
    ASSERT_TRUE(base::Plist::readFile(ZDSHotItemRequest::cachePath()));
    auto cached = ZDSHotItemRequest::readCachedResponse();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->name, item->name);
    EXPECT_EQ(cached->action, item->action);

    // Null has no property-list form: the write fails and the earlier file stays.
    request->setResponseJSON(base::Json{{"name", nullptr}, {"action", "item:id=1"}});
    EXPECT_FALSE(request->writeCachedResponse());
    EXPECT_EQ(ZDSHotItemRequest::readCachedResponse()->name, item->name);
    auto nameless = request->buildHotItem();
    ASSERT_TRUE(nameless);
    EXPECT_FALSE(nameless->name);
    EXPECT_EQ(nameless->action, "item:id=1");
    request->setResponseJSON(base::Json{{"action", "item:id=1"}});
    EXPECT_FALSE(request->buildHotItem()->name);

    ASSERT_TRUE(base::Plist::writeFile(ZDSHotItemRequest::cachePath(), base::Json::array({"not", "a dictionary"})));
    EXPECT_FALSE(ZDSHotItemRequest::readCachedResponse());
}

TEST_F(SmallDocumentsTest, PlainHttpAwayFromTheLoopbackHostIsNotFetched) {
    ZDConfig::setValue("ZC_URL_ZDS_HOT_ITEM_URL", "http://zds.darev.example/hotitem.php");
    auto request = ZDSHotItemRequest::create();
    EXPECT_EQ(fetch(*request), "failed");
    EXPECT_FALSE(request->buildHotItem());
    EXPECT_FALSE(request->writeCachedResponse());
}

}  // namespace
