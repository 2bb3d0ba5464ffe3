// Sends stored analytics packages to the collector. A batch run takes batches that fit the
// current window from the store, posts each (CRC-16 prefix and the packages, field
// "resources", multipart) to the signed upload URL and deletes the packages on the reply
// {"success":"success"}. The window follows the round-trip time (calPackPackageWindowSize)
// and the writers' buffer limit follows the window (three times it). A run sends at most
// 64 KB and ends at the third failure in a row; failed packages stay stored.
//
// Contract: upload() and upload(key) queue the work on the global concurrent queue and
// return at once; the work posts synchronously (10 s timeout) on that worker. The upload lock
// ("S_UPLOAD_LOCK") serialises batch runs and single uploads; a second upload() during a run
// returns at once. Lock order: upload lock, protocol, writers, store. Time is read from
// base::Clock (tests use the virtual clock). Reply bodies, URLs' signs and ids are not logged.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "SDK/Analytics/UTModule.h"
#include "base/Data.h"

class UTProtocol;
class UTUrlWrapper;

class UTDataUploader : public UTRuntimeModule {
public:
    static constexpr int32_t kInitialWindow = 4000;
    static constexpr int64_t kMaxRunBytes = 65536;

    void upload();
    void upload(const std::string& key);
    // The next window after an attempt that took `intervalMillis` (a failure counts 1000).
    static int32_t calPackPackageWindowSize(int32_t window, int64_t intervalMillis);
    // The request body: the batch's CRC-16 as 4 big-endian bytes, then the batch.
    static base::Data uploadBody(const base::Data& batch);

    int32_t mPackPackageSize() const { return window_.load(); }
    void setMPackPackageSize(int32_t window) { window_.store(window); }
    bool mIsUploading() const { return uploading_.load(); }

    // Tests and embedding: the members otherwise taken from the runtime at start.
    void setMembers(const std::shared_ptr<UTProtocol>& protocol,
                    const std::shared_ptr<UTUrlWrapper>& urlWrapper);

    // The work itself, on the calling thread (upload() runs these on a worker).
    void runBatchUpload();
    void runSingleUpload(const std::string& key);

protected:
    void onPreStart() override;
    void onStart() override;

private:
    // Posts one batch; true on a success reply. `replied` says whether any reply came.
    bool post(const base::Data& batch, bool& replied);

    std::atomic<int32_t> window_{kInitialWindow};
    std::atomic<bool> uploading_{false};
    std::atomic<bool> batchQueued_{false};  // a batch run is queued and has not started
    std::shared_ptr<UTProtocol> protocol() const;
    std::shared_ptr<UTUrlWrapper> urlWrapper() const;

    mutable std::mutex membersLock_;
    std::weak_ptr<UTProtocol> mProtocol;
    std::weak_ptr<UTUrlWrapper> mUrlWrapper;
};
