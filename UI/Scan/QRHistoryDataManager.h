// The scan-history store: one keyed archive in the Library folder
// ("LocationQRHistoryFile.plist") holding the list of QRHistoryModel records, newest first.
// Every operation reads the whole file and, when it changes something, writes the whole list
// back (atomically); nothing is kept in memory between calls.
//
// This is the part of the store the item detail page needs: reading the list and completing
// the record a scan opened the page with.
//
// Contract: class operations, main thread only. Only QRHistoryModel records are revived from
// the file; a missing or unreadable file reads as none.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QRHistoryModel;

class QRHistoryDataManager final {
public:
    QRHistoryDataManager() = delete;

    static constexpr char kFileName[] = "LocationQRHistoryFile.plist";

    static std::string qrHistoryfFilePath();
    // The stored list; nullopt when the file is missing or unreadable.
    static std::optional<std::vector<std::shared_ptr<QRHistoryModel>>> readQRHistory();
    // Gives the first record whose file name is `fileName` (exactly; none matches nothing) the
    // new file name and title and writes the list. False, and the file untouched, when no
    // record matches or the list cannot be written.
    static bool updateQRHistory(const std::optional<std::string>& fileName, const std::string& newFile,
                                const std::string& title);
};
