#include "UI/MyCenter/HistoryManager.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "Assist/ZDProjectConfiguration.h"
#include "UI/TestingReset.h"
#include "base/Application.h"
#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "base/Plist.h"

namespace history_manager {

constexpr char kQueueName[] = "com.darev.history";

// The records of one history file as held in memory.
struct Book {
    std::string path;
    base::Json root;       // {"histories": [...], "version": "1.0", "seq": next number}
    bool stored = false;   // the file was readable when read, or has been written since
    bool unsaved = false;  // the records hold changes the file lacks
};

// The lock covers the visits queued, the book and every read and write of a history file.
struct State {
    std::mutex lock;
    // The visits not yet in the book, each with the file it goes to.
    std::deque<std::pair<std::string, HistoryModel>> visits;
    std::optional<Book> book;
    // Books of other files whose changes could not be written when they were let go: each is
    // tried again at every write, and taken up again when its file is used.
    std::vector<Book> unwritten;
    bool writeTimed = false;  // a timed write is on its way
    uint64_t era = 0;         // moved on by clear(): a timed write of an earlier era does nothing
};

State& state() {
    static auto* held = new State;  // never destroyed: the worker may still write at exit
    return *held;
}

// The root dictionary, or nothing when the file is missing or unreadable. An unreadable file
// (not a property list, or without its "histories" array) is set aside for a new one.
std::optional<base::Json> readRoot(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return std::nullopt;
    std::optional<base::Json> root = base::Plist::readFile(path);
    if (root && root->is_object() && root->contains("histories") && (*root)["histories"].is_array())
        return root;
    std::filesystem::rename(path, path + ".unreadable", error);
    if (error) std::filesystem::remove(path, error);
    return std::nullopt;
}

base::Json emptyRoot() {
    return {{"histories", base::Json::array()}, {"version", "1.0"}, {"seq", 1}};
}

std::vector<HistoryModel> records(const base::Json& root) {
    std::vector<HistoryModel> list;
    for (const auto& entry : root["histories"])
        list.push_back(HistoryModel::fromDictionary(entry));
    return list;
}

bool sameObject(const base::Json& entry, int type, int64_t dataId) {
    const HistoryModel stored = HistoryModel::fromDictionary(entry);
    return stored.type == type && stored.dataId == dataId;
}

// Writes the book's changes to its file; whether the file now holds them. The caller holds
// the lock.
bool write(Book& book) {
    if (!book.unsaved) return true;
    if (!base::Plist::writeFile(book.path, book.root)) return false;
    book.unsaved = false;
    book.stored = true;
    return true;
}

// Writes the held book and lets it go; one whose file could not be written is kept, so its
// changes are written later rather than lost. The caller holds the lock.
void letGoOfBook(State& held) {
    if (held.book && !write(*held.book)) held.unwritten.push_back(std::move(*held.book));
    held.book.reset();
}

// The book of the file at `path`, read on first use. A book held for another file is written
// first and let go, so the records of two folders never mix. The caller holds the lock.
Book& bookAt(State& held, const std::string& path) {
    if (held.book && held.book->path == path) return *held.book;
    letGoOfBook(held);
    for (auto kept = held.unwritten.begin(); kept != held.unwritten.end(); ++kept)
        if (kept->path == path) {  // newer than its file
            held.book = std::move(*kept);
            held.unwritten.erase(kept);
            return *held.book;
        }
    std::optional<base::Json> root = readRoot(path);
    const bool stored = root.has_value();
    held.book = Book{path, stored ? std::move(*root) : emptyRoot(), stored, false};
    return *held.book;
}

// Adds records to the book in the order given. Returns the sequence number given to the
// last, or -1 when none was given.
template <typename Records>
int addAll(Book& book, const Records& recordsToAdd) {
    const base::Json& seqValue = book.root["seq"];
    int seq = seqValue.is_number_integer() ? seqValue.get<int>() : 1;
    if (seq < 1) seq = 1;
    base::Json& list = book.root["histories"];
    int given = -1;
    for (const HistoryModel& record : recordsToAdd) {
        HistoryModel stored = record;
        stored.setFromSeq(seq);
        given = seq++;
        list.insert(list.begin(), stored.toDictionary());
    }
    book.root["seq"] = seq;
    if (list.size() > HistoryManager::kMaxRecords)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(HistoryManager::kMaxRecords), list.end());
    book.unsaved = true;
    return given;
}

// Puts the queued visits into the books of their files, in the order queued, those of one
// file together. The caller holds the lock.
void takeQueuedVisits(State& held) {
    auto& visits = held.visits;
    while (!visits.empty()) {
        Book& book = bookAt(held, visits.front().first);
        std::vector<HistoryModel> batch;
        while (!visits.empty() && visits.front().first == book.path) {
            batch.push_back(std::move(visits.front().second));
            visits.pop_front();
        }
        addAll(book, batch);
    }
}

// Every change, the queued visits with it, to its file. The caller holds the lock.
void writeAll(State& held) {
    takeQueuedVisits(held);
    if (held.book) write(*held.book);
    std::erase_if(held.unwritten, [](Book& book) { return write(book); });
}

// The timed write: on the history's worker queue, kWriteDelay seconds from now.
void writeLater(uint64_t era) {
    base::DispatchQueue::named(kQueueName)->after(HistoryManager::kWriteDelay, [era] {
        State& held = state();
        std::lock_guard guard(held.lock);
        if (held.era != era) return;  // cleared meanwhile
        held.writeTimed = false;
        writeAll(held);
    });
}

// Writes at once when the app goes to the background or ends, as nothing after either is
// sure to run; at the end the records are let go too (once written), so a new life of the app
// reads the file anew. The observers are installed with the first change. Main thread only.
std::shared_ptr<int>& lifeCycleWatch() {
    static auto* watch = new std::shared_ptr<int>;
    return *watch;
}

void writeOnLeaving(bool ending) {
    State& held = state();
    std::lock_guard guard(held.lock);
    writeAll(held);
    if (ending && held.book && !held.book->unsaved) held.book.reset();
}

void watchLifeCycle() {
    auto& watch = lifeCycleWatch();
    if (watch) return;
    watch = std::make_shared<int>(0);
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(watch, base::kApplicationDidEnterBackgroundNotification, nullptr,
                       [](const base::Notification&) { writeOnLeaving(false); });
    center.addObserver(watch, base::kApplicationWillTerminateNotification, nullptr,
                       [](const base::Notification&) { writeOnLeaving(true); });
}

template <typename Match>
bool removeWhere(Match match) {
    watchLifeCycle();
    const std::string path = HistoryManager::historyPath();
    State& held = state();
    std::lock_guard guard(held.lock);
    takeQueuedVisits(held);
    Book& book = bookAt(held, path);
    if (!book.stored && !book.unsaved) return false;  // no history to change
    base::Json kept = base::Json::array();
    for (const auto& entry : book.root["histories"])
        if (!match(entry)) kept.push_back(entry);
    book.root["histories"] = std::move(kept);
    book.unsaved = true;
    return write(book);
}

}  // namespace history_manager

std::string HistoryManager::historyPath() {
    return ZDProjectConfiguration::libDir() + "/" + kFileName;
}

bool HistoryManager::installHistories() {
    history_manager::watchLifeCycle();
    const std::string path = historyPath();
    auto& held = history_manager::state();
    std::lock_guard guard(held.lock);
    history_manager::takeQueuedVisits(held);
    history_manager::letGoOfBook(held);
    std::erase_if(held.unwritten, [&path](const history_manager::Book& book) { return book.path == path; });
    held.book = history_manager::Book{path, history_manager::emptyRoot(), false, true};
    return history_manager::write(*held.book);
}

int HistoryManager::addHistory(const HistoryModel& record) {
    history_manager::watchLifeCycle();
    const std::string path = historyPath();
    auto& held = history_manager::state();
    std::lock_guard guard(held.lock);
    history_manager::takeQueuedVisits(held);
    history_manager::Book& book = history_manager::bookAt(held, path);
    const int given = history_manager::addAll(book, std::vector<HistoryModel>{record});
    return history_manager::write(book) ? given : -1;
}

void HistoryManager::addHistoryInBackground(const HistoryModel& record) {
    history_manager::watchLifeCycle();
    const std::string path = historyPath();
    auto& held = history_manager::state();
    std::optional<uint64_t> timeFor;
    {
        std::lock_guard guard(held.lock);
        held.visits.emplace_back(path, record);
        if (!held.writeTimed) {
            held.writeTimed = true;
            timeFor = held.era;
        }
    }
    if (timeFor) history_manager::writeLater(*timeFor);
}

std::vector<HistoryModel> HistoryManager::allHistories() {
    const std::string path = historyPath();
    auto& held = history_manager::state();
    std::lock_guard guard(held.lock);
    history_manager::takeQueuedVisits(held);
    return history_manager::records(history_manager::bookAt(held, path).root);
}

std::vector<HistoryModel> HistoryManager::uniqueHistories() {
    std::vector<HistoryModel> kept;
    std::set<std::pair<int, int64_t>> seen;
    for (auto& record : allHistories())
        if (seen.insert({record.type, record.dataId}).second) kept.push_back(std::move(record));
    return kept;
}

bool HistoryManager::deleteHistory(const HistoryModel& record) {
    return history_manager::removeWhere([&record](const base::Json& entry) {
        return history_manager::sameObject(entry, record.type, record.dataId);
    });
}

bool HistoryManager::deleteHistoriesOfType(int type) {
    return history_manager::removeWhere(
        [type](const base::Json& entry) { return HistoryModel::fromDictionary(entry).type == type; });
}

void HistoryManager::clear() {
    const std::string path = historyPath();
    auto& held = history_manager::state();
    std::lock_guard guard(held.lock);
    held.visits.clear();
    held.book.reset();
    std::erase_if(held.unwritten, [&path](const history_manager::Book& book) { return book.path == path; });
    held.writeTimed = false;
    ++held.era;
    std::error_code error;
    std::filesystem::remove(path, error);
}

void resetHistoryManagerForTesting() {
    HistoryManager::clear();
    history_manager::lifeCycleWatch().reset();  // its observers go with it
}
