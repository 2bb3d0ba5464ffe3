// The package store: packages cut by the writers wait here, on disk, until the uploader has
// delivered them. One persistent key-value file (Documents/.UTSystemConfig/UTPackage) maps
// each package's key ("Res_<level>_<seconds>_<random>", "_delay" appended for the delayed
// stream) to its bytes. Batches go out highest level and newest first: a level-9 package
// alone, level-8 packages in groups of at most six, the other levels together while the
// batch stays below the window.
//
// Size: the store never stays above kMaxTotalPackageSize. The size figure is updated on
// every save and release, and a cleaning pass (the oldest quarter of the level 1 to 5
// packages; everything when there is none) runs whenever it is passed, again until the store
// is below the limit.
//
// Writing: every change is in the files before the call that made it returns. The file
// UTPackage is a snapshot (a property list of key to bytes, written whole and atomically);
// each change since the snapshot is one appended entry of the journal UTPackage.journal
// beside it (UTPackageJournal), so saving a package writes the package, not the store. When
// the journal passes kMaxJournalBytes, and at the cleaning at start and in the background,
// at stop and at the end of the store, the snapshot is written anew and the journal
// emptied. Opening the store reads the snapshot and replays the journal. A change that could
// not be appended stays in memory and goes with the next full write, which the next change
// then makes.
//
// Contract: any thread. Every operation holds the process-wide lock "opt_lock" (writers call
// in under their own locks; lock order writer, then store). A damaged store file is set
// aside and the store starts empty (UTPersistentFile); a journal cut short by the end of the
// process keeps its whole entries. The delayed stream is held back while the runtime's
// variables say so (no runtime: never held back).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Analytics/UTModule.h"
#include "SDK/Analytics/UTPackageJournal.h"
#include "base/Data.h"

class UTPersistentFile;

// What the store hands out: one package or a batch, with the keys it holds, in order.
class UTPackedPackageResult final {
public:
    const base::Data& mData() const { return mData_; }
    // Setting none is ignored.
    void setMData(std::optional<base::Data> data);
    const std::vector<std::string>& mHandles() const { return mHandles_; }
    // An empty key is ignored.
    void addHandle(const std::string& key);

private:
    base::Data mData_;
    std::vector<std::string> mHandles_;
};

class UTRecordManager : public UTRuntimeModule {
public:
    static constexpr int32_t kMaxTotalPackageSize = 262144;
    // Journal size at which the snapshot is written anew.
    static constexpr uint64_t kMaxJournalBytes = 4 * kMaxTotalPackageSize;

    UTRecordManager();
    ~UTRecordManager() override;

    // "Res_<level clamped to 0..9>_<seconds since 1970>_<random 32 bits as signed>".
    static std::string generateAFileKey(int level);
    // True when `key` contains `level` ("_9_"); false when either is empty.
    static bool isPackageLevelEqual(const std::string& key, const std::string& level);

    // The new key once the package is in the files; none for empty data, when the package
    // did not stay (the cleaning took it) or when it could not be written (the entry then
    // stays in memory and reaches the file with the next successful write).
    // The store keeps `data` itself: a package cut for it is moved in, not copied.
    std::optional<std::string> saveRecordPackage(int level, base::Data data, bool delay);
    // The package of one key, or none.
    std::shared_ptr<UTPackedPackageResult> package(const std::string& key);
    // The next batch for a window of `window` bytes; none when the store is empty. A result
    // without data means nothing could be sent now (only held-back delayed packages).
    std::shared_ptr<UTPackedPackageResult> nextPackedPackage(int window);
    // Removes the result's keys and writes the file; whether it was written.
    bool releaseRecordPackage(const std::shared_ptr<UTPackedPackageResult>& result);
    // Writes the snapshot now and empties the journal; whether the snapshot was written.
    bool saveData();
    // Whether a change is only in memory (its write failed).
    bool mHasUnsavedChanges() const;
    // The keys a new launch would find in the files, in ascending order (tests and tools).
    static std::vector<std::string> keysOnDisk();

    void checkTotalPackageSize();
    void checkAndcleanRecordPackages();

    int32_t mTotalPackageSize() const;
    int32_t mPackageCount() const;
    // Keys in ascending order (tests and tools).
    std::vector<std::string> allKeys() const;

protected:
    void onPreStart() override;
    void onSwitchBackground() override;
    void onStop() override;
    void onCrashOccurred() override;

private:
    // Writes the changes made since the last call: one journal append, or the whole
    // snapshot when an earlier change is only in memory or the journal is full. Whether
    // they are in the files.
    bool writeChanges();
    void saveIfJournaled();
    bool isDelayHeldBack() const;
    // One cleaning pass: the oldest quarter of the level 1 to 5 packages, else everything.
    void cleanOncePass();
    void cleanWhileOverLimit();
    void forget(const std::string& key);

    // Reads the store at creation and writes its snapshots; holds no entries in between.
    std::shared_ptr<UTPersistentFile> mPersistentFile;
    // The store: every key, newest and highest first, with its bytes (empty when the file
    // held a value that is not data).
    std::map<std::string, base::Data, std::greater<>> mPackages_;
    int64_t mTotalPackageSize_ = 0;
    int32_t mPackageCount_ = 0;
    // Changes not yet written, in order (a put's bytes are those in mPackages_).
    struct Change {
        bool put = false;
        std::string key;
    };
    std::vector<Change> mChanges_;
    bool mDirty_ = false;  // a change is only in memory: the next write is a full one
    UTPackageJournal mJournal_;
};
