#include "Logic/Database/DatabaseHelperDelegate.h"

#include "Logic/Database/UserTrackRecordEntity.h"
#include "Logic/Database/ZDBrowserEntities.h"

namespace {

bool createTrackTable(ZDSQLiteDatabase& db) {
    return db.createTable(UserTrackRecordEntity::staticClassInfo());
}

}  // namespace

bool runUpgradeRoutine(const std::vector<std::shared_ptr<DatabaseUpgradeProcess>>& routine, ZDSQLiteDatabase& db,
                       int fromVersion, int toVersion) {
    for (int version = fromVersion < 1 ? 1 : fromVersion; version < toVersion; ++version) {
        size_t index = static_cast<size_t>(version - 1);
        // A version without a step cannot be reached from this file.
        if (index >= routine.size() || !routine[index] || !routine[index]->doUpgrade(db))
            return false;
    }
    return true;
}

bool DatabaseUpgradeV2::doUpgrade(ZDSQLiteDatabase& db) { return createTrackTable(db); }

DatabaseHelperDelegate::DatabaseHelperDelegate() { upgradeRoutine.push_back(std::make_shared<DatabaseUpgradeV2>()); }

bool DatabaseHelperDelegate::onCreate(ZDSQLiteDatabase& db) {
    // Each table with its class's unique key.
    return db.createTable(ZDBrowserContentEntity::staticClassInfo()) &&
           db.createTable(ZDBrowserLayoutEntity::staticClassInfo()) &&
           db.createTable(ZDBrowserLibEntity::staticClassInfo()) &&
           db.createTable(ZDBrowserDataEntity::staticClassInfo()) && createTrackTable(db) &&
           emigrateUserRecordTrack(db);
}

bool DatabaseHelperDelegate::onUpgrade(ZDSQLiteDatabase& db, int fromVersion, int toVersion) {
    return runUpgradeRoutine(upgradeRoutine, db, fromVersion, toVersion);
}

bool DatabaseHelperDelegate::emigrateUserRecordTrack(ZDSQLiteDatabase& db) {
    return db.execSQL("DROP TABLE IF EXISTS darev_user_track");
}
