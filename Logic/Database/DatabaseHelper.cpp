#include "Logic/Database/DatabaseHelper.h"

#include <mutex>
#include <utility>

#include "Assist/ZDProjectConfiguration.h"
#include "Logic/TestingReset.h"
#include "base/FileManager.h"

namespace {

std::string mainDatabasePath() { return ZDProjectConfiguration::docDir() + "/darev.db"; }

}  // namespace

DatabaseHelper::DatabaseHelper() : db(ZDSQLiteDatabase::openOrCreateDatabase(mainDatabasePath())) {}

// Made on first use; only the test environment drops it (between tests, when no one holds it).
DatabaseHelper*& sharedHelperSlot() {
    static DatabaseHelper* helper = nullptr;
    return helper;
}

DatabaseHelper& DatabaseHelper::sharedHelper() {
    static std::mutex creating;
    std::lock_guard guard(creating);
    auto*& helper = sharedHelperSlot();
    if (!helper)
        helper = new DatabaseHelper();
    return *helper;
}

void resetDatabaseHelperForTesting() { delete std::exchange(sharedHelperSlot(), nullptr); }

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
