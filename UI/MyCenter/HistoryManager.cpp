#include "UI/MyCenter/HistoryManager.h"

#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "Assist/ZDProjectConfiguration.h"
#include "UI/TestingReset.h"
#include "base/Plist.h"

namespace history_manager {

// The root dictionary, or nothing when the file is missing or unreadable. An unreadable file
// (not a property list, or without its "histories" array) is set aside for a new one.
std::optional<base::Json> readRoot() {
    const std::string path = HistoryManager::historyPath();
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

template <typename Match>
bool removeWhere(Match match) {
    std::optional<base::Json> root = readRoot();
    if (!root) return false;
    base::Json kept = base::Json::array();
    for (const auto& entry : (*root)["histories"])
        if (!match(entry)) kept.push_back(entry);
    (*root)["histories"] = std::move(kept);
    return base::Plist::writeFile(HistoryManager::historyPath(), *root);
}

}  // namespace history_manager

std::string HistoryManager::historyPath() {
    return ZDProjectConfiguration::libDir() + "/" + kFileName;
}

bool HistoryManager::installHistories() {
    const base::Json root = {{"histories", base::Json::array()}, {"version", "1.0"}, {"seq", 1}};
    return base::Plist::writeFile(historyPath(), root);
}

int HistoryManager::addHistory(const HistoryModel& record) {
    std::optional<base::Json> root = history_manager::readRoot();
    if (!root) {
        if (!installHistories()) return -1;
        root = history_manager::readRoot();
        if (!root) return -1;
    }
    const base::Json& seqValue = (*root)["seq"];
    int seq = seqValue.is_number_integer() ? seqValue.get<int>() : 1;
    if (seq < 1) seq = 1;
    HistoryModel stored = record;
    stored.setFromSeq(seq);
    (*root)["seq"] = seq + 1;
    base::Json& list = (*root)["histories"];
    list.insert(list.begin(), stored.toDictionary());
    while (list.size() > kMaxRecords)
        list.erase(list.end() - 1);
    return base::Plist::writeFile(historyPath(), *root) ? seq : -1;
}

std::vector<HistoryModel> HistoryManager::allHistories() {
    const std::optional<base::Json> root = history_manager::readRoot();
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
    std::error_code error;
    std::filesystem::remove(historyPath(), error);
}

void resetHistoryManagerForTesting() { HistoryManager::clear(); }
