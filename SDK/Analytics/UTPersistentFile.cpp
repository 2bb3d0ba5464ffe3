#include "SDK/Analytics/UTPersistentFile.h"

#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Sandbox.h"

std::shared_ptr<UTPersistentFile> UTPersistentFile::createWithFile(const std::string& folderName,
                                                                   const std::string& fileName) {
    if (folderName.empty() || fileName.empty())
        return nullptr;
    auto store = std::make_shared<UTPersistentFile>();
    store->create(folderName, fileName);
    return store;
}

void UTPersistentFile::create(const std::string& folderName, const std::string& fileName) {
    std::lock_guard guard(lock_);
    mOurDocumentPath = base::Sandbox::documents() + "/" + folderName;
    mFilePath = mOurDocumentPath + "/" + fileName;
    checkPath();
    initData();
}

void UTPersistentFile::checkPath() {
    std::lock_guard guard(lock_);
    if (!base::isDirectory(mOurDocumentPath))
        base::createDirectories(mOurDocumentPath);
}

void UTPersistentFile::initData() {
    std::lock_guard guard(lock_);
    mData = base::Json::object();
    if (!base::fileExists(mFilePath))
        return;
    std::optional<base::Json> read = base::Plist::readFile(mFilePath);
    if (read && read->is_object()) {
        mData = std::move(*read);
        return;
    }
    // Keep the damaged file for inspection, out of the way of the next save.
    base::moveItem(mFilePath, mFilePath + ".corrupt");
}

void UTPersistentFile::reload() { initData(); }

base::Json UTPersistentFile::dataDict() const {
    std::lock_guard guard(lock_);
    return mData;
}

void UTPersistentFile::setDataDict(const base::Json& dictionary) {
    if (!dictionary.is_object())
        return;
    std::lock_guard guard(lock_);
    mData = dictionary;
}

void UTPersistentFile::setDataDict(base::Json&& dictionary) {
    if (!dictionary.is_object())
        return;
    std::lock_guard guard(lock_);
    mData = std::move(dictionary);
}

void UTPersistentFile::setObject(const base::Json& value, const std::string& key) {
    if (value.is_null() || key.empty())
        return;
    std::lock_guard guard(lock_);
    mData[key] = value;
}

void UTPersistentFile::removeObjectForKey(const std::string& key) {
    std::lock_guard guard(lock_);
    mData.erase(key);
}

std::optional<base::Json> UTPersistentFile::objectForKey(const std::string& key) const {
    std::lock_guard guard(lock_);
    auto found = mData.find(key);
    if (found == mData.end())
        return std::nullopt;
    return *found;
}

void UTPersistentFile::forEachEntry(
    const std::function<void(const std::string&, const base::Json&)>& visit) const {
    std::lock_guard guard(lock_);
    for (const auto& item : mData.items())
        visit(item.key(), item.value());
}

std::vector<std::string> UTPersistentFile::allKeys() const {
    std::lock_guard guard(lock_);
    std::vector<std::string> keys;
    keys.reserve(mData.size());
    for (const auto& item : mData.items())
        keys.push_back(item.key());
    return keys;
}

bool UTPersistentFile::save() {
    std::lock_guard guard(lock_);
    checkPath();
    return base::Plist::writeFile(mFilePath, mData);
}

void UTPersistentFile::clear() {
    std::lock_guard guard(lock_);
    mData = base::Json::object();
    save();
}
