#include "Logic/Database/DatabaseHelper.h"

#include "Assist/ZDProjectConfiguration.h"
#include "base/FileManager.h"

namespace {

std::string mainDatabasePath() { return ZDProjectConfiguration::docDir() + "/darev.db"; }

}  // namespace

DatabaseHelper::DatabaseHelper() : db(ZDSQLiteDatabase::openOrCreateDatabase(mainDatabasePath())) {}

DatabaseHelper& DatabaseHelper::sharedHelper() {
    static DatabaseHelper* helper = new DatabaseHelper();
    return *helper;
}

std::shared_ptr<ZDSQLiteDatabase> DatabaseHelper::sharedDB() { return sharedHelper().db; }

int DatabaseHelper::getDBVersion() {
    auto database = sharedDB();
    if (!database)
        return 0;
    auto rows = database->queryDictionaries("select * from dbinfo");
    if (!rows || rows->empty())
        return 0;
    const base::Json& version = rows->front()["dbversion"];
    return version.is_number_integer() ? version.get<int>() : 0;
}

bool DatabaseHelper::updateDBVertion(int version) {
    auto database = sharedDB();
    if (!database || !database->update("create table if not exists dbinfo (dbversion INTEGER);"))
        return false;
    if (database->countRows("dbinfo") > 0)
        return database->update("update dbinfo set dbversion=?", {version});
    return database->update("insert into dbinfo (dbversion) values (?)", {version});
}

bool DatabaseHelper::checkDBUpdate() {
    if (!base::fileExists(mainDatabasePath()))
        return false;
    return getDBVersion() != 1;
}
