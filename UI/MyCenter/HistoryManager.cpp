#include "UI/MyCenter/HistoryManager.h"

#include "UI/TestingReset.h"

namespace history_manager {

std::vector<HistoryModel>& records() {
    static std::vector<HistoryModel> list;
    return list;
}

}  // namespace history_manager

void HistoryManager::addHistory(const HistoryModel& record) {
    auto& list = history_manager::records();
    list.insert(list.begin(), record);
    if (list.size() > kMaxRecords) list.resize(kMaxRecords);
}

std::vector<HistoryModel> HistoryManager::history() { return history_manager::records(); }

void HistoryManager::clear() { history_manager::records().clear(); }

void resetHistoryManagerForTesting() { HistoryManager::clear(); }
