// The shopper's browsing history: every item, shop, theme or channel opened, newest first, at
// most 100 records, in the property list "History.plist" of the Library folder:
// {"version": "1.0", "seq": next sequence number, "histories": [record dictionaries]}.
//
// Each operation reads the whole file, changes it and writes it back atomically; nothing is
// kept between calls but the visits queued by addHistoryInBackground, which a worker queue
// writes in the order given, those waiting together in one rewrite of the file. Every other operation first writes the visits still queued, so
// a reader always sees them, and the worker's queue runs to its end when the program exits
// (base::DispatchQueue::endWorkers). A file that cannot be read is set aside as "History.plist.unreadable"
// and a new one installed by the next addition, so one bad file does not stop the history for
// good. Sequence numbers only grow, so they are never reused after deletions.
//
// Contract: class operations, main thread only; the file itself is touched under one lock,
// by them and by the history's worker queue.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Logic/Database/HistoryModel.h"

class HistoryManager final {
public:
    static constexpr size_t kMaxRecords = 100;
    static constexpr char kFileName[] = "History.plist";

    HistoryManager() = delete;

    static std::string historyPath();
    // Writes a new empty file {"histories": [], "version": "1.0", "seq": 1}, replacing any;
    // whether the write worked.
    static bool installHistories();
    // Gives the record the next sequence number and puts it first; the oldest beyond 100 go.
    // Returns the number given, or -1 when the file could not be written.
    static int addHistory(const HistoryModel& record);
    // addHistory on the history's worker queue, for a screen opening: the file is read and
    // written (and waited on) off the main thread. The visit is stored under the Library
    // folder of the moment it was queued.
    static void addHistoryInBackground(const HistoryModel& record);
    // Every stored record, newest first; empty without a readable file.
    static std::vector<HistoryModel> allHistories();
    // The newest record of each viewed object (same type and same id), newest first.
    static std::vector<HistoryModel> uniqueHistories();
    // Removes every visit of the record's object (same type and id); false when nothing could
    // be written (no file, or a failed write).
    static bool deleteHistory(const HistoryModel& record);
    // Removes every record of the type; false when nothing could be written.
    static bool deleteHistoriesOfType(int type);

    // allHistories, under the name the item detail and shop tests read.
    static std::vector<HistoryModel> history() { return allHistories(); }
    // Removes the file (a fresh install's state) and forgets the visits still queued.
    static void clear();
};
