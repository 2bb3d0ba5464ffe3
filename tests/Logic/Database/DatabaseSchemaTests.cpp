#include <gtest/gtest.h>

#include <filesystem>

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/Database/DatabaseHelper.h"
#include "Logic/Database/DatabaseHelperDelegate.h"
#include "Logic/Database/PersonalFeed.h"
#include "Logic/Database/UserDBHelperDelegate.h"
#include "Logic/Database/ZDSQLiteHelper.h"
#include "base/Digest.h"
#include "base/FileManager.h"

namespace {

std::string docPath(const std::string& name) { return ZDProjectConfiguration::docDir() + "/" + name; }

// The CREATE text SQLite keeps for each table of a file, by table name.
std::map<std::string, std::string> tableSQL(ZDSQLiteDatabase& db) {
    std::map<std::string, std::string> tables;
    auto rows = db.queryDictionaries("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    EXPECT_TRUE(rows);
    for (const auto& row : rows.value_or(std::vector<base::Json>{}))
        tables[row["name"].get<std::string>()] = row["sql"].get<std::string>();
    return tables;
}

// Writes a file from SQL, as an earlier app version left it.
void writeFixture(const std::string& path, const std::string& sql) {
    auto db = ZDSQLiteDatabase::openOrCreateDatabase(path);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->execSQL(sql)) << db->lastErrorMessage();
}

const char* const kBrowserTables = R"(
    CREATE TABLE ZDBrowserContentEntity (dataId TEXT,modifyDate DOUBLE,version INTEGER,rowID INTEGER PRIMARY KEY AUTOINCREMENT,UNIQUE (dataId));
    CREATE TABLE ZDBrowserLayoutEntity (dataId TEXT,modifyDate DOUBLE,version INTEGER,rowID INTEGER PRIMARY KEY AUTOINCREMENT,UNIQUE (dataId));
    CREATE TABLE ZDBrowserLibEntity (dataId TEXT,modifyDate DOUBLE,rowID INTEGER PRIMARY KEY AUTOINCREMENT,UNIQUE (dataId));
    CREATE TABLE ZDBrowserDataEntity (dataId TEXT,data TEXT,rowID INTEGER PRIMARY KEY AUTOINCREMENT,UNIQUE (dataId));
)";
const char* const kTrackTable =
    "CREATE TABLE UserTrackRecordEntity (itemID TEXT,skuID TEXT,listType TEXT,listParam TEXT,midParam TEXT,"
    "otherParam TEXT,rowID INTEGER PRIMARY KEY AUTOINCREMENT,UNIQUE (itemID,skuID))";
const char* const kPersonalFeedV1 =
    "CREATE TABLE PersonalFeed (feed_id INTEGER,followee_id INTEGER,followee_type INTEGER,feed_type INTEGER,"
    "feed_desc TEXT,followee_avatar TEXT,followee_name TEXT,content TEXT,title TEXT,action TEXT,ext TEXT,"
    "timestamp INTEGER,rowID INTEGER PRIMARY KEY AUTOINCREMENT)";

std::shared_ptr<ZDSQLiteDatabase> openMain() {
    ZDSQLiteHelper helper("darev.db", 2);
    helper.delegate = std::make_shared<DatabaseHelperDelegate>();
    return helper.getWritableDatabase();
}

// Null when the folder or the file cannot be made: callers ASSERT the result.
std::shared_ptr<ZDSQLiteDatabase> openUser(const std::string& nick) {
    auto folder = UserDBHelperDelegate::userFolderName(nick);
    auto name = UserDBHelperDelegate::databaseName(nick);
    if (!folder || !name || !base::createDirectories(docPath(*folder)))
        return nullptr;
    ZDSQLiteHelper helper(*name, 2);
    helper.delegate = std::make_shared<UserDBHelperDelegate>();
    return helper.getWritableDatabase();
}

TEST(DatabaseSchemaTest, FreshInstallCreatesBothSchemasAtVersionTwo) {
    auto main = openMain();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->version(), 2);
    auto tables = tableSQL(*main);
    std::string browser = kBrowserTables;
    for (const char* name : {"ZDBrowserContentEntity", "ZDBrowserLayoutEntity", "ZDBrowserLibEntity", "ZDBrowserDataEntity"}) {
        ASSERT_TRUE(tables.count(name)) << name;
        EXPECT_NE(browser.find(tables[name]), std::string::npos) << tables[name];
    }
    EXPECT_EQ(tables["UserTrackRecordEntity"], kTrackTable);
    EXPECT_EQ(tables.size(), 5u);

    auto user = openUser("buyer/../../evil");
    ASSERT_TRUE(user);
    EXPECT_EQ(user->version(), 2);
    EXPECT_EQ(user->databasePath(),
              docPath(base::sha256Hex(std::string("buyer/../../evil")) + "/darev.db"));
    auto userTables = tableSQL(*user);
    EXPECT_EQ(userTables["PersonalFeed"],
              "CREATE TABLE PersonalFeed (feed_id INTEGER,followee_id INTEGER,followee_type INTEGER,feed_type "
              "INTEGER,template_id INTEGER,feed_desc TEXT,followee_avatar TEXT,followee_name TEXT,content TEXT,title "
              "TEXT,action TEXT,ext TEXT,timestamp INTEGER,rowID INTEGER PRIMARY KEY AUTOINCREMENT)");
    EXPECT_EQ(userTables["PersonalFeedComponent"],
              "CREATE TABLE PersonalFeedComponent (content TEXT,feed_id INTEGER,rowID INTEGER PRIMARY KEY "
              "AUTOINCREMENT)");

    // A second open of a current file changes nothing.
    ASSERT_TRUE(main->execSQL("INSERT INTO ZDBrowserDataEntity (dataId, data) VALUES ('k', 'v')"));
    auto again = openMain();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->countRows("ZDBrowserDataEntity"), 1);
}

TEST(DatabaseSchemaTest, VersionOneFilesAreUpgraded) {
    ASSERT_NO_FATAL_FAILURE(writeFixture(docPath("darev.db"), std::string(kBrowserTables) + R"(
        CREATE TABLE darev_user_track (x TEXT);
        INSERT INTO ZDBrowserDataEntity (dataId, data) VALUES ('page', '{}');
        PRAGMA user_version = 1;)"));
    auto main = openMain();
    ASSERT_TRUE(main);
    EXPECT_EQ(main->version(), 2);
    auto tables = tableSQL(*main);
    EXPECT_EQ(tables["UserTrackRecordEntity"], kTrackTable);
    EXPECT_TRUE(tables.count("darev_user_track"));  // only a new file drops it
    EXPECT_EQ(main->countRows("ZDBrowserDataEntity"), 1);

    const std::string nick = "buyer";
    ASSERT_TRUE(base::createDirectories(docPath(*UserDBHelperDelegate::userFolderName(nick))));
    ASSERT_NO_FATAL_FAILURE(writeFixture(docPath(*UserDBHelperDelegate::databaseName(nick)), std::string(kPersonalFeedV1) + R"(;
        INSERT INTO PersonalFeed (feed_id, feed_type, title) VALUES (1, 100, 'a'), (2, 200, 'b'), (3, 201, 'c'),
                                                                    (4, 300, 'd'), (5, 7, 'e');
        PRAGMA user_version = 1;)"));
    auto user = openUser(nick);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->version(), 2);
    ZDSQLiteQuery query;
    query.entityName = "PersonalFeed";
    query.sortWithKey("feed_id", true);
    auto feeds = user->queryEntities<PersonalFeed>(query);
    ASSERT_TRUE(feeds);
    std::vector<int> templates;
    for (const auto& feed : *feeds)
        templates.push_back(feed->template_id);
    EXPECT_EQ(templates, (std::vector<int>{1, 3, 5, 4, 2}));
    ASSERT_EQ(feeds->size(), 5u);
    EXPECT_EQ(feeds->back()->title, "e");
}

TEST(DatabaseSchemaTest, AFailedStepLeavesTheFileAtItsOldVersion) {
    // A version-1 file whose feed table already has template_id: the ALTER fails.
    const std::string nick = "again";
    ASSERT_TRUE(base::createDirectories(docPath(*UserDBHelperDelegate::userFolderName(nick))));
    const std::string path = docPath(*UserDBHelperDelegate::databaseName(nick));
    ASSERT_NO_FATAL_FAILURE(writeFixture(path, R"(
        CREATE TABLE PersonalFeed (feed_id INTEGER, feed_type INTEGER, template_id INTEGER,
                                   rowID INTEGER PRIMARY KEY AUTOINCREMENT);
        INSERT INTO PersonalFeed (feed_id, feed_type, template_id) VALUES (1, 200, 0);
        PRAGMA user_version = 1;)"));
    EXPECT_FALSE(openUser(nick));
    auto check = ZDSQLiteDatabase::openOrCreateDatabase(path);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->version(), 1);
    auto rows = check->queryDictionaries("SELECT template_id FROM PersonalFeed");
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ(rows->front()["template_id"], 0);

    // A create step that fails half-way leaves no table behind and version 0.
    class HalfCreate final : public ZDSQLiteHelperDelegate {
    public:
        bool onCreate(ZDSQLiteDatabase& db) override {
            return db.createTable(PersonalFeed::staticClassInfo()) && db.execSQL("CREATE TABLE broken (");
        }
        bool onUpgrade(ZDSQLiteDatabase&, int, int) override { return true; }
    };
    ZDSQLiteHelper helper("half.db", 2);
    helper.delegate = std::make_shared<HalfCreate>();
    EXPECT_FALSE(helper.getWritableDatabase());
    auto half = ZDSQLiteDatabase::openOrCreateDatabase(docPath("half.db"));
    EXPECT_EQ(half->version(), 0);
    EXPECT_TRUE(tableSQL(*half).empty());
}

TEST(DatabaseSchemaTest, UpgradeRangesAndNames) {
    struct Recorder final : ZDSQLiteHelperDelegate {
        std::vector<std::string> calls;
        bool onCreate(ZDSQLiteDatabase&) override { calls.push_back("create"); return true; }
        bool onUpgrade(ZDSQLiteDatabase&, int from, int to) override {
            calls.push_back(std::to_string(from) + "->" + std::to_string(to));
            return true;
        }
    };
    ASSERT_NO_FATAL_FAILURE(writeFixture(docPath("newer.db"), "PRAGMA user_version = 3;"));
    auto recorder = std::make_shared<Recorder>();
    ZDSQLiteHelper helper("newer.db", 2);
    helper.delegate = recorder;
    auto db = helper.getWritableDatabase();
    ASSERT_TRUE(db);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"3->2"}));
    EXPECT_EQ(db->version(), 2);

    // Names that leave Documents open nothing.
    for (const char* name : {"../outside.db", "/tmp/abs.db", "a/../../b.db", ""}) {
        ZDSQLiteHelper escaping(name, 2);
        escaping.delegate = recorder;
        EXPECT_FALSE(escaping.getWritableDatabase()) << name;
    }
    EXPECT_FALSE(UserDBHelperDelegate::databaseName(""));
    EXPECT_NE(UserDBHelperDelegate::userFolderName("a"), UserDBHelperDelegate::userFolderName("b"));
}

TEST(DatabaseHelperTest, VersionTableOfTheMainFile) {
    EXPECT_FALSE(DatabaseHelper::checkDBUpdate());  // no main file yet
    EXPECT_FALSE(base::fileExists(docPath("darev.db")));
    ASSERT_TRUE(openMain());
    EXPECT_TRUE(DatabaseHelper::checkDBUpdate());  // a file without "dbinfo"
    EXPECT_EQ(DatabaseHelper::getDBVersion(), 0);

    EXPECT_TRUE(DatabaseHelper::updateDBVertion(3));
    EXPECT_TRUE(DatabaseHelper::updateDBVertion(1));
    auto rows = DatabaseHelper::sharedDB()->queryDictionaries("SELECT * FROM dbinfo");
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows, (std::vector<base::Json>{{{"dbversion", 1}}}));
    EXPECT_EQ(DatabaseHelper::getDBVersion(), 1);
    EXPECT_FALSE(DatabaseHelper::checkDBUpdate());
}

}  // namespace
