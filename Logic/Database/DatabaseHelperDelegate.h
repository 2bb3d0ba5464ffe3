// Schema of the main database (Documents/"darev.db"): the four page-engine tables and the
// item-attribution table; one upgrade step per version after 1.
//
// Contract: called by ZDSQLiteHelper inside its create-or-upgrade transaction on the main
// thread. Each method answers false when a statement failed, so the helper rolls back and the
// file keeps its version.
#pragma once

#include <memory>
#include <vector>

#include "Logic/Database/ZDSQLiteHelper.h"

// One schema step: takes a file from version n to n + 1.
class DatabaseUpgradeProcess {
public:
    virtual ~DatabaseUpgradeProcess() = default;
    virtual bool doUpgrade(ZDSQLiteDatabase& db) = 0;
};

// Main database 1 → 2: the item-attribution table.
class DatabaseUpgradeV2 final : public DatabaseUpgradeProcess {
public:
    bool doUpgrade(ZDSQLiteDatabase& db) override;
};

// Runs upgradeRoutine[v - 1] for v = from while v < to; nothing when from >= to.
bool runUpgradeRoutine(const std::vector<std::shared_ptr<DatabaseUpgradeProcess>>& routine, ZDSQLiteDatabase& db,
                       int fromVersion, int toVersion);

class DatabaseHelperDelegate final : public ZDSQLiteHelperDelegate {
public:
    DatabaseHelperDelegate();

    bool onCreate(ZDSQLiteDatabase& db) override;
    bool onUpgrade(ZDSQLiteDatabase& db, int fromVersion, int toVersion) override;
    // Drops the tracking table of earlier app versions when it is there.
    bool emigrateUserRecordTrack(ZDSQLiteDatabase& db);

    std::vector<std::shared_ptr<DatabaseUpgradeProcess>> upgradeRoutine;
};
