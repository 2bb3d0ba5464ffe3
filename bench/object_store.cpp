// The object-graph store against raw sqlite3 prepared statements on the same tables and file.
//
// What it compares (read ratios; absolute times depend on the machine):
// 1. StoreInsert / RawInsert: 100,000 message-shaped records (a 64-bit id, a 32-bit index,
//    sender, receiver and content texts, a date, a state, a flag and a type, and a to-one
//    relationship to one of 100 sessions, 1,000 messages each) inserted in one context and saved at once; the
//    baseline prepares one INSERT, binds the same values per row and commits one
//    transaction. Both start from the same empty file with the 100 sessions in it.
// 2. StoreFetch / RawFetch: every message read back in pages of 50, session by session,
//    with the predicate "session.sessionId == %@ AND type <= %d" sorted by index
//    descending (the chat screen's page); the store parses the predicate and makes the
//    records of each page, the baseline prepares for each page the SELECT with the same join,
//    order, limit and offset and reads each row into a plain struct.
// The goal is a ratio of at most 2 for each pair. Before running, both sides are checked to
// store and page the same rows.
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistentStoreCoordinator.h"

namespace {

constexpr int kMessages = 100000;
constexpr int kSessions = 100;
constexpr int kPage = 50;

std::shared_ptr<const store::ManagedObjectModel> model() {
    static const auto shared = [] {
        using store::AttributeType;
        auto m = std::make_shared<store::ManagedObjectModel>();
        m->entity("PZSession").attribute("sessionId", AttributeType::String).toMany("messages", "PZMessage", "session");
        m->entity("PZMessage")
            .attribute("messageId", AttributeType::Integer64)
            .attribute("index", AttributeType::Integer32)
            .attribute("senderId", AttributeType::String)
            .attribute("receiverId", AttributeType::String)
            .attribute("content", AttributeType::String)
            .attribute("time", AttributeType::Date)
            .attribute("status", AttributeType::Integer16)
            .attribute("unread", AttributeType::Boolean)
            .attribute("type", AttributeType::Integer16)
            .toOne("session", "PZSession", "messages");
        return std::shared_ptr<const store::ManagedObjectModel>(m);
    }();
    return shared;
}

struct Message {
    int64_t pk = 0, messageId = 0;
    int32_t index = 0;
    std::string senderId, receiverId, content;
    double time = 0;
    int status = 0;
    bool unread = false;
    int type = 0;
    int64_t session = 0;
};

std::string sessionName(int s) { return "rorivoru seller" + std::to_string(s); }

Message messageAt(int i) {
    Message m;
    m.messageId = 6000000000LL + i;
    m.index = i + 1;
    m.senderId = "rorivoru seller" + std::to_string(i / (kMessages / kSessions));
    m.receiverId = "rorivoru buyer";
    m.content = "您好，这件宝贝还有货吗？我想要两件 #" + std::to_string(i);
    m.time = 1700000000.0 + i;
    m.status = 2 + i % 2;
    m.unread = m.status != 3;
    m.type = i % 10 == 9 ? 11 : 0;
    m.session = 1 + i / (kMessages / kSessions);  // a conversation's messages arrive together
    return m;
}

std::string path(const char* name) { return base::appendPath(base::Sandbox::root(), name); }

// A fresh file with the store's tables and the sessions (ids 1 to 100).
std::shared_ptr<store::PersistentStoreCoordinator> freshStore(const char* name) {
    base::removeItem(path(name));
    base::removeItem(path(name) + "-wal");
    base::removeItem(path(name) + "-shm");
    auto coordinator = store::PersistentStoreCoordinator::create(model());
    if (!coordinator || !coordinator->addPersistentStore(store::kSQLiteStoreType, path(name)))
        return nullptr;
    auto context = store::ManagedObjectContext::create(coordinator);
    for (int s = 0; s < kSessions; ++s)
        context->insertNewObjectForEntityForName("PZSession")->setValueForKey("sessionId", sessionName(s));
    return context->save() ? coordinator : nullptr;
}

bool storeInsert(const std::shared_ptr<store::PersistentStoreCoordinator>& coordinator) {
    auto context = store::ManagedObjectContext::create(coordinator);
    std::vector<std::shared_ptr<store::ManagedObject>> sessions;
    for (int s = 1; s <= kSessions; ++s)
        sessions.push_back(context->objectWithID({"PZSession", s}));
    for (int i = 0; i < kMessages; ++i) {
        Message m = messageAt(i);
        auto message = context->insertNewObjectForEntityForName("PZMessage");
        message->setValueForKey("messageId", m.messageId);
        message->setValueForKey("index", m.index);
        message->setValueForKey("senderId", std::move(m.senderId));
        message->setValueForKey("receiverId", std::move(m.receiverId));
        message->setValueForKey("content", std::move(m.content));
        message->setValueForKey("time", base::Date(m.time));
        message->setValueForKey("status", m.status);
        message->setValueForKey("unread", m.unread);
        message->setValueForKey("type", m.type);
        message->setObjectForKey("session", sessions[m.session - 1]);
    }
    return context->save();
}

sqlite3* rawOpen(const char* name) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path(name).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    return db;
}

bool rawInsert(sqlite3* db) {
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db,
                           "INSERT INTO \"PZMessage\" (Z_PK, \"messageId\", \"index\", \"senderId\", "
                           "\"receiverId\", \"content\", \"time\", \"status\", \"unread\", \"type\", "
                           "\"session\") VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                           -1, &insert, nullptr) != SQLITE_OK)
        return false;
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (int i = 0; ok && i < kMessages; ++i) {
        Message m = messageAt(i);
        sqlite3_bind_int64(insert, 1, i + 1);
        sqlite3_bind_int64(insert, 2, m.messageId);
        sqlite3_bind_int(insert, 3, m.index);
        sqlite3_bind_text(insert, 4, m.senderId.data(), static_cast<int>(m.senderId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, m.receiverId.data(), static_cast<int>(m.receiverId.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 6, m.content.data(), static_cast<int>(m.content.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 7, m.time);
        sqlite3_bind_int(insert, 8, m.status);
        sqlite3_bind_int(insert, 9, m.unread);
        sqlite3_bind_int(insert, 10, m.type);
        sqlite3_bind_int64(insert, 11, m.session);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return sqlite3_exec(db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

// Every message, page by page: the content of each, in the order read.
std::vector<std::string> storeFetch(const std::shared_ptr<store::PersistentStoreCoordinator>& coordinator) {
    auto context = store::ManagedObjectContext::create(coordinator);
    std::vector<std::string> seen;
    seen.reserve(kMessages);
    for (int s = 0; s < kSessions; ++s) {
        for (size_t offset = 0;; offset += kPage) {
            auto request = store::FetchRequest::fetchRequestWithEntityName("PZMessage");
            request.predicate = store::Predicate::predicateWithFormat(
                "session.sessionId == %@ AND type <= %d", {sessionName(s), 8});
            request.sortDescriptors = {{"index", false}};
            request.fetchOffset = offset;
            request.fetchLimit = kPage;
            auto page = context->executeFetchRequest(request);
            if (!page)
                return {};
            for (const auto& message : *page)
                seen.push_back(message->stringForKey("content"));
            if (page->size() < size_t(kPage))
                break;
        }
    }
    return seen;
}

std::string columnText(sqlite3_stmt* statement, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// Each page's statement is prepared with its window written in, as the store does: SQLite
// plans a bound LIMIT and OFFSET far worse for this join (it scans every message per page).
std::vector<std::string> rawFetch(sqlite3* db) {
    std::vector<std::string> seen;
    seen.reserve(kMessages);
    for (int s = 0; s < kSessions; ++s) {
        for (int offset = 0;; offset += kPage) {
            const std::string sql =
                "SELECT t0.Z_PK, t0.\"messageId\", t0.\"index\", t0.\"senderId\", t0.\"receiverId\", "
                "t0.\"content\", t0.\"time\", t0.\"status\", t0.\"unread\", t0.\"type\", t0.\"session\" "
                "FROM \"PZMessage\" t0 LEFT JOIN \"PZSession\" t1 ON t1.Z_PK = t0.\"session\" "
                "WHERE t1.\"sessionId\" = ? AND t0.\"type\" <= ? "
                "ORDER BY t0.\"index\" DESC, t0.Z_PK LIMIT " + std::to_string(kPage) + " OFFSET " + std::to_string(offset);
            sqlite3_stmt* select = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr) != SQLITE_OK)
                return {};
            std::string id = sessionName(s);
            sqlite3_bind_text(select, 1, id.data(), static_cast<int>(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(select, 2, 8);
            std::vector<Message> page;
            while (sqlite3_step(select) == SQLITE_ROW) {
                Message m;
                m.pk = sqlite3_column_int64(select, 0);
                m.messageId = sqlite3_column_int64(select, 1);
                m.index = sqlite3_column_int(select, 2);
                m.senderId = columnText(select, 3);
                m.receiverId = columnText(select, 4);
                m.content = columnText(select, 5);
                m.time = sqlite3_column_double(select, 6);
                m.status = sqlite3_column_int(select, 7);
                m.unread = sqlite3_column_int(select, 8) != 0;
                m.type = sqlite3_column_int(select, 9);
                m.session = sqlite3_column_int64(select, 10);
                page.push_back(std::move(m));
            }
            sqlite3_finalize(select);
            for (auto& m : page)
                seen.push_back(std::move(m.content));
            if (page.size() < size_t(kPage))
                break;
        }
    }
    return seen;
}

void StoreInsert(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto coordinator = freshStore("store_insert.db");
        state.ResumeTiming();
        if (!coordinator || !storeInsert(coordinator))
            state.SkipWithError("store insert failed");
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void RawInsert(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        bool made = freshStore("raw_insert.db") != nullptr;
        sqlite3* db = rawOpen("raw_insert.db");
        state.ResumeTiming();
        if (!made || !db || !rawInsert(db))
            state.SkipWithError("raw insert failed");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void StoreFetch(benchmark::State& state) {
    auto coordinator = freshStore("store_fetch.db");
    if (!coordinator || !storeInsert(coordinator)) {
        state.SkipWithError("could not fill the store");
        return;
    }
    for (auto _ : state) {
        auto seen = storeFetch(coordinator);
        if (seen.size() != size_t(kMessages - kMessages / 10))
            state.SkipWithError("the store paged a wrong count");
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void RawFetch(benchmark::State& state) {
    {
        auto coordinator = freshStore("raw_fetch.db");
        if (!coordinator || !storeInsert(coordinator)) {
            state.SkipWithError("could not fill the store");
            return;
        }
    }
    sqlite3* db = rawOpen("raw_fetch.db");
    for (auto _ : state) {
        auto seen = rawFetch(db);
        if (seen.size() != size_t(kMessages - kMessages / 10))
            state.SkipWithError("raw paging read a wrong count");
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kMessages);
}

BENCHMARK(StoreInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(RawInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreFetch)->Unit(benchmark::kMillisecond);
BENCHMARK(RawFetch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::TemporarySandbox sandbox;
    // Both sides store the same rows and page them in the same order.
    auto ours = freshStore("check_store.db");
    bool made = freshStore("check_raw.db") != nullptr;
    sqlite3* raw = rawOpen("check_raw.db");
    bool same = ours && made && raw && storeInsert(ours) && rawInsert(raw);
    if (same) {
        auto a = storeFetch(ours);
        auto b = rawFetch(raw);
        auto c = rawFetch(raw);
        same = a.size() == size_t(kMessages - kMessages / 10) && a == b && b == c;
        sqlite3* check = rawOpen("check_store.db");
        same = same && check && rawFetch(check) == a;
        sqlite3_close(check);
    }
    sqlite3_close(raw);
    if (!same) {
        std::fprintf(stderr, "object_store: the two sides differ\n");
        return 1;
    }
    bench::RatioReporter reporter({{"StoreInsert", "RawInsert", "object_store insert"},
                                   {"StoreFetch", "RawFetch", "object_store paged fetch"}},
                                  2);
    return bench::runBenchmarks(argc, argv, &reporter);
}
