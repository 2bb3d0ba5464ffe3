#include "SDK/Analytics/UTPersistentConf.h"

#include <mutex>

#include "base/Keychain.h"
#include "base/Lock.h"
#include "base/Plist.h"

namespace {

base::RecursiveLock& readWriteLock() { return base::namedLock("S_READ_WRITE_LOCK"); }

}  // namespace

std::shared_ptr<UTPersistentConf> UTPersistentConf::initWithIdentifier(
    const std::string& identifier) {
    if (identifier.empty())
        return nullptr;
    auto conf = std::make_shared<UTPersistentConf>();
    conf->create(identifier);
    return conf;
}

void UTPersistentConf::create(const std::string& identifier) {
    mIsModified = false;
    mIdentifier = identifier;
    mPersistentFile = UTPersistentFile::createWithFile(kFolderName, identifier);
    initData();
}

void UTPersistentConf::initData() {
    std::optional<base::Data> stored = base::Keychain::shared()->get(kKeychainService, mIdentifier);
    if (stored && !stored->empty()) {
        std::optional<base::Json> parsed = base::Plist::read(*stored);
        if (parsed && parsed->is_object()) {
            mDict = *parsed;
            syncToPF(mDict);
        } else {
            mDict = base::Json::object();
        }
        return;
    }
    base::Json fileCopy = mPersistentFile ? mPersistentFile->dataDict() : base::Json::object();
    syncToKC(fileCopy);
    mDict = fileCopy;
}

void UTPersistentConf::setObject(const base::Json& value, const std::string& key) {
    if (value.is_null() || key.empty())
        return;
    std::lock_guard guard(readWriteLock());
    mDict[key] = value;
    mIsModified = true;
}

std::optional<base::Json> UTPersistentConf::objectForKey(const std::string& key) const {
    std::lock_guard guard(readWriteLock());
    auto found = mDict.find(key);
    if (found == mDict.end())
        return std::nullopt;
    return *found;
}

void UTPersistentConf::removeObjectForKey(const std::string& key) {
    std::lock_guard guard(readWriteLock());
    mDict.erase(key);
    mIsModified = true;
}

void UTPersistentConf::clear() {
    std::lock_guard guard(readWriteLock());
    mDict = base::Json::object();
    mIsModified = true;
}

void UTPersistentConf::commit() {
    std::lock_guard guard(readWriteLock());
    if (mIsModified || mAlwaysSyncWhenCommit())
        syncData();
    mIsModified = false;
}

void UTPersistentConf::syncData() {
    syncToKC(mDict);
    syncToPF(mDict);
}

void UTPersistentConf::syncToKC(const base::Json& dictionary) {
    std::optional<base::Data> xml = base::Plist::writeXml(dictionary);
    if (!xml)
        return;
    auto keychain = base::Keychain::shared();
    // The item is written only when its value changes.
    if (keychain->get(kKeychainService, mIdentifier) != *xml)
        keychain->set(kKeychainService, mIdentifier, *xml);
}

void UTPersistentConf::syncToPF(const base::Json& dictionary) {
    std::lock_guard guard(readWriteLock());
    if (!mPersistentFile || !dictionary.is_object())
        return;
    if (dictionary != mPersistentFile->dataDict()) {
        mPersistentFile->setDataDict(mDict);
        mPersistentFile->commit();
    }
}
