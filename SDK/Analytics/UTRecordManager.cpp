#include "SDK/Analytics/UTRecordManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTPersistentFile.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTVariables.h"
#include "base/Clock.h"
#include "base/Random.h"

namespace {

base::RecursiveLock& optLock() { return base::namedLock("opt_lock"); }

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string journalPath(const UTPersistentFile& snapshot) { return snapshot.filePath() + ".journal"; }

void replayOnto(UTPersistentFile& snapshot, const UTPackageJournal::Entry& entry) {
    if (entry.put)
        snapshot.setObject(base::jsonFromData(entry.value), entry.key);
    else
        snapshot.removeObjectForKey(entry.key);
}

}  // namespace

void UTPackedPackageResult::setMData(std::optional<base::Data> data) {
    if (data)
        mData_ = std::move(*data);
}

void UTPackedPackageResult::addHandle(const std::string& key) {
    if (!key.empty())
        mHandles_.push_back(key);
}

UTRecordManager::UTRecordManager()
    : mPersistentFile(UTPersistentFile::createWithFile(".UTSystemConfig", "UTPackage")) {
    std::lock_guard guard(optLock());
    UTPersistentFile& snapshot = *mPersistentFile;
    if (!mJournal_.open(journalPath(snapshot),
                        [&snapshot](const UTPackageJournal::Entry& entry) { replayOnto(snapshot, entry); })) {
        // Without a journal every change writes the whole snapshot.
        UTLogger::w(1, "SaveRecordPackage", "The package journal could not be opened.");
        mDirty_ = true;
    }
    // From here the packages live in mPackages_; the file object only writes snapshots.
    snapshot.forEachEntry([this](const std::string& key, const base::Json& value) {
        base::Data& bytes = mPackages_[key];
        if (base::isJsonData(value)) {
            const auto& binary = value.get_binary();
            bytes.assign(binary.begin(), binary.end());
        }
    });
    snapshot.setDataDict(base::Json::object());
    checkTotalPackageSize();
}

// Nothing else can reach the store any more: no lock needed.
UTRecordManager::~UTRecordManager() {
    if (mDirty_ || mJournal_.entryBytes() > 0)
        saveData();
}

std::vector<std::string> UTRecordManager::keysOnDisk() {
    std::lock_guard guard(optLock());
    UTPersistentFile snapshot;
    snapshot.create(".UTSystemConfig", "UTPackage");
    for (const auto& entry : UTPackageJournal::read(journalPath(snapshot)))
        replayOnto(snapshot, entry);
    std::vector<std::string> keys = snapshot.allKeys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::string UTRecordManager::generateAFileKey(int level) {
    int clamped = std::clamp(level, 0, 9);
    long long seconds = static_cast<long long>(std::floor(base::Clock::now()));
    int32_t random = static_cast<int32_t>(base::Random::next32());
    char key[64];
    std::snprintf(key, sizeof(key), "Res_%d_%lld_%d", clamped, seconds, random);
    return key;
}

bool UTRecordManager::isPackageLevelEqual(const std::string& key, const std::string& level) {
    if (key.empty() || level.empty())
        return false;
    return key.find(level) != std::string::npos;
}

std::optional<std::string> UTRecordManager::saveRecordPackage(int level, base::Data data, bool delay) {
    if (data.empty())
        return std::nullopt;
    const size_t size = data.size();
    std::lock_guard guard(optLock());
    std::string key = generateAFileKey(level);
    if (delay)
        key += "_delay";
    mPackages_[key] = std::move(data);
    mChanges_.push_back(Change{true, key});
    mTotalPackageSize_ += static_cast<int64_t>(size);
    mPackageCount_ += 1;
    // The limit holds after every save, not only at start: an offline device keeps saving.
    // Cleaning before the write keeps the file within the limit too.
    if (mTotalPackageSize_ > kMaxTotalPackageSize)
        cleanWhileOverLimit();
    if (!writeChanges())
        return std::nullopt;
    UTLogger::d(1, "SaveRecordPackage", "Size:%d", static_cast<int>(size));
    // The cleaning may have taken the new package too (a store of high levels only).
    if (!mPackages_.contains(key))
        return std::nullopt;
    return key;
}

std::shared_ptr<UTPackedPackageResult> UTRecordManager::package(const std::string& key) {
    std::lock_guard guard(optLock());
    auto found = mPackages_.find(key);
    if (found == mPackages_.end() || found->second.empty())
        return nullptr;
    auto result = std::make_shared<UTPackedPackageResult>();
    result->setMData(found->second);
    result->addHandle(key);
    return result;
}

std::shared_ptr<UTPackedPackageResult> UTRecordManager::nextPackedPackage(int window) {
    std::lock_guard guard(optLock());
    if (mPackages_.empty())
        return nullptr;

    auto batch = std::make_shared<UTPackedPackageResult>();
    auto single = std::make_shared<UTPackedPackageResult>();
    bool singleSet = false;
    base::Data buffer;
    std::string levelToken;
    bool highLevel = false;
    int counter = 0;
    bool holdDelayed = isDelayHeldBack();
    for (const auto& [key, bytes] : mPackages_) {
        if (holdDelayed && endsWith(key, "delay"))
            continue;
        if (highLevel) {
            if ((levelToken == "_9_" || levelToken == "_8_") && key.find(levelToken) == std::string::npos)
                break;
            if (levelToken == "_9_" && counter > 0)
                break;
            if (levelToken == "_8_" && counter > 5)
                break;
        }
        if (levelToken.empty()) {
            for (const char* token : {"_9_", "_8_"})
                if (key.find(token) != std::string::npos) {
                    levelToken = token;
                    highLevel = true;
                    break;
                }
        }
        if (bytes.empty())
            continue;
        if (!singleSet) {
            single->setMData(bytes);
            single->addHandle(key);
            singleSet = true;
        }
        if (static_cast<int64_t>(bytes.size() + buffer.size()) >= window)
            break;
        buffer.insert(buffer.end(), bytes.begin(), bytes.end());
        batch->addHandle(key);
        UTLogger::d(1, "NextPackedPackage", "%s", key.c_str());
        ++counter;
    }
    if (!buffer.empty()) {
        batch->setMData(std::move(buffer));
        return batch;
    }
    return single;
}

bool UTRecordManager::releaseRecordPackage(const std::shared_ptr<UTPackedPackageResult>& result) {
    if (!result)
        return false;
    std::lock_guard guard(optLock());
    for (const std::string& key : result->mHandles()) {
        if (auto found = mPackages_.find(key); found != mPackages_.end()) {
            mTotalPackageSize_ -= static_cast<int64_t>(found->second.size());
            mPackageCount_ -= 1;
        }
        forget(key);
        UTLogger::d(1, "ReleaseRecordPackage", "%s", key.c_str());
    }
    return writeChanges();
}

bool UTRecordManager::saveData() {
    std::lock_guard guard(optLock());
    mChanges_.clear();
    // A value that was not data in the file (skipped everywhere) is written as empty data.
    base::Json snapshot = base::Json::object();
    for (const auto& [key, bytes] : mPackages_)
        snapshot[key] = base::jsonFromData(bytes);
    mPersistentFile->setDataDict(std::move(snapshot));  // one copy of the packages, not two
    const bool written = mPersistentFile->save();
    mPersistentFile->setDataDict(base::Json::object());
    if (!written) {
        mDirty_ = true;
        return false;
    }
    mDirty_ = false;
    // The snapshot holds every journaled change; an entry left behind by a failed reset is
    // replayed onto it harmlessly.
    if (mJournal_.isOpen() && !mJournal_.reset())
        UTLogger::w(1, "SaveRecordPackage", "The package journal could not be emptied.");
    return true;
}

bool UTRecordManager::mHasUnsavedChanges() const {
    std::lock_guard guard(optLock());
    return mDirty_;
}

bool UTRecordManager::writeChanges() {
    if (mDirty_ || !mJournal_.isOpen())
        return saveData();
    std::vector<UTPackageJournal::Change> changes;
    changes.reserve(mChanges_.size());
    for (const Change& change : mChanges_) {
        if (!change.put) {
            changes.push_back({false, change.key, {}});
        } else if (auto found = mPackages_.find(change.key); found != mPackages_.end()) {
            changes.push_back({true, change.key, found->second});
        }  // else removed again since: its remove follows
    }
    bool appended = mJournal_.append(changes);
    mChanges_.clear();
    if (!appended)
        return saveData();
    if (mJournal_.entryBytes() > kMaxJournalBytes)
        saveData();  // the changes are in the journal whatever this answers
    return true;
}

void UTRecordManager::saveIfJournaled() {
    std::lock_guard guard(optLock());
    if (mDirty_ || mJournal_.entryBytes() > 0)
        saveData();
}

void UTRecordManager::checkTotalPackageSize() {
    std::lock_guard guard(optLock());
    int64_t total = 0;
    for (const auto& [key, bytes] : mPackages_)
        total += static_cast<int64_t>(bytes.size());
    mTotalPackageSize_ = total;
    mPackageCount_ = static_cast<int32_t>(mPackages_.size());
}

void UTRecordManager::checkAndcleanRecordPackages() {
    std::lock_guard guard(optLock());
    if (mTotalPackageSize_ <= kMaxTotalPackageSize)
        return;
    cleanWhileOverLimit();
    saveData();
}

void UTRecordManager::cleanWhileOverLimit() {
    // Each pass removes at least one package (or all), so this ends.
    while (mTotalPackageSize_ > kMaxTotalPackageSize && mPackageCount_ > 0) {
        cleanOncePass();
        checkTotalPackageSize();
    }
}

void UTRecordManager::cleanOncePass() {
    std::vector<std::string> keys;
    keys.reserve(mPackages_.size());
    for (auto it = mPackages_.rbegin(); it != mPackages_.rend(); ++it)
        keys.push_back(it->first);  // ascending
    double quota = mPackageCount_ * 0.25;
    bool removed = false;
    for (const std::string& key : keys) {
        for (const char* level : {"_5_", "_4_", "_3_", "_2_", "_1_"})
            if (key.find(level) != std::string::npos) {
                forget(key);
                UTLogger::d(1, "CleanRecordPackage", "%s", key.c_str());
                quota -= 1;
                removed = true;
                break;
            }
        if (quota < 1)
            break;
    }
    if (!removed)
        for (const std::string& key : keys)
            forget(key);
}

void UTRecordManager::forget(const std::string& key) {
    if (mPackages_.erase(key) > 0)
        mChanges_.push_back(Change{false, key});
}

int32_t UTRecordManager::mTotalPackageSize() const {
    std::lock_guard guard(optLock());
    return static_cast<int32_t>(mTotalPackageSize_);
}

int32_t UTRecordManager::mPackageCount() const {
    std::lock_guard guard(optLock());
    return mPackageCount_;
}

std::vector<std::string> UTRecordManager::allKeys() const {
    std::lock_guard guard(optLock());
    std::vector<std::string> keys;
    keys.reserve(mPackages_.size());
    for (auto it = mPackages_.rbegin(); it != mPackages_.rend(); ++it)
        keys.push_back(it->first);
    return keys;
}

void UTRecordManager::onPreStart() {
    std::lock_guard guard(optLock());
    checkTotalPackageSize();
    checkAndcleanRecordPackages();
}

void UTRecordManager::onSwitchBackground() {
    std::lock_guard guard(optLock());
    checkTotalPackageSize();
    checkAndcleanRecordPackages();
    saveIfJournaled();
}

void UTRecordManager::onStop() { saveIfJournaled(); }

void UTRecordManager::onCrashOccurred() {
    std::lock_guard guard(optLock());
    if (mDirty_)
        saveData();
}

bool UTRecordManager::isDelayHeldBack() const {
    auto runtime = mRuntime();
    auto variables = runtime ? runtime->mVariables() : nullptr;
    return variables && variables->mIsDelay();
}
