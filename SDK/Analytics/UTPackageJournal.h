// The package store's journal: every change of the store (a package put under its key, a key
// removed) is appended to one file beside the store's snapshot with a single write, so a
// change is in the file, and survives the end of the process, as soon as append returns.
// Rewriting the whole snapshot for every package would cost a full store file per package.
//
// File: the 8 bytes "UTPKJNL1", then entries of: kind (1 byte, 'P' put or 'R' remove), key
// length (2 bytes, big-endian), value length (4 bytes, big-endian), the key's bytes, the
// value's bytes, and the CRC-32 of everything before it in the entry (4 bytes, big-endian).
// Reading stops at the first entry that is cut short or fails its check (a write that the
// end of the process interrupted); open() cuts such a tail off before appending.
//
// Replaying entries onto a snapshot that already holds them gives that snapshot again, so
// the owner may write the snapshot and then empty the journal without a window in which a
// crash loses anything.
//
// Contract: not thread-safe; the owner serialises every call (the store's "opt_lock").
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Data.h"

class UTPackageJournal final {
public:
    struct Entry {
        bool put = false;  // false: remove
        std::string key;
        base::Data value;
    };
    // A change to append; it refers to its key and value without owning them.
    struct Change {
        bool put = false;  // false: remove
        std::string_view key;
        std::span<const uint8_t> value;
    };

    UTPackageJournal() = default;
    ~UTPackageJournal();
    UTPackageJournal(const UTPackageJournal&) = delete;
    UTPackageJournal& operator=(const UTPackageJournal&) = delete;

    // The entries of the file at `path` that read back whole, in order; empty for a missing
    // or unreadable file. Changes nothing.
    static std::vector<Entry> read(const std::string& path);

    // Opens (creating) the file for appending, after cutting off a damaged tail. Calls
    // `replay` with every whole entry first. False when the file cannot be opened.
    bool open(const std::string& path, const std::function<void(const Entry&)>& replay);
    bool isOpen() const { return fd_ >= 0; }

    // One write of all the changes; false (and the file as it was) when it did not complete.
    bool append(std::span<const Change> changes);
    // Empties the journal (back to its 8-byte head); false when that failed.
    bool reset();

    // Bytes of entries in the file.
    uint64_t entryBytes() const { return size_ > kHeadLength ? size_ - kHeadLength : 0; }

    static constexpr uint64_t kHeadLength = 8;

private:
    bool writeAll(const base::Data& bytes);

    base::Data buffer_;  // the encoded changes of one append, reused
    std::string path_;
    int fd_ = -1;
    uint64_t size_ = 0;
};
