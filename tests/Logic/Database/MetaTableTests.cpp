#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/AppLog.h"
#include "Logic/Database/Connection.h"
#include "Logic/Database/MetaTable.h"
#include "Logic/Database/Transaction.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {

// Callers wrap it in ASSERT_NO_FATAL_FAILURE.
void openFile(const std::string& name, std::shared_ptr<Connection>& connection) {
    ASSERT_TRUE(base::createDirectories(base::Sandbox::documents()));
    connection = std::make_shared<Connection>();
    ASSERT_TRUE(connection->open(base::appendPath(base::Sandbox::documents(), name)));
}

int queryInt(Connection& connection, const std::string& sql) {
    Statement statement(connection.getUniqueStatement(sql));
    return statement.step() ? statement.columnInt(0) : -1;
}

TEST(MetaTableTest, NewTableStoresBothVersionsAndAnExistingOneKeepsItsOwn) {
    {
        std::shared_ptr<Connection> connection;
        ASSERT_NO_FATAL_FAILURE(openFile("meta.db", connection));
        MetaTable meta;
        ASSERT_TRUE(meta.init(connection, 3, 2));
        EXPECT_EQ(meta.versionNumber(), 3u);
        EXPECT_EQ(meta.compatibleVersionNumber(), 2u);
        EXPECT_FALSE(meta.init(connection, 4, 4));  // already bound
        meta.setVersionNumber(5);
    }
    std::shared_ptr<Connection> connection;
    ASSERT_NO_FATAL_FAILURE(openFile("meta.db", connection));
    EXPECT_TRUE(MetaTable::doTableExist(*connection));
    MetaTable meta;
    ASSERT_TRUE(meta.init(connection, 9, 9));
    EXPECT_EQ(meta.versionNumber(), 5u);
    EXPECT_EQ(meta.compatibleVersionNumber(), 2u);
    EXPECT_EQ(connection->transactionNesting(), 0);
    meta.reset();
    EXPECT_EQ(meta.db(), nullptr);
    EXPECT_TRUE(meta.init(connection, 1, 1));
}

TEST(MetaTableTest, ValuesByKey) {
    std::shared_ptr<Connection> connection;
    ASSERT_NO_FATAL_FAILURE(openFile("values.db", connection));
    MetaTable meta;
    ASSERT_TRUE(meta.init(connection, 1, 1));
    EXPECT_EQ(meta.getIntegerValue("missing"), 0);
    EXPECT_EQ(meta.getStringValue("missing"), std::nullopt);

    const std::string tricky = "it's\"; DROP TABLE meta; --";
    EXPECT_TRUE(meta.setValueStringValue("name", "first"));
    EXPECT_TRUE(meta.setValueStringValue("name", tricky));
    EXPECT_EQ(meta.getStringValue("name"), tricky);
    EXPECT_EQ(queryInt(*connection, "SELECT count(*) FROM meta WHERE key = 'name'"), 1);

    EXPECT_TRUE(meta.setValueIntegerValue("count", -7));
    EXPECT_EQ(meta.getIntegerValue("count"), -7);
    EXPECT_TRUE(meta.DeleteKey("count"));
    EXPECT_EQ(meta.getStringValue("count"), std::nullopt);
    EXPECT_EQ(meta.getStringValue("name"), tricky);
}

TEST(MetaTableTest, AFailedCreateRollsBackAndKeepsTheConnection) {
    std::shared_ptr<Connection> connection;
    ASSERT_NO_FATAL_FAILURE(openFile("view.db", connection));
    ASSERT_TRUE(connection->execute("CREATE VIEW meta AS SELECT 1 AS key, 2 AS value"));
    MetaTable meta;
    base::AppLogCapture log;
    EXPECT_FALSE(meta.init(connection, 1, 1));
    EXPECT_EQ(meta.db(), connection);
    EXPECT_EQ(connection->transactionNesting(), 0);
    EXPECT_TRUE(connection->beginTransaction());
}

TEST(TransactionTest, CommitAndRollbackOfTheScope) {
    std::shared_ptr<Connection> connection;
    ASSERT_NO_FATAL_FAILURE(openFile("scope.db", connection));
    ASSERT_TRUE(connection->execute("CREATE TABLE t (x INTEGER)"));
    {
        Transaction transaction(connection);
        ASSERT_TRUE(transaction.begin());
        EXPECT_TRUE(transaction.begin());  // already open: no second level
        EXPECT_EQ(connection->transactionNesting(), 1);
        ASSERT_TRUE(connection->execute("INSERT INTO t VALUES (1)"));
        EXPECT_TRUE(transaction.commit());
        EXPECT_FALSE(transaction.isOpen());
    }
    {
        Transaction transaction(connection);
        ASSERT_TRUE(transaction.begin());
        ASSERT_TRUE(connection->execute("INSERT INTO t VALUES (2)"));
        transaction.rollback();
    }
    EXPECT_EQ(queryInt(*connection, "SELECT group_concat(x) FROM t"), 1);

    Transaction never(connection);
    base::AppLogCapture log;
    EXPECT_FALSE(never.commit());
    EXPECT_TRUE(log.contains(
        "Attempting to commit a nonexistent transaction.Did you remember to call Begin() and check its return?"));
    never.rollback();
    EXPECT_TRUE(log.contains("Attempting to roll back a nonexistent transaction. Did you remember to call Begin() "
                             "and check its return?"));
}

TEST(TransactionTest, AScopeReleasedOpenRollsBackTheOuterTransactionToo) {
    std::shared_ptr<Connection> connection;
    ASSERT_NO_FATAL_FAILURE(openFile("outer.db", connection));
    ASSERT_TRUE(connection->execute("CREATE TABLE t (x INTEGER)"));
    ASSERT_TRUE(connection->beginTransaction());
    ASSERT_TRUE(connection->execute("INSERT INTO t VALUES (1)"));
    {
        Transaction inner(connection);
        ASSERT_TRUE(inner.begin());
        EXPECT_EQ(connection->transactionNesting(), 2);
        ASSERT_TRUE(connection->execute("INSERT INTO t VALUES (2)"));
    }
    EXPECT_EQ(connection->transactionNesting(), 0);
    EXPECT_FALSE(connection->commitTransaction());
    EXPECT_EQ(queryInt(*connection, "SELECT count(*) FROM t"), 0);
}

}  // namespace
