// The main database's second connection, with a version table of its own ("dbinfo", one
// INTEGER column "dbversion", at most one row).
//
// Contract: one instance per process, created on first use of sharedHelper (thread-safe); it
// opens Documents/"darev.db" and keeps the connection (null when the open failed, after which
// every read answers 0 and every write false). The connection is shared by its users without
// a lock beyond SQLite's own; SQLite's file locking arbitrates with the mapper's connection,
// each side waiting a bounded busy time-out.
#pragma once

#include <memory>

#include "Logic/Database/ZDSQLiteDatabase.h"

class DatabaseHelper final {
public:
    static DatabaseHelper& sharedHelper();
    static std::shared_ptr<ZDSQLiteDatabase> sharedDB();

    // "dbversion" of the first "dbinfo" row; 0 without a row or a table.
    static int getDBVersion();
    // Creates "dbinfo" when missing and stores the version in its one row.
    static bool updateDBVertion(int version);
    // True when Documents/"darev.db" exists and its "dbinfo" version is not 1.
    static bool checkDBUpdate();

    std::shared_ptr<ZDSQLiteDatabase> db;

    DatabaseHelper(const DatabaseHelper&) = delete;
    DatabaseHelper& operator=(const DatabaseHelper&) = delete;

private:
    DatabaseHelper();
};
