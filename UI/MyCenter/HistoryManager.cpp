#include "UI/MyCenter/HistoryManager.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

#include "Assist/ZDProjectConfiguration.h"
#include "UI/TestingReset.h"
#include "base/DispatchQueue.h"
#include "base/Plist.h"

namespace history_manager {

// The visits queued for the worker and not yet written, each with the file it goes to. The
// lock covers the list and every read and write of a history file, so an operation that
// first writes what is queued sees the file after every earlier visit.
struct Pending {
    std::mutex lock;
    std::deque<std::pair<std::string, HistoryModel>> visits;
};

Pending& pending() {
    static auto* queued = new Pending;  // never destroyed: the worker may still write at exit
    return *queued;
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

bool install(const std::string& path) {
    const base::Json root = {{"histories", base::Json::array()}, {"version", "1.0"}, {"seq", 1}};
    return base::Plist::writeFile(path, root);
}

// Adds visits to the file at `path` in the order given, reading and writing it once; the
// caller holds the lock. Returns the sequence number given to the last, or -1 when the file
// could not be written.
template <typename Records>
int addAll(const std::string& path, const Records& recordsToAdd) {
    std::optional<base::Json> root = readRoot(path);
    if (!root) {
        if (!install(path)) return -1;
        root = readRoot(path);
        if (!root) return -1;
    }
    const base::Json& seqValue = (*root)["seq"];
    int seq = seqValue.is_number_integer() ? seqValue.get<int>() : 1;
    if (seq < 1) seq = 1;
    base::Json& list = (*root)["histories"];
    int given = -1;
    for (const HistoryModel& record : recordsToAdd) {
        HistoryModel stored = record;
        stored.setFromSeq(seq);
        given = seq++;
        list.insert(list.begin(), stored.toDictionary());
    }
    (*root)["seq"] = seq;
    if (list.size() > HistoryManager::kMaxRecords)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(HistoryManager::kMaxRecords), list.end());
    return base::Plist::writeFile(path, *root) ? given : -1;
}

// Holds the lock with every queued visit written, for an operation that must come after them.
// The visits queued for one file are written together, one read and one write of it for the
// lot, so a burst of screens opened costs one rewrite of the file, not one each.
std::unique_lock<std::mutex> lockAfterQueuedVisits() {
    std::unique_lock guard(pending().lock);
    auto& visits = pending().visits;
    while (!visits.empty()) {
        const std::string path = visits.front().first;
        std::vector<HistoryModel> batch;
        while (!visits.empty() && visits.front().first == path) {
            batch.push_back(std::move(visits.front().second));
            visits.pop_front();
        }
        addAll(path, batch);
    }
    return guard;
}

template <typename Match>
bool removeWhere(Match match) {
    auto guard = lockAfterQueuedVisits();
    const std::string path = HistoryManager::historyPath();
    std::optional<base::Json> root = readRoot(path);
    if (!root) return false;
    base::Json kept = base::Json::array();
    for (const auto& entry : (*root)["histories"])
        if (!match(entry)) kept.push_back(entry);
    (*root)["histories"] = std::move(kept);
    return base::Plist::writeFile(path, *root);
}

}  // namespace history_manager

std::string HistoryManager::historyPath() {
    return ZDProjectConfiguration::libDir() + "/" + kFileName;
}

bool HistoryManager::installHistories() {
    auto guard = history_manager::lockAfterQueuedVisits();
    return history_manager::install(historyPath());
}

int HistoryManager::addHistory(const HistoryModel& record) {
    auto guard = history_manager::lockAfterQueuedVisits();
    return history_manager::addAll(historyPath(), std::vector<HistoryModel>{record});
}

void HistoryManager::addHistoryInBackground(const HistoryModel& record) {
    {
        std::lock_guard guard(history_manager::pending().lock);
        history_manager::pending().visits.emplace_back(historyPath(), record);
    }
    // One task per visit; a task that finds the list already written (by a reader, or by an
    // earlier task) has nothing to do.
    base::DispatchQueue::named("com.darev.history")->async([] { history_manager::lockAfterQueuedVisits(); });
}

std::vector<HistoryModel> HistoryManager::allHistories() {
    auto guard = history_manager::lockAfterQueuedVisits();
    const std::optional<base::Json> root = history_manager::readRoot(historyPath());
    return root ? history_manager::records(*root) : std::vector<HistoryModel>{};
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
    std::lock_guard guard(history_manager::pending().lock);
    history_manager::pending().visits.clear();
    std::error_code error;
    std::filesystem::remove(historyPath(), error);
}

void resetHistoryManagerForTesting() { HistoryManager::clear(); }
