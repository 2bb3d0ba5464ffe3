#include "Logic/Database/UserDBHelperDelegate.h"

#include "Logic/Database/PersonalFeed.h"
#include "base/Digest.h"

bool UserDBUpgradeV2::doUpgrade(ZDSQLiteDatabase& db) {
    return db.execSQL("ALTER TABLE PersonalFeed ADD template_id INTEGER") && setDefaultValueForTemplateId(db);
}

bool UserDBUpgradeV2::setDefaultValueForTemplateId(ZDSQLiteDatabase& db) {
    ZDSQLiteQuery query;
    query.entityName = "PersonalFeed";
    auto feeds = db.queryEntities<PersonalFeed>(query);
    if (!feeds)
        return false;
    for (const auto& feed : *feeds) {
        feed->template_id = PersonalFeed::styleForFeedType(feed->feed_type);
        if (!feed->rowID ||
            !db.update("update PersonalFeed set template_id = ? where rowID = ?", {feed->template_id, *feed->rowID}))
            return false;
    }
    return true;
}

UserDBHelperDelegate::UserDBHelperDelegate() { upgradeRoutine.push_back(std::make_shared<UserDBUpgradeV2>()); }

bool UserDBHelperDelegate::onCreate(ZDSQLiteDatabase& db) {
    return db.createTable(PersonalFeed::staticClassInfo()) && db.createTable(PersonalFeedComponent::staticClassInfo());
}

bool UserDBHelperDelegate::onUpgrade(ZDSQLiteDatabase& db, int fromVersion, int toVersion) {
    return runUpgradeRoutine(upgradeRoutine, db, fromVersion, toVersion);
}

std::optional<std::string> UserDBHelperDelegate::userFolderName(const std::string& nick) {
    if (nick.empty())
        return std::nullopt;
    return base::sha256Hex(nick);
}

std::optional<std::string> UserDBHelperDelegate::databaseName(const std::string& nick) {
    auto folder = userFolderName(nick);
    if (!folder)
        return std::nullopt;
    return *folder + "/darev.db";
}
