// The shopper's browsing history: what was opened (shops and items), newest first, at most
// 100 records.
//
// Contract: main thread only; process-wide, kept in memory for the run.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "Logic/Database/HistoryModel.h"

class HistoryManager final {
public:
    static constexpr size_t kMaxRecords = 100;

    HistoryManager() = delete;
    // Prepends the record; the oldest beyond 100 go.
    static void addHistory(const HistoryModel& record);
    static std::vector<HistoryModel> history();
    static void clear();
};
