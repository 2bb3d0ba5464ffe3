// The order attribution records on a real SQLite file: stored, found, rewritten, and values
// from outside links kept as data, never run as SQL.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Database/ZDSQLiteDatabase.h"
#include "UI/Order/TradeManager.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "support/TestEnvironment.h"

namespace {

class TradeManagerTest : public testing::Test {
protected:
    void SetUp() override {
        database = ZDSQLiteDatabase::openOrCreateDatabase(base::appendPath(base::Sandbox::root(), "trades.db"));
        ASSERT_TRUE(database);
        manager->setDatabase(database);
    }
    test::TestEnvironment env;
    std::shared_ptr<ZDSQLiteDatabase> database;
    std::shared_ptr<TradeManager> manager = TradeManager::sharedInstance();
};

TEST_F(TradeManagerTest, HostileValuesAreStoredAsTheyAreAndRunNothing) {
    const std::string hostile[] = {"x'); DROP TABLE trade; --", "' OR '1'='1", "\"; DELETE FROM trade; --",
                                   "中文渠道\n第二行", ""};
    for (const std::string& value : hostile) {
        SCOPED_TRACE(value);
        DBTradeModel model{"12:34" + value, value, value, value, value};
        ASSERT_TRUE(manager->insertModel(model));
        auto found = manager->queryModel(model.trade_id);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->item_id, value);
        EXPECT_EQ(found->sku_id, value);
        EXPECT_EQ(found->vaziri_id, value);
        EXPECT_EQ(found->ttid, value);
    }
    // Every record is still there: nothing was dropped or deleted, and a quoted id matched
    // no other row.
    EXPECT_EQ(database->countRows("trade"), static_cast<int>(std::size(hostile)));
    EXPECT_FALSE(manager->queryModel("' OR '1'='1' --"));
}

TEST_F(TradeManagerTest, RecordsAreInsertedOnceAndRewrittenByTradeId) {
    EXPECT_FALSE(manager->insertModel(DBTradeModel{"", "1", "2", "", ""}));  // no trade id
    ASSERT_TRUE(manager->insertModel(DBTradeModel{"100:200", "100", "200", "u1", "t1"}));
    EXPECT_FALSE(manager->insertModel(DBTradeModel{"100:200", "100", "200", "u2", "t2"}));  // one per trade id
    ASSERT_TRUE(manager->updateModel(DBTradeModel{"100:200", "100", "201", "u3", "t3"}));
    auto found = manager->queryModel("100:200");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->sku_id, "201");
    EXPECT_EQ(found->vaziri_id, "u3");
    EXPECT_EQ(found->ttid, "t3");
    EXPECT_FALSE(manager->updateModel(DBTradeModel{"9:9", "9", "9", "", ""}));  // no such record
    EXPECT_FALSE(manager->queryModel("9:9"));

    // The records are on the file: a new connection reads them.
    manager->setDatabase(ZDSQLiteDatabase::openOrCreateDatabase(database->databasePath()));
    ASSERT_TRUE(manager->queryModel("100:200"));
    EXPECT_EQ(manager->queryModel("100:200")->ttid, "t3");
}

}  // namespace
