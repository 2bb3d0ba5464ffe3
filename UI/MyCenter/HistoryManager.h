// The shopper's browsing history: every item, shop, theme or channel opened, newest first, at
// most 100 records, in the property list "History.plist" of the Library folder:
// {"version": "1.0", "seq": next sequence number, "histories": [record dictionaries]}.
//
// The file is read once, by the first operation that needs it, and its records are then kept
// in memory: that copy is what every operation reads and changes. A visit queued by
// addHistoryInBackground (a screen opening) costs no file work of its own: it joins the
// records at the next operation, and the history's worker queue writes the file kWriteDelay
// seconds after the first visit not yet written, with every visit queued by then, so a burst
// of screens opened costs one write, and no visit is older than kWriteDelay when it reaches
// the file. The other changes (addHistory, the deletions, installHistories) write the file at
// once, with the visits still queued. The app going to the background writes every change at
// once; so does its end, which then lets the records go, so a new life of the app reads the
// file anew.
//
// Each visit is stored under the Library folder of the moment it was queued. The records in
// memory are those of one file: an operation on another folder's file first writes the
// changes of the one held, then reads its own, so the records of two folders never mix. A
// file that cannot be read is set aside as "History.plist.unreadable" and a new one installed
// by the next addition, so one bad file does not stop the history for good. Sequence numbers
// only grow, so they are never reused after deletions.
//
// Contract: class operations, main thread only; the records, the visits queued and the file
// itself are touched under one lock, by them and by the history's worker queue.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Logic/Database/HistoryModel.h"

class HistoryManager final {
public:
    static constexpr size_t kMaxRecords = 100;
    static constexpr char kFileName[] = "History.plist";
    // Seconds from the first visit not yet written to the write that stores it (base::Clock).
    static constexpr double kWriteDelay = 3;

    HistoryManager() = delete;

    static std::string historyPath();
    // Writes a new empty file {"histories": [], "version": "1.0", "seq": 1}, replacing any;
    // whether the write worked.
    static bool installHistories();
    // Gives the record the next sequence number and puts it first; the oldest beyond 100 go.
    // Writes the file at once. Returns the number given, or -1 when the file could not be
    // written (the record stays, for the next write).
    static int addHistory(const HistoryModel& record);
    // Queues a visit, for a screen opening: no file work on the calling thread; the visit is
    // in every later operation's records and reaches the file with the next timed write.
    static void addHistoryInBackground(const HistoryModel& record);
    // Every record, newest first, the visits queued included; empty when there is none (no
    // readable file and nothing added).
    static std::vector<HistoryModel> allHistories();
    // The newest record of each viewed object (same type and same id), newest first.
    static std::vector<HistoryModel> uniqueHistories();
    // Removes every visit of the record's object (same type and id) and writes the file at
    // once; false when nothing could be written (no history, or a failed write).
    static bool deleteHistory(const HistoryModel& record);
    // Removes every record of the type and writes the file at once; false when nothing could
    // be written.
    static bool deleteHistoriesOfType(int type);

    // allHistories, under the name the item detail and shop tests read.
    static std::vector<HistoryModel> history() { return allHistories(); }
    // Removes the file (a fresh install's state) and forgets the records held and the visits
    // still queued.
    static void clear();
};
