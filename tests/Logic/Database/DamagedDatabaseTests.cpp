#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "ConnectionTestSupport.h"
#include "base/AppLog.h"
#include "Logic/Database/Connection.h"
#include "Logic/Database/Recovery.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {

using test::dbPath;
using test::queryInt;

// A database whose small table "keep" (page 2) is intact while the pages of the large table
// "lost" after its root are overwritten with garbage.
// Callers wrap it in ASSERT_NO_FATAL_FAILURE.
void makeDamagedDatabase(std::string& path) {
    path = dbPath("damaged.db");
    {
        Connection connection;
        ASSERT_TRUE(connection.open(path));
        ASSERT_TRUE(connection.execute("CREATE TABLE keep (id INTEGER PRIMARY KEY, name TEXT)"));
        ASSERT_TRUE(connection.execute("CREATE TABLE lost (id INTEGER PRIMARY KEY, payload BLOB)"));
        ASSERT_TRUE(connection.execute("INSERT INTO keep VALUES (1, 'one'), (2, 'two')"));
        ASSERT_TRUE(connection.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                                       "INSERT INTO lost SELECT i, randomblob(600) FROM n"));
        ASSERT_TRUE(connection.integrityCheck());
    }
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    ASSERT_TRUE(file);
    const std::string garbage(4096 * 10, '\xA5');
    file.seekp(4096 * 3);
    file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    ASSERT_TRUE(file);
}

TEST(DamagedDatabaseTest, IntegrityCheckReportsACorruptFileAsCorrupt) {
    std::string path;
    ASSERT_NO_FATAL_FAILURE(makeDamagedDatabase(path));
    auto connection = std::make_shared<Connection>();
    ASSERT_TRUE(connection->open(path));
    EXPECT_FALSE(connection->integrityCheck());
    // The check leaves the schema read-only again.
    EXPECT_EQ(queryInt(*connection, "PRAGMA writable_schema"), 0);
}

TEST(DamagedDatabaseTest, RecoveryWritesTheRescuedRowsBackOverTheDamagedFile) {
    std::string path;
    ASSERT_NO_FATAL_FAILURE(makeDamagedDatabase(path));
    auto connection = std::make_shared<Connection>();
    ASSERT_TRUE(connection->open(path));
    ASSERT_TRUE(connection->beginTransaction());  // recovery rolls it back

    auto recovery = Recovery::begin(connection, path);
    ASSERT_NE(recovery, nullptr);
    EXPECT_EQ(connection->transactionNesting(), 0);
    ASSERT_NE(recovery->recoverDb(), nullptr);
    auto& rescue = *recovery->recoverDb();
    ASSERT_TRUE(rescue.execute("CREATE TABLE keep (id INTEGER PRIMARY KEY, name TEXT)"));
    ASSERT_TRUE(rescue.execute("INSERT INTO keep SELECT id, name FROM corrupt.keep"));
    ASSERT_TRUE(Recovery::recovered(std::move(recovery)));

    // The damaged connection is poisoned: closed, refused until its user closes it.
    EXPECT_FALSE(connection->isOpen());
    EXPECT_FALSE(connection->open(path));
    connection->close();
    ASSERT_TRUE(connection->open(path));
    EXPECT_TRUE(connection->integrityCheck());
    EXPECT_EQ(queryInt(*connection, "SELECT count(*) FROM keep"), 2);
    EXPECT_FALSE(connection->doesTableExist("lost"));
}

TEST(DamagedDatabaseTest, ARecoveryGivenUpRazesTheDamagedDatabase) {
    std::string path;
    ASSERT_NO_FATAL_FAILURE(makeDamagedDatabase(path));
    auto connection = std::make_shared<Connection>();
    ASSERT_TRUE(connection->open(path));
    auto recovery = Recovery::begin(connection, path);
    ASSERT_NE(recovery, nullptr);
    recovery.reset();

    EXPECT_FALSE(connection->isOpen());
    connection->close();
    ASSERT_TRUE(base::fileExists(path));
    ASSERT_TRUE(connection->open(path));
    EXPECT_TRUE(connection->integrityCheck());
    EXPECT_FALSE(connection->doesTableExist("keep"));
    EXPECT_FALSE(connection->doesTableExist("lost"));
}

TEST(DamagedDatabaseTest, AnUnattachableFileAnswersNoRecoveryAndPoisons) {
    auto connection = std::make_shared<Connection>();
    ASSERT_TRUE(connection->open(dbPath("healthy.db")));
    EXPECT_EQ(Recovery::begin(connection, "/nonexistent-folder/x/y.db"), nullptr);
    EXPECT_FALSE(connection->isOpen());
    EXPECT_FALSE(connection->open(dbPath("healthy.db")));
    connection->close();
    EXPECT_TRUE(connection->open(dbPath("healthy.db")));
}

TEST(DamagedDatabaseTest, RazeEmptiesInPlaceButNotInsideATransaction) {
    const std::string path = dbPath("raze.db");
    Connection connection;
    ASSERT_TRUE(connection.open(path));
    ASSERT_TRUE(connection.execute("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1)"));
    ASSERT_TRUE(connection.beginTransaction());
    {
        base::AppLogCapture log;
        EXPECT_FALSE(connection.raze());
        EXPECT_TRUE(log.contains("Cannot raze within a transaction"));
    }
    connection.rollbackAllTransactions();
    EXPECT_TRUE(connection.razeWithTimeout(100));
    EXPECT_FALSE(connection.doesTableExist("t"));
    EXPECT_TRUE(connection.execute("CREATE TABLE u (x INTEGER)"));
    EXPECT_TRUE(base::fileExists(path));
}

TEST(DamagedDatabaseTest, RazeOfAFileThatIsNoDatabaseTruncatesAndRetries) {
    const std::string path = dbPath("text.db");
    ASSERT_TRUE(base::writeFileAtomically(path, std::string(8192, 'z')));
    Connection connection;
    ASSERT_TRUE(connection.open(path));
    EXPECT_FALSE(connection.execute("CREATE TABLE t (x INTEGER)"));
    EXPECT_TRUE(connection.raze());
    EXPECT_TRUE(connection.execute("CREATE TABLE t (x INTEGER)"));
    EXPECT_TRUE(connection.integrityCheck());
}

TEST(DamagedDatabaseTest, RazeLogsOnlyPageSizesThatCannotBeUsed) {
    struct Case {
        int pageSize;
        const char* line;
    };
    for (Case c : {Case{4096, nullptr}, Case{3000, "pageSize 3000 is not a power of two"},
                   Case{65536, "pageSize 65536 is greater than kSqliteMaxPageSize 32768"}}) {
        SCOPED_TRACE(c.pageSize);
        Connection connection;
        ASSERT_TRUE(connection.open(dbPath("size" + std::to_string(c.pageSize) + ".db")));
        connection.pageSize = c.pageSize;
        base::AppLogCapture log;
        connection.raze();
        if (c.line)
            EXPECT_TRUE(log.contains(c.line));
        else
            EXPECT_TRUE(log.lines().empty());
    }
}

}  // namespace
