#include "UI/Web/ZDBrowserDataManager.h"

#include <string>

#include "Logic/Database/ZDBrowserEntities.h"
#include "Logic/Database/ZDSQLiteDatabase.h"

ZDBrowserDataManager::ZDBrowserDataManager(std::shared_ptr<ZDSQLiteDatabase> database)
    : database_(std::move(database)) {}

bool ZDBrowserDataManager::purgeBrowserData() {
    if (!database_)
        return false;
    struct Table {
        std::string name;
        const char* order;
    };
    const Table tables[] = {
        {ZDBrowserContentEntity::staticClassInfo().name(), "modifyDate DESC, rowid DESC"},
        {ZDBrowserLayoutEntity::staticClassInfo().name(), "modifyDate DESC, rowid DESC"},
        {ZDBrowserLibEntity::staticClassInfo().name(), "modifyDate DESC, rowid DESC"},
        {ZDBrowserDataEntity::staticClassInfo().name(), "rowid DESC"},
    };
    bool all = true;
    for (const Table& table : tables)
        all = database_->update("DELETE FROM " + table.name + " WHERE rowid NOT IN (SELECT rowid FROM " + table.name +
                                " ORDER BY " + table.order + " LIMIT " + std::to_string(kMaxRows) + ")") &&
              all;
    return all;
}
