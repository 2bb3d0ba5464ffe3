// A dictionary kept in memory and saved as an XML property list at
// Documents/<folder>/<file>. Changes stay in memory until save(), commit() or clear().
//
// Contract: any thread; every operation holds the instance's (re-entrant) lock. Keys are
// texts, values property-list values. A file that exists but does not read as a
// dictionary is moved aside (".corrupt" beside it) and the store starts empty, so one
// damaged file never stops the store from working.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

class UTPersistentFile final {
public:
    // Folder path = Documents + "/" + folder; nullptr when either name is empty.
    static std::shared_ptr<UTPersistentFile> createWithFile(const std::string& folderName,
                                                            const std::string& fileName);

    UTPersistentFile() = default;
    UTPersistentFile(const UTPersistentFile&) = delete;
    UTPersistentFile& operator=(const UTPersistentFile&) = delete;

    // Sets the paths, makes the folder and loads the file.
    void create(const std::string& folderName, const std::string& fileName);
    // Creates the folder, with missing parents, when it does not exist.
    void checkPath();
    void initData();
    void reload();

    base::Json dataDict() const;
    // Replaces the entries; a value that is not a dictionary is ignored.
    void setDataDict(const base::Json& dictionary);
    // The same, taking the dictionary over rather than copying it.
    void setDataDict(base::Json&& dictionary);
    // A null value or an empty key does nothing.
    void setObject(const base::Json& value, const std::string& key);
    void removeObjectForKey(const std::string& key);
    std::optional<base::Json> objectForKey(const std::string& key) const;
    std::vector<std::string> allKeys() const;
    // Calls `visit` with every entry, under the lock, without copying the values.
    // `visit` must not call back into this store.
    void forEachEntry(const std::function<void(const std::string&, const base::Json&)>& visit) const;

    // Whether the file was written.
    bool save();
    bool commit() { return save(); }
    // Removes every entry and saves.
    void clear();

    const std::string& folderPath() const { return mOurDocumentPath; }
    const std::string& filePath() const { return mFilePath; }

private:
    mutable std::recursive_mutex lock_;
    std::string mOurDocumentPath;
    std::string mFilePath;
    base::Json mData = base::Json::object();
};
