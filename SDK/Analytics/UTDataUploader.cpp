#include "SDK/Analytics/UTDataUploader.h"

#include <cmath>

#include "SDK/Analytics/UTApiUtils.h"
#include "SDK/Analytics/UTHttpHelper.h"
#include "SDK/Analytics/UTIntUtils.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTProtocol.h"
#include "SDK/Analytics/UTRecordManager.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTUrlWrapper.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/Lock.h"

namespace {

base::RecursiveLock& uploadLock() { return base::namedLock("S_UPLOAD_LOCK"); }

int64_t monotonicMillis() {
    return static_cast<int64_t>(std::llround(base::Clock::monotonic() * 1000.0));
}

}  // namespace

int32_t UTDataUploader::calPackPackageWindowSize(int32_t window, int64_t interval) {
    if (interval > 1000)
        return 555;
    if (interval > 300)
        return window > 550 ? window * 9 / 10 : window;
    if (interval > 100)
        return window <= 2499 ? window * 100 / 75 : window;
    return window <= 2499 ? window * 10 / 6 : window;
}

base::Data UTDataUploader::uploadBody(const base::Data& batch) {
    return UTIntUtils::insertCrc16ToLeft(batch);
}

void UTDataUploader::onPreStart() { window_.store(kInitialWindow); }

void UTDataUploader::onStart() {
    auto runtime = mRuntime();
    if (!runtime)
        return;
    setMembers(runtime->mProtocol(), runtime->mUrlWrapper());
}

std::shared_ptr<UTProtocol> UTDataUploader::protocol() const {
    std::lock_guard guard(membersLock_);
    return mProtocol.lock();
}

std::shared_ptr<UTUrlWrapper> UTDataUploader::urlWrapper() const {
    std::lock_guard guard(membersLock_);
    return mUrlWrapper.lock();
}

void UTDataUploader::setMembers(const std::shared_ptr<UTProtocol>& protocol,
                                const std::shared_ptr<UTUrlWrapper>& urlWrapper) {
    std::lock_guard guard(membersLock_);
    mProtocol = protocol;
    mUrlWrapper = urlWrapper;
}

void UTDataUploader::upload() {
    // A run without an upload URL would send nothing: none is started.
    if (auto wrapper = urlWrapper(); !wrapper || !wrapper->hasUploadUrl())
        return;
    // A run that has not started yet will take every stored package: one is enough.
    if (uploading_.load() || batchQueued_.exchange(true))
        return;
    std::weak_ptr<UTDataUploader> weak =
        std::static_pointer_cast<UTDataUploader>(shared_from_this());
    base::DispatchQueue::global()->async([weak] {
        if (auto self = weak.lock()) {
            self->batchQueued_.store(false);
            self->runBatchUpload();
        }
    });
}

void UTDataUploader::upload(const std::string& key) {
    std::weak_ptr<UTDataUploader> weak =
        std::static_pointer_cast<UTDataUploader>(shared_from_this());
    base::DispatchQueue::global()->async([weak, key] {
        if (auto self = weak.lock())
            self->runSingleUpload(key);
    });
}

bool UTDataUploader::post(const base::Data& batch, bool& replied) {
    auto wrapper = urlWrapper();
    std::string url = wrapper ? wrapper->signedUploadUrl() : std::string();
    UTLogger::d(1, "UploadUrl", "%s", UTUrlWrapper::redactedUrl(url).c_str());
    base::Json form = base::Json::object();
    form["resources"] = base::jsonFromData(uploadBody(batch));
    auto reply = UTHttpHelper::post(1, url, form);
    replied = reply.has_value();
    bool success = UTApiUtils::isSuccessResponse(reply);
    if (!replied)
        UTLogger::d(1, "UploadResponse", "No response.");
    else
        UTLogger::d(1, "UploadResponse", "%s", success ? "success" : "not a success reply");
    return success;
}

void UTDataUploader::runBatchUpload() {
    {
        std::lock_guard guard(uploadLock());
        if (uploading_.load())
            return;
        uploading_.store(true);
    }
    std::lock_guard guard(uploadLock());
    auto wrapper = urlWrapper();
    if (!wrapper || !wrapper->hasUploadUrl()) {
        // Nowhere to send to: the packages stay in the store for a later run.
        UTLogger::d(1, "Upload", "No upload URL.");
        uploading_.store(false);
        return;
    }
    auto protocol = this->protocol();
    auto store = protocol ? protocol->mRecordManager() : nullptr;
    auto batch = store ? store->nextPackedPackage(window_.load()) : nullptr;
    int failures = 0;
    int64_t total = 0;
    while (batch) {
        if (batch->mData().empty()) {
            UTLogger::d(1, "Upload", "Data is nil,automatically exit.");
            break;
        }
        int64_t length = static_cast<int64_t>(batch->mData().size());
        if (length + total > kMaxRunBytes)
            break;
        UTLogger::d(1, "UploadSize", "%d(Byte)[Total:%d(Byte)]", static_cast<int>(length),
                    static_cast<int>(total));
        int64_t began = monotonicMillis();
        bool replied = false;
        bool success = post(batch->mData(), replied);
        int64_t elapsed = replied ? monotonicMillis() - began : 1000;
        if (success) {
            if (window_.load() < 3000)
                window_.store(window_.load() * 2);
            store->releaseRecordPackage(batch);
            failures = 0;
            total += length;
        } else {
            if (failures == 2) {
                UTLogger::d(1, "Upload", "Fail.Automatically exit.");
                break;
            }
            ++failures;
        }
        UTLogger::d(1, "Upload", "Consume:%d(ms)", static_cast<int>(elapsed));
        window_.store(calPackPackageWindowSize(window_.load(), elapsed));
        protocol->traceBufferSize(window_.load() * 3);
        UTLogger::d(1, "PackPackageWindowSize", "%d(Byte)", window_.load());
        batch = store->nextPackedPackage(window_.load());
    }
    uploading_.store(false);
}

void UTDataUploader::runSingleUpload(const std::string& key) {
    std::lock_guard guard(uploadLock());
    auto protocol = this->protocol();
    auto store = protocol ? protocol->mRecordManager() : nullptr;
    auto package = store ? store->package(key) : nullptr;
    if (!package || package->mData().empty())
        return;
    UTLogger::d(1, "Upload-Key", "%s", key.c_str());
    UTLogger::d(1, "UploadSize", "%d(Byte)", static_cast<int>(package->mData().size()));
    bool replied = false;
    if (post(package->mData(), replied))
        store->releaseRecordPackage(package);
}
