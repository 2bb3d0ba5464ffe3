// The messenger core's receipt of offline messages against raw sqlite3 on the same rows.
//
// What it compares (read ratios; absolute times depend on the machine):
// - CoreReceive: 1,000, 5,000 or 20,000 offline chat messages from 50 peers, as offline pages of 50 (JSON
//   with Base64 entries, as the server sends them), received by the messenger core into its
//   store (duplicate check, session look-up or creation, display index, unread count, latest
//   message, one save per page), then the session list read (sessions by latest time, newest
//   first, with each latest message's text).
// - RawInsert: the same pages read with nlohmann's parser, the sender and body Base64-decoded
//   and the body unpacked for its text (what the app must do with them too), and the messages
//   and 50 sessions written with prepared sqlite3 statements (the duplicate check, the session
//   look-up and creation, the insert and the session's update per message, one transaction
//   per page of 50), then the same session list by one SELECT
//   with a join, into tables with the indexes the core's store model declares (a message by
//   its id and sender, by its id and receiver, by its index, by its session; a session by its
//   id, by its latest time, by its latest message) and with the store's journal (a write-ahead
//   log).
// The goal is a ratio of at most 2 at each size. Both sides are checked to keep the same rows
// first, at each size. At 1,000 messages each side reports the median of five brief runs.
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "SDK/Messenger/Core/Messenger.h"
#include "SDK/Messenger/Core/MessengerUtil.h"
#include "SDK/Messenger/IMNetInterfaceService.h"
#include "SDK/Messenger/IosNet.h"
#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "SDK/Messenger/MessagePackets.h"
#include "base/Base64.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "store/FetchRequest.h"

namespace {

constexpr int kSizes[] = {1000, 5000, 20000};
constexpr int kRepetitions = 5;  // of the smallest size's runs
constexpr int kPeers = 50;
constexpr int kPage = 50;
constexpr int64_t kFirstTime = 1700000000000;  // milliseconds

std::string peer(int i) { return "rorivorupeer" + std::to_string(i % kPeers); }
std::string text(int i) { return "offline message number " + std::to_string(i); }

std::string b64(const std::string& bytes) { return base::base64Encode(base::Data(bytes.begin(), bytes.end())); }

// The offline pages of `messages` messages as the server sends them.
const std::vector<std::string>& pages(int messages) {
    static std::map<int, std::vector<std::string>> made;
    auto& out = made[messages];
    if (out.empty())
        for (int first = 0; first < messages; first += kPage) {
            base::Json entries = base::Json::array();
            for (int i = first; i < first + kPage; ++i) {
                messenger::SMsgItem item;
                item.content = text(i);
                const std::string body = messenger::packNested(
                    messenger::SMessageBody(messenger::VECTOR<messenger::SMsgItem>(std::vector<messenger::SMsgItem>{item})));
                entries.push_back({{"loginId", b64(peer(i))}, {"gmtSend", kFirstTime + i * 1000}, {"msgType", 0},
                                   {"msgId", 100000 + i}, {"data", b64(body)}, {"nickname", b64("peer")}});
            }
            out.push_back(base::dumpJson(base::Json{
                {"retcode", 0}, {"lastTime", kFirstTime + (first + kPage - 1) * 1000}, {"leftCount", 0}, {"rsp_data", entries}}));
        }
    return out;
}

struct Listed {
    std::string sessionId, latest;
    int64_t unread = 0;
    bool operator==(const Listed&) const = default;
};

std::shared_ptr<messenger::Messenger> core() {
    static const auto made = [] {
        base::UserDefaults::standard()->setString("rorivoruowner", messenger::DataEnvironment::kUserIdKey);
        return messenger::Messenger::installShared(
            std::make_shared<messenger::IMNetInterfaceService>(std::make_shared<messenger::IosNet>()));
    }();
    return made;
}

// A fresh store file for the core.
void resetCore(const std::string& file) {
    auto& environment = messenger::DataEnvironment::sharedDataEnvironment();
    base::removeItem(base::appendPath(base::Sandbox::root(), file));
    environment.openStore(base::appendPath(base::Sandbox::root(), file));
    messenger::MessengerUtil::shareInstance().resetIndexCounters();
    core();
}

std::vector<Listed> coreReceive(int messages) {
    auto& environment = messenger::DataEnvironment::sharedDataEnvironment();
    auto messenger = core();
    for (const auto& page : pages(messages)) messenger->dealOfflineMessagesForTcpRspDataInBackground(page);
    std::vector<Listed> listed;
    auto context = environment.managedObjectContext();
    auto sessions = messenger::getObjectsWithEntityName(*context, messenger::kSessionEntity, nullptr,
                                                        store::SortDescriptor{"latestTime", false});
    if (!sessions) return listed;
    for (const auto& session : *sessions) {
        auto latest = session->objectForKey("latestMessage");
        listed.push_back({session->stringForKey("sessionId"), latest ? latest->stringForKey("content") : "",
                          session->valueForKey("unreadCount").toInt64()});
    }
    return listed;
}

sqlite3* rawOpen(const std::string& file) {
    const auto path = base::appendPath(base::Sandbox::root(), file);
    base::removeItem(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return nullptr;
    // The journal the store keeps: a write-ahead log.
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL;"
                 "CREATE TABLE session (pk INTEGER PRIMARY KEY, sessionId TEXT, type INTEGER, unreadCount INTEGER,"
                 " latestTime REAL, latestMessage INTEGER);"
                 "CREATE TABLE message (pk INTEGER PRIMARY KEY, messageId INTEGER, idx INTEGER, senderId TEXT,"
                 " receiverId TEXT, type INTEGER, content TEXT, isOutgoing INTEGER, time REAL, status INTEGER,"
                 " unread INTEGER, session INTEGER);"
                 "CREATE INDEX session_sessionId ON session (sessionId);"
                 "CREATE INDEX session_latestTime ON session (latestTime);"
                 "CREATE INDEX session_latestMessage ON session (latestMessage);"
                 "CREATE INDEX message_messageId_senderId ON message (messageId, senderId);"
                 "CREATE INDEX message_messageId_receiverId ON message (messageId, receiverId);"
                 "CREATE INDEX message_idx ON message (idx);"
                 "CREATE INDEX message_session ON message (session);",
                 nullptr, nullptr, nullptr);
    return db;
}

std::vector<Listed> rawInsert(sqlite3* db, int messages) {
    sqlite3_stmt *duplicate, *findSession, *addSession, *addMessage, *touchSession, *list;
    sqlite3_prepare_v2(db, "SELECT pk FROM message WHERE messageId = ? AND senderId = ? LIMIT 1", -1, &duplicate, nullptr);
    sqlite3_prepare_v2(db, "SELECT pk, unreadCount FROM session WHERE sessionId = ? LIMIT 1", -1, &findSession, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO session (sessionId, type, unreadCount, latestTime) VALUES (?, 0, 0, ?)", -1,
                       &addSession, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO message (messageId, idx, senderId, receiverId, type, content, isOutgoing, time,"
                       " status, unread, session) VALUES (?, ?, ?, 'rorivoruowner', 0, ?, 0, ?, 2, 1, ?)",
                       -1, &addMessage, nullptr);
    sqlite3_prepare_v2(db, "UPDATE session SET unreadCount = unreadCount + 1, latestTime = ?, latestMessage = ? WHERE pk = ?",
                       -1, &touchSession, nullptr);
    int index = 0;
    for (const auto& page : pages(messages)) {
        // The page as the server sent it, read as the app must read it: the JSON parsed, the
        // sender and body Base64-decoded, the body unpacked for its text.
        const auto json = nlohmann::json::parse(page);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& entry : json["rsp_data"]) {
            const auto decoded = [&](const char* key) {
                const auto bytes = base::base64Decode(entry[key].get<std::string>());
                return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
            };
            const std::string sender = decoded("loginId");
            messenger::SMessageBody body;
            if (messenger::unpackNested(decoded("data"), body) != 0 || body.items.get().empty()) continue;
            const std::string content = body.items.get().front().content;
            const int64_t id = entry["msgId"].get<int64_t>();
            const double time = double(entry["gmtSend"].get<int64_t>() / 1000);
            sqlite3_bind_int64(duplicate, 1, id);
            sqlite3_bind_text(duplicate, 2, sender.c_str(), -1, SQLITE_TRANSIENT);
            const bool known = sqlite3_step(duplicate) == SQLITE_ROW;
            sqlite3_reset(duplicate);
            if (known) continue;
            sqlite3_bind_text(findSession, 1, sender.c_str(), -1, SQLITE_TRANSIENT);
            int64_t session = 0;
            if (sqlite3_step(findSession) == SQLITE_ROW) session = sqlite3_column_int64(findSession, 0);
            sqlite3_reset(findSession);
            if (!session) {
                sqlite3_bind_text(addSession, 1, sender.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(addSession, 2, time);
                sqlite3_step(addSession);
                sqlite3_reset(addSession);
                session = sqlite3_last_insert_rowid(db);
            }
            sqlite3_bind_int64(addMessage, 1, id);
            sqlite3_bind_int(addMessage, 2, ++index);
            sqlite3_bind_text(addMessage, 3, sender.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(addMessage, 4, content.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(addMessage, 5, time);
            sqlite3_bind_int64(addMessage, 6, session);
            sqlite3_step(addMessage);
            sqlite3_reset(addMessage);
            sqlite3_bind_double(touchSession, 1, time);
            sqlite3_bind_int64(touchSession, 2, sqlite3_last_insert_rowid(db));
            sqlite3_bind_int64(touchSession, 3, session);
            sqlite3_step(touchSession);
            sqlite3_reset(touchSession);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    std::vector<Listed> listed;
    sqlite3_prepare_v2(db,
                       "SELECT s.sessionId, m.content, s.unreadCount FROM session s LEFT JOIN message m"
                       " ON m.pk = s.latestMessage ORDER BY s.latestTime DESC",
                       -1, &list, nullptr);
    while (sqlite3_step(list) == SQLITE_ROW)
        listed.push_back({reinterpret_cast<const char*>(sqlite3_column_text(list, 0)),
                          reinterpret_cast<const char*>(sqlite3_column_text(list, 1)), sqlite3_column_int64(list, 2)});
    for (auto* statement : {duplicate, findSession, addSession, addMessage, touchSession, list})
        sqlite3_finalize(statement);
    return listed;
}

void CoreReceive(benchmark::State& state, int messages) {
    for (auto _ : state) {
        state.PauseTiming();
        resetCore("core.db");
        state.ResumeTiming();
        if (coreReceive(messages).size() != size_t(kPeers)) state.SkipWithError("the core listed a wrong count");
    }
    state.SetItemsProcessed(state.iterations() * messages);
}

void RawInsert(benchmark::State& state, int messages) {
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = rawOpen("raw.db");
        state.ResumeTiming();
        if (rawInsert(db, messages).size() != size_t(kPeers)) state.SkipWithError("raw listed a wrong count");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * messages);
}

}  // namespace

int main(int argc, char** argv) {
    // This thread is the app's main thread, as in the app, from before the messenger starts:
    // the store gives the main thread one context, and any other thread a context of its own.
    base::RunLoop::main();
    bench::TemporarySandbox sandbox;
    std::vector<bench::RatioReporter::Pair> pairs;
    for (int messages : kSizes) {
        resetCore("check_core.db");
        auto ours = coreReceive(messages);
        sqlite3* raw = rawOpen("check_raw.db");
        const auto theirs = raw ? rawInsert(raw, messages) : std::vector<Listed>{};
        sqlite3_close(raw);
        if (ours.size() != size_t(kPeers) || ours != theirs) {
            std::fprintf(stderr, "message_store: the two sides differ at %d messages\n", messages);
            return 1;
        }
        // Named without "/" or "_": the reporter pairs the runs by the name before them.
        const std::string size = std::to_string(messages);
        auto* core = benchmark::RegisterBenchmark(("CoreReceive" + size).c_str(), CoreReceive, messages)
                         ->Unit(benchmark::kMillisecond);
        auto* plain = benchmark::RegisterBenchmark(("RawInsert" + size).c_str(), RawInsert, messages)
                          ->Unit(benchmark::kMillisecond);
        // A brief run at 1,000 messages times one or two receipts a side, each waiting on the
        // disk's syncs, so one slow sync could decide the ratio: each side is run five times
        // and reports the median (every run is reported too, so a run that fails is seen).
        if (messages == kSizes[0]) {
            core->Repetitions(kRepetitions);
            plain->Repetitions(kRepetitions);
        }
        pairs.push_back({"CoreReceive" + size, "RawInsert" + size,
                         "receive " + size + " offline messages and list sessions"});
    }
    bench::RatioReporter reporter(pairs, 2);
    return bench::runBenchmarks(argc, argv, &reporter);
}
