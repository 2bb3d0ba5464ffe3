#include "Logic/Database/ZDSQLiteHelper.h"

#include <filesystem>
#include <mutex>

#include "Assist/ZDProjectConfiguration.h"

namespace {

std::mutex& sharedLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<ZDSQLiteDatabase>& sharedDatabase() {
    static std::shared_ptr<ZDSQLiteDatabase> database;
    return database;
}

bool isContainedName(const std::string& name) {
    std::filesystem::path path(name);
    if (name.empty() || path.is_absolute())
        return false;
    for (const auto& part : path)
        if (part == "..")
            return false;
    return true;
}

}  // namespace

ZDSQLiteHelper::ZDSQLiteHelper(const std::string& name, int version)
    : dbPath(ZDProjectConfiguration::docDir() + "/" + name), newVersion(version), validName_(isContainedName(name)) {}

std::shared_ptr<ZDSQLiteDatabase> ZDSQLiteHelper::getWritableDatabase() {
    db = validName_ ? ZDSQLiteDatabase::openOrCreateDatabase(dbPath) : nullptr;
    if (!db)
        return nullptr;
    // A version that cannot be read (a busy file) is not taken for a new file.
    std::optional<int> fileVersion = db->userVersion();
    if (fileVersion == newVersion)
        return db;
    bool built = fileVersion && delegate && db->beginTransaction();
    if (built) {
        // Read again under the exclusive lock: another connection may have built it meanwhile.
        fileVersion = db->userVersion();
        if (!fileVersion)
            built = false;
        else if (*fileVersion != newVersion)
            built = *fileVersion == 0 ? delegate->onCreate(*db) : delegate->onUpgrade(*db, *fileVersion, newVersion);
        built = built && db->setVersion(newVersion) && db->endTransaction();
        if (!built)
            db->rollbackTransaction();
    }
    if (!built)
        db.reset();
    return db;
}

std::shared_ptr<ZDSQLiteDatabase> ZDSQLiteHelper::sharedDB() {
    std::lock_guard guard(sharedLock());
    return sharedDatabase();
}

void ZDSQLiteHelper::setSharedDB(std::shared_ptr<ZDSQLiteDatabase> database) {
    std::lock_guard guard(sharedLock());
    sharedDatabase() = std::move(database);
}
