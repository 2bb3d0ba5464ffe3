// Opens a database file under the app's Documents folder at the schema version the app
// expects, letting a delegate create or upgrade the schema inside one transaction; also holds
// the process-wide main database.
//
// Contract:
// - Main thread (start-up and login). getWritableDatabase opens a new connection each call
//   and keeps it as `db`; the helper never closes what it opened.
// - A schema step that fails rolls the transaction back: the file keeps its old version (so
//   the step runs again at the next open) and getWritableDatabase answers null.
// - The name is relative to Documents and may hold a subfolder that the caller created; a
//   name that is absolute or holds a ".." component opens nothing.
// - sharedDB/setSharedDB may be called from any thread.
#pragma once

#include <memory>
#include <string>

#include "Logic/Database/ZDSQLiteDatabase.h"

// Creates and upgrades a database's schema. Both answer false when a step failed.
class ZDSQLiteHelperDelegate {
public:
    virtual ~ZDSQLiteHelperDelegate() = default;
    // The schema of a new file (user version 0).
    virtual bool onCreate(ZDSQLiteDatabase& db) = 0;
    // From the file's version to the expected one (also when `fromVersion` is the larger).
    virtual bool onUpgrade(ZDSQLiteDatabase& db, int fromVersion, int toVersion) = 0;
};

class ZDSQLiteHelper final {
public:
    // initWithName:andVersion: remembers Documents/name and the version; opens nothing.
    ZDSQLiteHelper(const std::string& name, int version);

    std::shared_ptr<ZDSQLiteDatabase> getWritableDatabase();

    static std::shared_ptr<ZDSQLiteDatabase> sharedDB();
    static void setSharedDB(std::shared_ptr<ZDSQLiteDatabase> database);

    std::string dbPath;
    int newVersion = 0;
    std::shared_ptr<ZDSQLiteHelperDelegate> delegate;
    std::shared_ptr<ZDSQLiteDatabase> db;

private:
    bool validName_ = false;
};
