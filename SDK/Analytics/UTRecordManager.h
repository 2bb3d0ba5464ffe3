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
// Writing: the packages live in memory and the file follows. A saved package is written at
// once when the last write is at least kSaveInterval old; otherwise the saves of the
// interval are written together once it has passed (a timer: on the store's own serial
// queue, or on the main loop while worker queues run inline there), so a crash loses at most the last interval, as the writers' record buffers can.
// A release, a cleaning at start or in the background, the switch to the background, stop,
// a crash and the end of the store write at once.
//
// Contract: any thread. Every operation holds the process-wide lock "opt_lock" (writers call
// in under their own locks; lock order writer, then store). A damaged store file is set
// aside and the store starts empty (UTPersistentFile). The delayed stream is held back while
// the runtime's variables say so (no runtime: never held back).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Analytics/UTModule.h"
#include "base/Data.h"

class UTPersistentFile;
namespace base {
class DispatchQueue;
}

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
    // Seconds between two writes of the file caused by saved packages.
    static constexpr double kSaveInterval = 1.0;

    UTRecordManager();
    ~UTRecordManager() override;

    // "Res_<level clamped to 0..9>_<seconds since 1970>_<random 32 bits as signed>".
    static std::string generateAFileKey(int level);
    // True when `key` contains `level` ("_9_"); false when either is empty.
    static bool isPackageLevelEqual(const std::string& key, const std::string& level);

    // The new key, or none for empty data, when the package did not stay (the cleaning took
    // it) or when a write made at once failed (the entry then stays in memory and reaches the
    // file with the next successful write).
    std::optional<std::string> saveRecordPackage(int level, const base::Data& data, bool delay);
    // The package of one key, or none.
    std::shared_ptr<UTPackedPackageResult> package(const std::string& key);
    // The next batch for a window of `window` bytes; none when the store is empty. A result
    // without data means nothing could be sent now (only held-back delayed packages).
    std::shared_ptr<UTPackedPackageResult> nextPackedPackage(int window);
    // Removes the result's keys and writes the file; whether it was written.
    bool releaseRecordPackage(const std::shared_ptr<UTPackedPackageResult>& result);
    // Writes the file now; whether it was written.
    bool saveData();
    // Whether entries changed since the last successful write.
    bool mHasUnsavedChanges() const;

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
    // After a change: writes now when the last write is old enough, else makes sure a write
    // is due at the end of the interval. False only when a write made now failed.
    bool noteChanged();
    void writeWhenDue();
    void cancelScheduledWrite();
    void saveIfChanged();
    bool isDelayHeldBack() const;
    // One cleaning pass: the oldest quarter of the level 1 to 5 packages, else everything.
    void cleanOncePass();
    void cleanWhileOverLimit();
    void forget(const std::string& key);

    std::shared_ptr<UTPersistentFile> mPersistentFile;
    // Every key of the file, newest and highest first, with its bytes (empty when the value
    // is not data): batches are picked from here without searching or copying the file's.
    std::map<std::string, base::Data, std::greater<>> mPackages_;
    int64_t mTotalPackageSize_ = 0;
    int32_t mPackageCount_ = 0;
    bool mDirty_ = false;
    bool mWriteScheduled_ = false;
    uint64_t mScheduledWrite_ = 0;  // the main-loop task of the write, when it is one
    double mLastWriteAt_ = 0;  // base::Clock::monotonic() of the last write
    bool mEverWritten_ = false;
    std::shared_ptr<base::DispatchQueue> mQueue_;
};
