#include <gtest/gtest.h>

#include <chrono>

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/Database/PersonalFeed.h"
#include "Logic/Database/ZDBrowserEntities.h"
#include "Logic/Database/ZDSQLiteDatabase.h"

namespace {

// One property of every member type the mapper meets; the last three are not stored.
class MapperSample : public ZDSQLiteEntity {
    DAREV_OBJECT(MapperSample, ZDSQLiteEntity);
    int count = 0;
    uint32_t unsignedCount = 0;
    int64_t big = 0;
    double ratio = 0;
    float scale = 0;
    bool flag = false;
    std::optional<double> number;
    std::string name;
    base::Data blob;
    base::Date stamp;
    base::Json extra;
    std::vector<std::string> tags;
    std::vector<std::shared_ptr<PersonalFeedComponent>> parts;
};

// Rows found by their own code instead of the rowID.
class KeyedSample : public ZDSQLiteEntity {
    DAREV_OBJECT(KeyedSample, ZDSQLiteEntity);
    std::optional<std::string> primaryKey() const override { return "code"; }
    std::optional<std::string> uniqueKey() const override { return "code"; }
    std::string code;
    int stock = 0;
};

}  // namespace

DAREV_REGISTER(MapperSample, DAREV_PROPERTY(count), DAREV_PROPERTY(unsignedCount), DAREV_PROPERTY(big),
               DAREV_PROPERTY(ratio), DAREV_PROPERTY(scale), DAREV_PROPERTY(flag), DAREV_PROPERTY(number),
               DAREV_PROPERTY(name), DAREV_PROPERTY(blob), DAREV_PROPERTY(stamp), DAREV_PROPERTY(extra),
               DAREV_PROPERTY(tags), DAREV_PROPERTY(parts));
DAREV_REGISTER(KeyedSample, DAREV_PROPERTY(code), DAREV_PROPERTY(stock));

namespace {

class ZDSQLiteDatabaseTest : public ::testing::Test {
protected:
    std::string path = ZDProjectConfiguration::docDir() + "/mapper.db";
    std::shared_ptr<ZDSQLiteDatabase> db = ZDSQLiteDatabase::openOrCreateDatabase(path);

    void SetUp() override {
        ASSERT_TRUE(db);
        ASSERT_TRUE(db->createTable(MapperSample::staticClassInfo(), "name"));
    }

    // The table's only row; null (and a failure) otherwise: callers ASSERT it.
    std::shared_ptr<MapperSample> readOnly() {
        ZDSQLiteQuery query;
        query.entityName = "MapperSample";
        auto rows = db->queryEntities<MapperSample>(query);
        if (!rows || rows->size() != 1) {
            ADD_FAILURE() << "expected exactly one row";
            return nullptr;
        }
        return rows->front();
    }

    static std::shared_ptr<MapperSample> filledSample() {
        auto sample = std::make_shared<MapperSample>();
        sample->count = -7;
        sample->unsignedCount = 4000000000u;
        sample->big = 9007199254740993;  // beyond a double's exact range
        sample->ratio = 2.5;
        sample->scale = 0.25f;
        sample->flag = true;
        sample->number = 12345;
        sample->name = "first";
        sample->blob = {0, 1, 2, 255};
        sample->stamp = base::Date(1360130800.5);
        sample->extra = {{"kept", "in memory only"}};
        sample->tags = {"a"};
        sample->parts = {std::make_shared<PersonalFeedComponent>()};
        return sample;
    }
};

TEST(ZDSQLiteSQLTest, GeneratedStatementsAreExact) {
    EXPECT_EQ(ZDSQLiteDatabase::createTableSQL(ZDBrowserDataEntity::staticClassInfo(), "dataId"),
              "CREATE TABLE IF NOT EXISTS ZDBrowserDataEntity (dataId TEXT,data TEXT,rowID INTEGER PRIMARY KEY "
              "AUTOINCREMENT,UNIQUE (dataId));");
    // Without a key the class's uniqueKey hook gives it.
    EXPECT_EQ(ZDSQLiteDatabase::createTableSQL(ZDBrowserDataEntity::staticClassInfo()),
              ZDSQLiteDatabase::createTableSQL(ZDBrowserDataEntity::staticClassInfo(), "dataId"));
    EXPECT_EQ(ZDSQLiteDatabase::createTableSQL(MapperSample::staticClassInfo()),
              "CREATE TABLE IF NOT EXISTS MapperSample (count INTEGER,unsignedCount INTEGER,big INTEGER,ratio "
              "DOUBLE,scale FLOAT,flag INTEGER,number INTEGER,name TEXT,blob BLOB,stamp DATETIME,rowID INTEGER "
              "PRIMARY KEY AUTOINCREMENT);");
    // A unique key may name only the class's own stored columns.
    EXPECT_FALSE(ZDSQLiteDatabase::createTableSQL(MapperSample::staticClassInfo(), "name);DROP TABLE x;--"));
    EXPECT_FALSE(ZDSQLiteDatabase::createTableSQL(MapperSample::staticClassInfo(), "tags"));

    struct Case {
        std::string condition, sortKey;
        bool ascending;
        int limit;
        std::string sql;
    };
    for (const Case& c : std::vector<Case>{
             {"timestamp < ?", "timestamp", false, 25,
              "SELECT * FROM PersonalFeed WHERE timestamp < ? ORDER BY timestamp DESC LIMIT 25"},
             {"", "", false, 0, "SELECT * FROM PersonalFeed"},
             {"", "feed_id", true, -3, "SELECT * FROM PersonalFeed ORDER BY feed_id"},
         }) {
        ZDSQLiteQuery query;
        query.entityName = "PersonalFeed";
        query.conditionFormat = c.condition;
        query.sortWithKey(c.sortKey, c.ascending);
        query.queryLimit = c.limit;
        EXPECT_EQ(query.getSQL(), c.sql);
    }
}

TEST_F(ZDSQLiteDatabaseTest, EveryStoredTypeSurvivesInsertUpdateAndReadBack) {
    auto sample = filledSample();
    ZDSQLiteError error;
    ASSERT_TRUE(db->insert(*sample, &error)) << error.message;
    ASSERT_TRUE(sample->rowID);

    auto read = readOnly();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rowID, sample->rowID);
    EXPECT_EQ(read->count, -7);
    EXPECT_EQ(read->unsignedCount, 4000000000u);
    EXPECT_EQ(read->big, 9007199254740993);
    EXPECT_EQ(read->ratio, 2.5);
    EXPECT_EQ(read->scale, 0.25f);
    EXPECT_TRUE(read->flag);
    EXPECT_EQ(read->number, 12345);
    EXPECT_EQ(read->name, "first");
    EXPECT_EQ(read->blob, (base::Data{0, 1, 2, 255}));
    EXPECT_EQ(read->stamp.seconds, 1360130800.5);
    // Lists and Json have no column and stay untouched.
    EXPECT_TRUE(read->extra.is_null());
    EXPECT_TRUE(read->tags.empty());
    EXPECT_TRUE(read->parts.empty());

    // Updates bind every type as inserts do (booleans, data and dates included).
    read->flag = false;
    read->big = -9007199254740993;
    read->blob = {9};
    read->stamp = base::Date(5);
    read->number.reset();
    read->name = "";
    ASSERT_TRUE(db->updateRow(*read));
    auto updated = readOnly();
    ASSERT_TRUE(updated);
    EXPECT_FALSE(updated->flag);
    EXPECT_EQ(updated->big, -9007199254740993);
    EXPECT_EQ(updated->blob, base::Data{9});
    EXPECT_EQ(updated->stamp.seconds, 5);
    EXPECT_FALSE(updated->number);  // an absent number is stored as NULL, not as text
    EXPECT_EQ(updated->name, "");
    auto types = db->queryDictionaries("SELECT typeof(number) AS n, typeof(name) AS s FROM MapperSample");
    ASSERT_TRUE(types && types->size() == 1);
    EXPECT_EQ(types->front()["n"], "null");
    EXPECT_EQ(types->front()["s"], "text");

    ASSERT_TRUE(db->deleteRow(*updated));
    EXPECT_EQ(db->countRows("MapperSample"), 0);
}

TEST_F(ZDSQLiteDatabaseTest, NullColumnsReadBackAsABlankTextAndZeroes) {
    ASSERT_TRUE(db->execSQL("INSERT INTO MapperSample (count, name, blob, number) VALUES (NULL, NULL, NULL, NULL)"));
    auto read = readOnly();
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, " ");
    EXPECT_EQ(read->count, 0);
    EXPECT_TRUE(read->blob.empty());
    EXPECT_FALSE(read->number);
}

TEST_F(ZDSQLiteDatabaseTest, FailedWritesAnswerFalseAndLeaveTheTableAsItWas) {
    auto first = filledSample();
    ASSERT_TRUE(db->insert(*first));
    auto duplicate = filledSample();
    duplicate->count = 99;
    ZDSQLiteError error;
    EXPECT_FALSE(db->insert(*duplicate, &error));
    EXPECT_EQ(error.code & 0xff, 19);  // SQLITE_CONSTRAINT
    EXPECT_FALSE(error.message.empty());
    EXPECT_FALSE(duplicate->rowID);
    auto kept = readOnly();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->count, -7);

    // Rows need a rowID to be updated or deleted.
    EXPECT_FALSE(db->updateRow(*duplicate));
    EXPECT_FALSE(db->deleteRow(*duplicate));

    // Parameter lists that cannot be bound fail before anything is written.
    const std::string sql = "UPDATE MapperSample SET name = ? WHERE count = ?";
    EXPECT_FALSE(db->update(sql, {"only one"}));
    EXPECT_FALSE(db->update(sql, {base::Json::object(), -7}));
    EXPECT_FALSE(db->update(sql, {base::Json::array({1}), -7}));
    EXPECT_FALSE(db->update(sql));  // no list: too short as well
    auto unchanged = readOnly();
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(unchanged->name, "first");
    EXPECT_TRUE(db->update(sql, {"second", -7}));
    auto changed = readOnly();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->name, "second");
}

TEST_F(ZDSQLiteDatabaseTest, AClassPrimaryKeyFindsItsRowsForUpdatesAndDeletions) {
    ASSERT_TRUE(db->createTable(KeyedSample::staticClassInfo()));  // unique key from the class
    KeyedSample first, second;
    first.code = "A-1";
    second.code = "B-2";
    ASSERT_TRUE(db->insert(first));
    ASSERT_TRUE(db->insert(second));
    KeyedSample duplicate;
    duplicate.code = "A-1";
    EXPECT_FALSE(db->insert(duplicate));

    // An entity that never had a rowID still reaches its row through the key.
    KeyedSample change;
    change.code = "B-2";
    change.stock = 40;
    ASSERT_TRUE(db->updateRow(change));
    auto stocks = db->queryDictionaries("SELECT code, stock FROM KeyedSample ORDER BY code");
    ASSERT_TRUE(stocks);
    EXPECT_EQ(*stocks, (std::vector<base::Json>{{{"code", "A-1"}, {"stock", 0}}, {{"code", "B-2"}, {"stock", 40}}}));
    ASSERT_TRUE(db->deleteRow(change));
    EXPECT_EQ(db->countRows("KeyedSample"), 1);
}

TEST_F(ZDSQLiteDatabaseTest, NamesGivenAsTextMustBeIdentifiersOfRegisteredEntities) {
    ASSERT_TRUE(db->insert(*filledSample()));
    EXPECT_FALSE(db->clearTable("MapperSample; DROP TABLE MapperSample"));
    EXPECT_EQ(db->countRows("MapperSample WHERE 1=1"), 0);
    EXPECT_EQ(db->countRows("MapperSample"), 1);

    ZDSQLiteQuery query;
    query.entityName = "sqlite_master";  // a table, but no entity class
    EXPECT_FALSE(db->query(query));
    query.entityName = "MapperSample";
    query.sortWithKey("name; DROP TABLE MapperSample", true);
    EXPECT_FALSE(db->query(query));
    query.sortWithKey("name", true);
    query.conditionFormat = "name = ?";
    EXPECT_FALSE(db->query(query, {}));  // a list without a value for the placeholder
    auto rows = db->query(query, {"first"});
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 1u);
}

TEST_F(ZDSQLiteDatabaseTest, AQueryWithoutAParameterListBindsNull) {
    ASSERT_TRUE(db->insert(*filledSample()));
    ASSERT_TRUE(db->execSQL("INSERT INTO MapperSample (count, name) VALUES (3, NULL)"));
    ZDSQLiteQuery query;
    query.entityName = "MapperSample";
    query.conditionFormat = "name IS ? AND blob IS ?";
    auto rows = db->queryEntities<MapperSample>(query);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front()->count, 3);
    auto nulls = db->queryDictionaries("SELECT ? IS NULL AS a, ? IS NULL AS b");
    ASSERT_TRUE(nulls);
    EXPECT_EQ(*nulls, (std::vector<base::Json>{{{"a", 1}, {"b", 1}}}));
}

TEST_F(ZDSQLiteDatabaseTest, AStepErrorFailsTheQueryInsteadOfAnsweringPartialRows) {
    ASSERT_TRUE(db->execSQL("CREATE TABLE n (v INTEGER); INSERT INTO n VALUES (1), (2), (3);"));
    // abs() of the smallest integer overflows at run time, on the third row.
    auto rows = db->queryDictionaries(
        "SELECT CASE WHEN v < 3 THEN v ELSE abs(-9223372036854775807 - 1) END AS x FROM n ORDER BY v");
    EXPECT_FALSE(rows);
    EXPECT_TRUE(db->hadError());
    EXPECT_FALSE(db->inUse);
    auto good = db->queryDictionaries("SELECT v FROM n WHERE v > ? ORDER BY v", {1});
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, (std::vector<base::Json>{{{"v", 2}}, {{"v", 3}}}));
}

TEST_F(ZDSQLiteDatabaseTest, ALockedFileFailsWithinTheBusyTimeout) {
    auto holder = ZDSQLiteDatabase::openOrCreateDatabase(path);
    ASSERT_TRUE(holder);
    ASSERT_TRUE(holder->beginTransaction());  // exclusive: blocks readers and writers

    db->setBusyRetryTimeout(100);
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(db->insert(*filledSample()));
    EXPECT_FALSE(db->query("SELECT * FROM MapperSample", {}, MapperSample::staticClassInfo()));
    EXPECT_FALSE(db->userVersion());
    EXPECT_EQ(db->countRows("MapperSample"), 0);
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, std::chrono::milliseconds(100));  // it did wait for the lock...
    EXPECT_LT(waited, std::chrono::seconds(5));         // ...but not for ever
    EXPECT_FALSE(db->inUse);

    ASSERT_TRUE(holder->endTransaction());
    auto sample = filledSample();
    EXPECT_TRUE(db->insert(*sample));
    EXPECT_EQ(db->countRows("MapperSample"), 1);
}

TEST(ZDSQLiteConnectionTest, ClosedConnectionsFailEveryOperation) {
    ZDSQLiteDatabase db(ZDProjectConfiguration::docDir() + "/never-opened.db");
    MapperSample sample;
    EXPECT_FALSE(db.insert(sample));
    EXPECT_FALSE(db.execSQL("SELECT 1"));
    EXPECT_FALSE(db.queryDictionaries("SELECT 1"));
    EXPECT_EQ(db.version(), 0);
    EXPECT_EQ(db.countRows("MapperSample"), 0);
    EXPECT_FALSE(ZDSQLiteDatabase::openOrCreateDatabase(ZDProjectConfiguration::docDir() + "/missing/dir/x.db"));

    // An empty path is the in-memory database.
    ZDSQLiteDatabase memory("");
    ASSERT_TRUE(memory.open());
    EXPECT_TRUE(memory.setVersion(7));
    EXPECT_EQ(memory.version(), 7);
    std::vector<std::string> seen;
    EXPECT_TRUE(memory.execSQL("SELECT 'a' AS x UNION ALL SELECT NULL",
                               [&](const auto& values, const auto& names) {
                                   seen.push_back(names[0] + "=" + values[0].value_or("NULL"));
                               }));
    EXPECT_EQ(seen, (std::vector<std::string>{"x=a", "x=NULL"}));
}

TEST(PersonalFeedTest, BuiltFromServerJson) {
    auto feed = KVModel::modelWithJSON<PersonalFeed>(base::Json::parse(R"({
        "id": 42, "followeeId": 7, "type": 201, "templateId": 6, "timestamp": 1360130800123,
        "ext": {"k": [1, 2]}, "picts": ["http://p/1.jpg", "http://p/2.jpg"], "title": "t"})"));
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->feed_id, 42);
    EXPECT_EQ(feed->followee_id, 7);
    EXPECT_EQ(feed->template_id, 5);  // 6 is no layout: the type's layout instead
    EXPECT_EQ(feed->timestamp, 1360130800123);
    EXPECT_EQ(feed->ext, R"({"k":[1,2]})");
    EXPECT_EQ(feed->feed_desc, "");
    ASSERT_EQ(feed->pics.size(), 2u);
    EXPECT_EQ(feed->pics[1]->content, "http://p/2.jpg");
    EXPECT_FALSE(feed->pics[1]->feed_id);

    auto kept = KVModel::modelWithJSON<PersonalFeed>({{"type", 100}, {"templateId", 3}});
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->template_id, 3);
    auto missing = KVModel::modelWithJSON<PersonalFeed>({{"type", 7}});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->template_id, 2);
}

}  // namespace
