// Storing and reading feed entries: the class-to-table mapper (ZDSQLiteDatabase) against raw
// sqlite3 prepared statements on the same table and file.
//
// What it compares (read ratios; absolute times depend on the machine):
// 1. MapperInsert / RawInsert: 100,000 PersonalFeed rows (13 columns: 64- and 32-bit
//    integers and texts) inserted in one transaction. The mapper generates the INSERT from
//    the class's properties, reads each value through reflection and binds it as base::Json;
//    the baseline prepares one INSERT once, binds the typed fields and resets per row.
// 2. MapperRead / RawRead: the 100,000 rows read back in one transaction into PersonalFeed
//    entities. The mapper fills each column by property name; the baseline assigns fields by
//    column index.
// The target is a mapper/raw ratio of at most 2 for each pair. Before running, both sides
// are checked to store and read the same rows.
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "Logic/Database/PersonalFeed.h"
#include "Logic/Database/ZDSQLiteDatabase.h"
#include "Logic/Database/ZDSQLiteQuery.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {

constexpr int kRows = 100000;

constexpr char kInsertSQL[] =
    "INSERT INTO PersonalFeed (feed_id,followee_id,followee_type,feed_type,template_id,feed_desc,"
    "followee_avatar,followee_name,content,title,action,ext,timestamp) values (?,?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr char kSelectSQL[] =
    "SELECT feed_id,followee_id,followee_type,feed_type,template_id,feed_desc,followee_avatar,"
    "followee_name,content,title,action,ext,timestamp,rowID FROM PersonalFeed";

const std::vector<std::shared_ptr<PersonalFeed>>& feeds() {
    static const auto rows = [] {
        std::vector<std::shared_ptr<PersonalFeed>> list;
        for (int i = 0; i < kRows; ++i) {
            auto feed = std::make_shared<PersonalFeed>();
            feed->feed_id = 5000000000LL + i;
            feed->followee_id = 7000000LL + i % 300;
            feed->followee_type = 1 + i % 3;
            feed->feed_type = i % 2 ? 200 : 101;
            feed->template_id = PersonalFeed::styleForFeedType(feed->feed_type);
            feed->feed_desc = "上新了 " + std::to_string(i);
            feed->followee_avatar = "http://img.darev.example/avatar/" + std::to_string(i % 300) + ".jpg";
            feed->followee_name = "店铺" + std::to_string(i % 300);
            feed->content = "本周新品上架，全场包邮，欢迎光临 #" + std::to_string(i);
            feed->title = "新品 " + std::to_string(i);
            feed->action = "darev://item?id=" + std::to_string(90000000 + i);
            feed->ext = R"({"price":"19.90","sold":)" + std::to_string(i % 1000) + "}";
            feed->timestamp = 1700000000LL + i;
            list.push_back(std::move(feed));
        }
        return list;
    }();
    return rows;
}

std::string databasePath(const char* name) {
    return base::appendPath(base::Sandbox::root(), name);
}

// A fresh file with the mapper's PersonalFeed table.
std::unique_ptr<ZDSQLiteDatabase> freshDatabase(const char* name) {
    const auto path = databasePath(name);
    base::removeItem(path);
    auto database = std::make_unique<ZDSQLiteDatabase>(path);
    if (!database->open() || !database->createTable(PersonalFeed::staticClassInfo()))
        return nullptr;
    return database;
}

bool mapperInsert(ZDSQLiteDatabase& database) {
    bool ok = database.beginTransaction();
    for (const auto& feed : feeds())
        ok = database.insert(*feed) && ok;
    return database.endTransaction() && ok;
}

void bindText(sqlite3_stmt* statement, int position, const std::string& text) {
    sqlite3_bind_text(statement, position, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

bool rawInsert(sqlite3* db) {
    bool ok = sqlite3_exec(db, "BEGIN EXCLUSIVE TRANSACTION;", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* statement = nullptr;
    ok = ok && sqlite3_prepare_v2(db, kInsertSQL, -1, &statement, nullptr) == SQLITE_OK;
    for (const auto& feed : feeds()) {
        if (!ok)
            break;
        sqlite3_bind_int64(statement, 1, feed->feed_id);
        sqlite3_bind_int64(statement, 2, feed->followee_id);
        sqlite3_bind_int(statement, 3, feed->followee_type);
        sqlite3_bind_int(statement, 4, feed->feed_type);
        sqlite3_bind_int(statement, 5, feed->template_id);
        bindText(statement, 6, feed->feed_desc);
        bindText(statement, 7, feed->followee_avatar);
        bindText(statement, 8, feed->followee_name);
        bindText(statement, 9, feed->content);
        bindText(statement, 10, feed->title);
        bindText(statement, 11, feed->action);
        bindText(statement, 12, feed->ext);
        sqlite3_bind_int64(statement, 13, feed->timestamp);
        ok = sqlite3_step(statement) == SQLITE_DONE;
        feed->rowID = sqlite3_last_insert_rowid(db);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    return sqlite3_exec(db, "COMMIT TRANSACTION;", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

std::vector<std::shared_ptr<PersonalFeed>> mapperRead(ZDSQLiteDatabase& database) {
    ZDSQLiteQuery query;
    query.entityName = "PersonalFeed";
    database.beginTransaction();
    auto rows = database.queryEntities<PersonalFeed>(query);
    database.endTransaction();
    return rows.value_or(std::vector<std::shared_ptr<PersonalFeed>>{});
}

std::string columnText(sqlite3_stmt* statement, int index) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement, index)));
}

std::vector<std::shared_ptr<PersonalFeed>> rawRead(sqlite3* db) {
    std::vector<std::shared_ptr<PersonalFeed>> rows;
    sqlite3_exec(db, "BEGIN EXCLUSIVE TRANSACTION;", nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, kSelectSQL, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            auto feed = std::make_shared<PersonalFeed>();
            feed->feed_id = sqlite3_column_int64(statement, 0);
            feed->followee_id = sqlite3_column_int64(statement, 1);
            feed->followee_type = sqlite3_column_int(statement, 2);
            feed->feed_type = sqlite3_column_int(statement, 3);
            feed->template_id = sqlite3_column_int(statement, 4);
            feed->feed_desc = columnText(statement, 5);
            feed->followee_avatar = columnText(statement, 6);
            feed->followee_name = columnText(statement, 7);
            feed->content = columnText(statement, 8);
            feed->title = columnText(statement, 9);
            feed->action = columnText(statement, 10);
            feed->ext = columnText(statement, 11);
            feed->timestamp = sqlite3_column_int64(statement, 12);
            feed->rowID = sqlite3_column_int64(statement, 13);
            rows.push_back(std::move(feed));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_exec(db, "COMMIT TRANSACTION;", nullptr, nullptr, nullptr);
    return rows;
}

sqlite3* rawHandle(const char* name) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(databasePath(name).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

void MapperInsert(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto database = freshDatabase("mapper_insert.db");
        state.ResumeTiming();
        if (!database || !mapperInsert(*database))
            state.SkipWithError("mapper insert failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void RawInsert(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto schema = freshDatabase("raw_insert.db");
        schema.reset();
        sqlite3* db = rawHandle("raw_insert.db");
        state.ResumeTiming();
        if (!db || !rawInsert(db))
            state.SkipWithError("raw insert failed");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void MapperRead(benchmark::State& state) {
    auto database = freshDatabase("mapper_read.db");
    if (!database || !mapperInsert(*database)) {
        state.SkipWithError("could not fill the table");
        return;
    }
    for (auto _ : state) {
        auto rows = mapperRead(*database);
        if (rows.size() != size_t(kRows))
            state.SkipWithError("mapper read a wrong row count");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void RawRead(benchmark::State& state) {
    auto schema = freshDatabase("raw_read.db");
    if (!schema || !mapperInsert(*schema)) {
        state.SkipWithError("could not fill the table");
        return;
    }
    schema.reset();
    sqlite3* db = rawHandle("raw_read.db");
    for (auto _ : state) {
        auto rows = rawRead(db);
        if (rows.size() != size_t(kRows))
            state.SkipWithError("raw read a wrong row count");
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

BENCHMARK(MapperInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(RawInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(MapperRead)->Unit(benchmark::kMillisecond);
BENCHMARK(RawRead)->Unit(benchmark::kMillisecond);

// The same rows, field by field.
bool sameRows(const std::vector<std::shared_ptr<PersonalFeed>>& a, const std::vector<std::shared_ptr<PersonalFeed>>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto &x = *a[i], &y = *b[i];
        if (x.rowID != y.rowID || x.feed_id != y.feed_id || x.followee_id != y.followee_id ||
            x.followee_type != y.followee_type || x.feed_type != y.feed_type || x.template_id != y.template_id ||
            x.feed_desc != y.feed_desc || x.followee_avatar != y.followee_avatar ||
            x.followee_name != y.followee_name || x.content != y.content || x.title != y.title ||
            x.action != y.action || x.ext != y.ext || x.timestamp != y.timestamp)
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bench::TemporarySandbox sandbox;
    // Both inserts store the same rows; both reads give them back as they were sent.
    auto mapperSide = freshDatabase("check_mapper.db");
    auto rawSide = freshDatabase("check_raw.db");
    if (!mapperSide || !rawSide || !mapperInsert(*mapperSide)) {
        std::fprintf(stderr, "sqlite_mapper: the mapper could not store the rows\n");
        return 1;
    }
    rawSide.reset();
    sqlite3* raw = rawHandle("check_raw.db");
    bool same = raw && rawInsert(raw) && sameRows(mapperRead(*mapperSide), rawRead(raw)) &&
                sameRows(mapperRead(*mapperSide), feeds());
    sqlite3_close(raw);
    if (!same) {
        std::fprintf(stderr, "sqlite_mapper: the two sides differ\n");
        return 1;
    }
    return bench::runBenchmarks(argc, argv);
}
