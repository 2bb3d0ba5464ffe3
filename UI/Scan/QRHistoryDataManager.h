// The scan-history store: one keyed archive in the Library folder
// ("LocationQRHistoryFile.plist") holding the list of QRHistoryModel records, newest first, at
// most 201 of them. Every operation reads the whole file and, when it changes something, writes
// the whole list back (atomically); nothing is kept in memory between calls.
//
// Records' camera pictures live in the shared URL cache's named store under the names
// saveHistoryImage answers. A picture is deleted as soon as no kept record names it any more
// (a record evicted, replaced, removed, or the whole history cleared), so the store does not
// grow without bound; image addresses that pages put in place of a picture are not touched.
//
// Contract: class operations, main thread only. Only QRHistoryModel records are revived from
// the file; a missing or unreadable file reads as none.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QRHistoryModel;

namespace ui {
class Image;
}

class QRHistoryDataManager final {
public:
    QRHistoryDataManager() = delete;

    static constexpr char kFileName[] = "LocationQRHistoryFile.plist";
    // A full list holds one more than this: a new record evicts only past it.
    static constexpr size_t kMaxRecords = 200;

    static std::string qrHistoryfFilePath();
    // The stored list; nullopt when the file is missing or unreadable.
    static std::optional<std::vector<std::shared_ptr<QRHistoryModel>>> readQRHistory();
    // Saves a record at the front. The same entry (type and content) already stored is moved
    // to the front instead, keeping its title and time and taking the new record's picture
    // name when it has a different one. Whether the list was written.
    static bool saveQRHistory(const std::shared_ptr<QRHistoryModel>& record);
    // Stores a picture under a new UUID name; nullopt when there was no picture or it could
    // not be stored.
    static std::optional<std::string> saveHistoryImage(const std::shared_ptr<ui::Image>& image);
    // The stored picture a record's file name names, when it is a name (not an address) and
    // the picture is there.
    static std::shared_ptr<ui::Image> historyImage(const std::optional<std::string>& fileName);
    // Removes the first record that is the same entry. False, and the file untouched, when
    // none matches or there is no list.
    static bool removeQRHistory(const std::shared_ptr<QRHistoryModel>& record);
    // Removes every stored record that is the same entry as one of the given ones and writes
    // the list (also when nothing matched). Whether the list was written.
    static bool removeQRHistorys(const std::vector<std::shared_ptr<QRHistoryModel>>& records);
    // Deletes the file and every picture its records named. Whether the file was deleted.
    static bool removeQRHistoryAll();
    // Gives the first record whose file name is `fileName` (exactly; none matches nothing) the
    // new file name and title and writes the list. False, and the file untouched, when no
    // record matches or the list cannot be written.
    static bool updateQRHistory(const std::optional<std::string>& fileName, const std::string& newFile,
                                const std::string& title);

    // Same type and equal content; a record without content is the same as no other.
    static bool isSameEntry(const QRHistoryModel& a, const QRHistoryModel& b);
};
