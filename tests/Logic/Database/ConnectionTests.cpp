#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>

#include "ConnectionTestSupport.h"
#include "base/AppLog.h"
#include "Logic/Database/Connection.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {

using test::dbPath;
using test::queryInt;

TEST(ConnectionTest, OpenTwiceOrPoisonedIsRefusedUntilClose) {
    const std::string path = dbPath("open.db");
    Connection connection;
    ASSERT_TRUE(connection.open(path));
    ASSERT_TRUE(connection.execute("CREATE TABLE t (x INTEGER)"));
    {
        base::AppLogCapture log;
        EXPECT_FALSE(connection.open(path));
        EXPECT_TRUE(log.contains("sql::Connection is already open."));
    }
    connection.poison();
    EXPECT_FALSE(connection.isOpen());
    {
        base::AppLogCapture log;
        EXPECT_FALSE(connection.open(path));
        EXPECT_TRUE(log.contains("sql::Connection is already open."));
    }
    connection.close();
    ASSERT_TRUE(connection.open(path));
    EXPECT_TRUE(connection.doesTableExist("t"));
    // The fixed settings of every open.
    Statement journal(connection.getUniqueStatement("PRAGMA journal_mode"));
    ASSERT_TRUE(journal.step());
    EXPECT_EQ(journal.columnString(0), "persist");
    EXPECT_EQ(queryInt(connection, "PRAGMA secure_delete"), 1);
}

TEST(ConnectionTest, PageSizeIsUsedOnlyWhenAPowerOfTwoUpTo32768) {
    struct Case {
        int requested;
        int expected;
    };
    for (Case c : {Case{3000, 4096}, Case{65536, 4096}, Case{8192, 8192}}) {
        SCOPED_TRACE(c.requested);
        const std::string path = dbPath("page" + std::to_string(c.requested) + ".db");
        Connection connection;
        connection.pageSize = c.requested;
        ASSERT_TRUE(connection.open(path));
        ASSERT_TRUE(connection.execute("CREATE TABLE t (x INTEGER)"));
        EXPECT_EQ(queryInt(connection, "PRAGMA page_size"), c.expected);
    }
}

TEST(ConnectionTest, EveryBoundTypeRoundTrips) {
    Connection connection;
    ASSERT_TRUE(connection.openInMemory());
    ASSERT_TRUE(connection.execute("CREATE TABLE v (i INTEGER, f FLOAT, b INTEGER, s TEXT, d BLOB, n TEXT)"));
    const std::string text("caf\xC3\xA9 '; DROP TABLE v; --\0tail", 31);
    const base::Data blob{0x00, 0xFF, 0x10, 0x00};
    {
        Statement insert(connection.getUniqueStatement("INSERT INTO v VALUES (?,?,?,?,?,?)"));
        EXPECT_TRUE(insert.bindInt(0, -2147483647 - 1));
        EXPECT_TRUE(insert.bindDouble(1, 2.5));
        EXPECT_TRUE(insert.bindBool(2, true));
        EXPECT_TRUE(insert.bindString(3, text));
        EXPECT_TRUE(insert.bindBlob(4, blob));
        EXPECT_TRUE(insert.bindNull(5));
        base::AppLogCapture log;
        EXPECT_FALSE(insert.bindInt(6, 1));
        EXPECT_TRUE(log.contains("SQlite is out of range"));
        EXPECT_TRUE(insert.run());
        EXPECT_EQ(connection.getLastChangeCount(), 1);
        EXPECT_EQ(connection.getLastInserRowId(), 1);
    }
    Statement select(connection.getUniqueStatement("SELECT i, f, b, s, d, n FROM v"));
    ASSERT_TRUE(select.step());
    EXPECT_EQ(select.columnCount(), 6);
    EXPECT_EQ(select.columnInt(0), -2147483647 - 1);
    EXPECT_DOUBLE_EQ(select.columnDoublel(1), 2.5);
    EXPECT_TRUE(select.columnBool(2));
    EXPECT_EQ(select.columnString(3), text);
    EXPECT_EQ(select.columnByteLength(3), 31);
    EXPECT_EQ(select.columnBlob(4), blob);
    EXPECT_EQ(select.columnString(5), "");
    const int types[] = {SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_INTEGER, SQLITE_TEXT, SQLITE_BLOB, SQLITE_NULL};
    const int declared[] = {SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_INTEGER, SQLITE_TEXT, SQLITE_BLOB, SQLITE_TEXT};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(select.columnType(i), types[i]) << i;
        EXPECT_EQ(select.declaredColumnType(i), declared[i]) << i;
    }
    EXPECT_FALSE(select.step());
    EXPECT_TRUE(select.succeeded());
    EXPECT_EQ(select.getSQLStatement(), "SELECT i, f, b, s, d, n FROM v");
}

TEST(ConnectionTest, AFailedStepIsAnErrorNotTheEndOfTheRows) {
    Connection connection;
    ASSERT_TRUE(connection.openInMemory());
    ASSERT_TRUE(connection.execute("CREATE TABLE n (x INTEGER); INSERT INTO n VALUES (1), (2), (3)"));
    // The third row overflows an integer: SQLite stops the query with an error.
    Statement select(connection.getUniqueStatement(
        "SELECT CASE WHEN x = 3 THEN abs(x - 9223372036854775807 - 4) ELSE x END FROM n"));
    int rows = 0;
    while (select.step())
        ++rows;
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(select.succeeded());
}

TEST(ConnectionTest, InvalidStatementsLogButPoisonedOnesFailQuietly) {
    Connection connection;
    ASSERT_TRUE(connection.openInMemory());
    {
        base::AppLogCapture log;
        Statement bad(connection.getUniqueStatement("SELEC nothing"));
        EXPECT_FALSE(bad.isValid());
        EXPECT_FALSE(bad.bindInt(0, 1));
        EXPECT_FALSE(bad.step());
        EXPECT_EQ(bad.columnInt(0), 0);
        EXPECT_EQ(bad.columnBlob(0), std::nullopt);
        EXPECT_TRUE(log.contains("Cannot call mutating statements on an invalid statement."));
        EXPECT_FALSE(connection.isSQLValid("SELEC nothing"));
        EXPECT_TRUE(connection.isSQLValid("SELECT 1"));
    }
    const StatementID id = StatementID::initWithUniqueName("one");
    Statement held(connection.getCachedStatement(id, "SELECT 1"));
    ASSERT_TRUE(held.step());
    connection.poison();
    base::AppLogCapture log;
    EXPECT_FALSE(held.isValid());
    EXPECT_FALSE(held.step());
    Statement later(connection.getUniqueStatement("SELECT 1"));
    EXPECT_FALSE(later.step());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(connection.getErrorMessage(), "sql::Connection has no connection.");
    EXPECT_EQ(connection.getErrorCode(), SQLITE_ERROR);
    EXPECT_EQ(connection.getLastErrno(), -1);
}

TEST(ConnectionTest, CachedStatementsAreKeyedByCallSiteAndKeepTheirBindings) {
    EXPECT_EQ(StatementID::initWithUniqueName("x").string(), "x-1");
    EXPECT_EQ(StatementID("Logic/Database/Thing", 12).string(), "Logic/Database/Thing12");

    Connection connection;
    ASSERT_TRUE(connection.openInMemory());
    const StatementID id("site", 1);
    EXPECT_FALSE(connection.hasCachedStatement(id));
    Statement first(connection.getCachedStatement(id, "SELECT ?"));
    EXPECT_TRUE(connection.hasCachedStatement(id));
    ASSERT_TRUE(first.bindInt(0, 7));
    ASSERT_TRUE(first.step());
    // Fetched again: the same statement, reset, with the binding still there.
    Statement second(connection.getCachedStatement(id, "SELECT ?"));
    EXPECT_EQ(second.stmtRef(), first.stmtRef());
    ASSERT_TRUE(second.step());
    EXPECT_EQ(second.columnInt(0), 7);
    second.reset(false);
    ASSERT_TRUE(second.bindInt(0, 8));
    ASSERT_TRUE(second.step());
    EXPECT_EQ(second.columnInt(0), 8);
    // An invalid statement is never cached.
    connection.getCachedStatement(StatementID("bad", 2), "SELEC");
    EXPECT_FALSE(connection.hasCachedStatement(StatementID("bad", 2)));
}

TEST(ConnectionTest, NestedTransactionsShareOneAndAnInnerRollbackUndoesAll) {
    Connection connection;
    ASSERT_TRUE(connection.open(dbPath("tx.db")));
    ASSERT_TRUE(connection.execute("CREATE TABLE t (x INTEGER)"));

    EXPECT_FALSE(connection.commitTransaction());  // nothing open

    ASSERT_TRUE(connection.beginTransaction());
    ASSERT_TRUE(connection.beginTransaction());
    EXPECT_EQ(connection.transactionNesting(), 2);
    ASSERT_TRUE(connection.execute("INSERT INTO t VALUES (1)"));
    connection.rollbackTransaction();
    EXPECT_FALSE(connection.beginTransaction());  // the outer one must end first
    EXPECT_FALSE(connection.commitTransaction());
    EXPECT_EQ(connection.transactionNesting(), 0);
    EXPECT_EQ(queryInt(connection, "SELECT count(*) FROM t"), 0);

    ASSERT_TRUE(connection.beginTransaction());
    ASSERT_TRUE(connection.beginTransaction());
    ASSERT_TRUE(connection.execute("INSERT INTO t VALUES (2)"));
    EXPECT_TRUE(connection.commitTransaction());
    EXPECT_TRUE(connection.commitTransaction());
    connection.close();
    ASSERT_TRUE(connection.open(dbPath("tx.db")));
    EXPECT_EQ(queryInt(connection, "SELECT x FROM t"), 2);

    base::AppLogCapture log;
    connection.rollbackTransaction();
    EXPECT_TRUE(log.contains("Rolling back a nonexistent transaction"));
}

TEST(ConnectionTest, ALockedDatabaseFailsWithinTheBusyTimeout) {
    const std::string path = dbPath("busy.db");
    Connection holder;
    Connection waiter;
    ASSERT_TRUE(holder.open(path));
    ASSERT_TRUE(holder.execute("CREATE TABLE t (x INTEGER)"));
    ASSERT_TRUE(waiter.open(path));
    ASSERT_TRUE(holder.execute("BEGIN EXCLUSIVE"));

    base::AppLogCapture log;
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(waiter.execute("INSERT INTO t VALUES (1)"));
    EXPECT_EQ(waiter.getErrorCode() & 0xFF, SQLITE_BUSY);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));

    started = std::chrono::steady_clock::now();
    EXPECT_FALSE(waiter.executeWithTimeout("INSERT INTO t VALUES (1)", 200));
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(150));
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_FALSE(waiter.beginTransaction() && waiter.execute("INSERT INTO t VALUES (1)") &&
                 waiter.commitTransaction());
    waiter.rollbackAllTransactions();

    ASSERT_TRUE(holder.execute("COMMIT"));
    EXPECT_TRUE(waiter.execute("INSERT INTO t VALUES (1)"));
}

TEST(ConnectionTest, AFailedCommitDoesNotLeaveTheTransactionOpen) {
    const std::string path = dbPath("commit.db");
    Connection writer;
    Connection reader;
    ASSERT_TRUE(writer.open(path));
    ASSERT_TRUE(writer.execute("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1)"));
    ASSERT_TRUE(reader.open(path));
    Statement reading(reader.getUniqueStatement("SELECT x FROM t"));
    ASSERT_TRUE(reading.step());  // holds a shared lock

    ASSERT_TRUE(writer.beginTransaction());
    ASSERT_TRUE(writer.execute("INSERT INTO t VALUES (2)"));
    EXPECT_FALSE(writer.commitTransaction());
    reading.reset(true);
    // The writer is back outside any transaction and can start a new one.
    ASSERT_TRUE(writer.beginTransaction());
    EXPECT_TRUE(writer.commitTransaction());
    EXPECT_EQ(queryInt(writer, "SELECT count(*) FROM t"), 1);
}

TEST(ConnectionTest, SchemaQuestionsAndAttachments) {
    Connection connection;
    ASSERT_TRUE(connection.open(dbPath("schema.db")));
    ASSERT_TRUE(connection.execute("CREATE TABLE item (Name TEXT, price INTEGER); CREATE INDEX item_name ON item (Name)"));
    EXPECT_TRUE(connection.doesTableExist("item"));
    EXPECT_FALSE(connection.doesTableExist("item_name"));
    EXPECT_TRUE(connection.doesIndexExist("item_name"));
    EXPECT_TRUE(connection.doesColumExist("item", "Name"));
    EXPECT_FALSE(connection.doesColumExist("item", "name"));
    EXPECT_FALSE(connection.doesColumExist("item); DROP TABLE item; --", "Name"));
    EXPECT_TRUE(connection.doesTableExist("item"));

    Connection other;
    ASSERT_TRUE(other.open(dbPath("other.db")));
    ASSERT_TRUE(other.execute("CREATE TABLE extra (x INTEGER); INSERT INTO extra VALUES (5)"));
    other.close();
    ASSERT_TRUE(connection.attachDatabase(dbPath("other.db"), "db_2"));
    EXPECT_EQ(queryInt(connection, "SELECT x FROM db_2.extra"), 5);
    EXPECT_TRUE(connection.detachDatabase("db_2"));
    EXPECT_FALSE(connection.isSQLValid("SELECT x FROM db_2.extra"));

    for (auto [name, valid] : {std::pair{"corrupt", true}, {"db_2", true}, {"", true}, {"a-b", false},
                               {"a b", false}, {"caf\xC3\xA9", false}}) {
        EXPECT_EQ(Connection::validAttachmentPoint(name), valid) << name;
    }
}

TEST(ConnectionTest, WithoutADatabaseEveryOperationFailsAndLogs) {
    Connection connection;
    base::AppLogCapture log;
    EXPECT_FALSE(connection.execute("SELECT 1"));
    EXPECT_EQ(connection.executeAndReturnErrorCode("SELECT 1"), SQLITE_ERROR);
    EXPECT_EQ(connection.getLastInserRowId(), 0);
    EXPECT_FALSE(connection.raze());
    EXPECT_FALSE(connection.razeAndClose());
    EXPECT_TRUE(log.contains("Illegal use of connection without a db"));
    EXPECT_TRUE(log.contains("can't raze null db"));
    EXPECT_TRUE(log.contains("Cannot raze null db"));
}

TEST(ConnectionTest, TrimMemoryGivesTheCacheItsSizeBack) {
    Connection connection;
    connection.cacheSize = 300;
    ASSERT_TRUE(connection.openInMemory());
    EXPECT_EQ(queryInt(connection, "PRAGMA cache_size"), 300);
    connection.trimMemory(true);
    EXPECT_EQ(queryInt(connection, "PRAGMA cache_size"), 300);
}

TEST(ConnectionTest, DeleteDbRemovesTheFileAndItsJournal) {
    const std::string path = dbPath("gone.db");
    ASSERT_TRUE(base::writeFileAtomically(path, std::string_view("x")));
    ASSERT_TRUE(base::writeFileAtomically(path + "-journal", std::string_view("x")));
    EXPECT_TRUE(Connection::deleteDb(path));
    EXPECT_FALSE(base::fileExists(path));
    EXPECT_FALSE(base::fileExists(path + "-journal"));
}

}  // namespace
