// Schema of a per-user database (Documents/<digest of the nick>/"darev.db"): the followee
// feed's two tables; one upgrade step per version after 1.
//
// Contract: as DatabaseHelperDelegate. The per-user file's folder is named by a digest of the
// nick, so no nick text reaches a path; the caller creates the folder before opening.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Database/DatabaseHelperDelegate.h"

// Per-user 1 → 2: adds PersonalFeed.template_id and fills it from each row's feed type.
class UserDBUpgradeV2 final : public DatabaseUpgradeProcess {
public:
    bool doUpgrade(ZDSQLiteDatabase& db) override;
    bool setDefaultValueForTemplateId(ZDSQLiteDatabase& db);
};

class UserDBHelperDelegate final : public ZDSQLiteHelperDelegate {
public:
    UserDBHelperDelegate();

    bool onCreate(ZDSQLiteDatabase& db) override;
    bool onUpgrade(ZDSQLiteDatabase& db, int fromVersion, int toVersion) override;

    // The folder of a user's files under Documents: the lower-case hex SHA-256 of the nick;
    // nullopt for an empty nick.
    static std::optional<std::string> userFolderName(const std::string& nick);
    // The ZDSQLiteHelper name of the user's database: "<folder>/darev.db".
    static std::optional<std::string> databaseName(const std::string& nick);

    std::vector<std::shared_ptr<DatabaseUpgradeProcess>> upgradeRoutine;
};
