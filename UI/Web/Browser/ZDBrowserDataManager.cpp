#include "UI/Web/Browser/ZDBrowserDataManager.h"

#include "Logic/Database/ZDBrowserEntities.h"
#include "Logic/Database/ZDSQLiteDatabase.h"
#include "Logic/Database/ZDSQLiteQuery.h"
#include "Logic/Engine/ZDLogicEngine_SecurityUrl.h"
#include "UI/Web/Browser/ZDBrowserCache.h"
#include "base/AppLog.h"
#include "base/Clock.h"
#include "base/Digest.h"
#include "base/JsonRead.h"

ZDBrowserDataManager::ZDBrowserDataManager(std::shared_ptr<ZDSQLiteDatabase> database)
    : database_(std::move(database)) {}

std::recursive_mutex& ZDBrowserDataManager::storeLock() {
    static std::recursive_mutex lock;
    return lock;
}

template <class Entity>
bool ZDBrowserDataManager::insertOrUpdate(Entity& entity) {
    std::lock_guard guard(storeLock());
    if (!database_) return false;
    if (!entity.rowID)
        if (auto stored = queryByDataId<Entity>(entity.dataId)) entity.rowID = stored->rowID;
    const bool written = entity.rowID ? database_->updateRow(entity) : database_->insert(entity);
    if (written) ZDBrowserCache::sharedInstance()->removeObjectForKey(entity.dataId);
    return written;
}

bool ZDBrowserDataManager::insertOrUpdateLayoutIndex(ZDBrowserLayoutEntity& entity) { return insertOrUpdate(entity); }
bool ZDBrowserDataManager::insertOrUpdateContentIndex(ZDBrowserContentEntity& entity) { return insertOrUpdate(entity); }
bool ZDBrowserDataManager::insertOrUpdateLibIndex(ZDBrowserLibEntity& entity) { return insertOrUpdate(entity); }
bool ZDBrowserDataManager::insertOrUpdateData(ZDBrowserDataEntity& entity) { return insertOrUpdate(entity); }

template <class Entity>
std::shared_ptr<Entity> ZDBrowserDataManager::queryByDataId(const std::string& dataId) {
    std::lock_guard guard(storeLock());
    if (!database_) return nullptr;
    ZDSQLiteQuery query;
    query.entityName = Entity::staticClassInfo().name();
    query.conditionFormat = "dataId = ?";
    auto rows = database_->queryEntities<Entity>(query, {base::Json(dataId)});
    return rows && !rows->empty() ? rows->front() : nullptr;
}

std::shared_ptr<ZDBrowserLayoutEntity> ZDBrowserDataManager::queryLayoutEntityByDataId(const std::string& dataId) {
    return queryByDataId<ZDBrowserLayoutEntity>(dataId);
}
std::shared_ptr<ZDBrowserContentEntity> ZDBrowserDataManager::queryContentEntityByDataId(const std::string& dataId) {
    return queryByDataId<ZDBrowserContentEntity>(dataId);
}
std::shared_ptr<ZDBrowserLibEntity> ZDBrowserDataManager::queryLibEntityByDataId(const std::string& dataId) {
    return queryByDataId<ZDBrowserLibEntity>(dataId);
}
std::shared_ptr<ZDBrowserDataEntity> ZDBrowserDataManager::queryDataEntityByDataId(const std::string& dataId) {
    return queryByDataId<ZDBrowserDataEntity>(dataId);
}

bool ZDBrowserDataManager::deleteByDataId(const std::string& table, const std::string& dataId) {
    std::lock_guard guard(storeLock());
    // The table name is a registered entity class's, never outside text.
    const bool deleted =
        database_ && database_->update("DELETE FROM " + table + " where dataId = ?", {base::Json(dataId)});
    if (deleted) ZDBrowserCache::sharedInstance()->removeObjectForKey(dataId);
    return deleted;
}

bool ZDBrowserDataManager::deleteLayoutEntityByDataId(const std::string& dataId) {
    return !dataId.empty() && deleteByDataId(ZDBrowserLayoutEntity::staticClassInfo().name(), dataId);
}
bool ZDBrowserDataManager::deleteContentEngityByDataId(const std::string& dataId) {
    return !dataId.empty() && deleteByDataId(ZDBrowserContentEntity::staticClassInfo().name(), dataId);
}
bool ZDBrowserDataManager::deleteLibEntityByDataId(const std::string& dataId) {
    return !dataId.empty() && deleteByDataId(ZDBrowserLibEntity::staticClassInfo().name(), dataId);
}
bool ZDBrowserDataManager::deleteDataEntityByDataId(const std::string& dataId) {
    return deleteByDataId(ZDBrowserDataEntity::staticClassInfo().name(), dataId);
}

int ZDBrowserDataManager::generateDeleteCount(int count) {
    int kept = count;
    while (kept > kMaxRows) kept /= 2;
    return count - kept;
}

template <class Entity>
void ZDBrowserDataManager::purgeTable() {
    const std::string table = Entity::staticClassInfo().name();
    const int count = database_->countRows(table);
    if (count <= kMaxRows) return;
    ZDSQLiteQuery query;
    query.entityName = table;
    query.sortWithKey("modifyDate", true);
    auto rows = database_->queryEntities<Entity>(query);
    if (!rows) return;
    const size_t drop = std::min(rows->size(), static_cast<size_t>(generateDeleteCount(count)));
    for (size_t at = 0; at < drop; ++at) {
        const std::string& dataId = (*rows)[at]->dataId;
        database_->beginTransaction();
        deleteByDataId(table, dataId);
        deleteDataEntityByDataId(dataId);
        database_->endTransaction();
    }
}

void ZDBrowserDataManager::purgeBrowserData() {
    std::lock_guard guard(storeLock());
    if (!database_) return;
    purgeTable<ZDBrowserLayoutEntity>();
    purgeTable<ZDBrowserContentEntity>();
    purgeTable<ZDBrowserLibEntity>();
}

bool ZDBrowserDataManager::isTrustedSource(const std::string& address) {
    return ZDLogicEngine_SecurityUrl::isAppServerAddress(address);
}

std::string ZDBrowserDataManager::packageDigest(const base::Json& document) {
    return base::sha256Hex(document.dump());
}

template <class Entity>
bool ZDBrowserDataManager::storeIndexed(const std::string& dataId, uint64_t version, const base::Json& document) {
    std::lock_guard guard(storeLock());
    Entity index;
    index.dataId = dataId;
    if constexpr (requires { index.version; }) index.version = static_cast<int64_t>(version);
    index.modifyDate = base::Clock::now();
    ZDBrowserDataEntity data;
    data.dataId = dataId;
    data.data = document.dump();
    // The data row first: an index row never names data that is not there.
    return insertOrUpdateData(data) && insertOrUpdate(index);
}

bool ZDBrowserDataManager::storeLayout(const std::string& dataId, uint64_t version, const base::Json& layout,
                                       const std::string& sourceAddress) {
    if (!layout.is_object() || !isTrustedSource(sourceAddress)) {
        base::appLogf("dynamic page: layout %s refused (not an object or not from the app server)", dataId.c_str());
        return false;
    }
    return storeIndexed<ZDBrowserLayoutEntity>(dataId, version, layout);
}

bool ZDBrowserDataManager::storeContent(const std::string& dataId, uint64_t version, const base::Json& content,
                                        const std::string& sourceAddress) {
    if (!content.is_object() || !isTrustedSource(sourceAddress)) {
        base::appLogf("dynamic page: content %s refused (not an object or not from the app server)", dataId.c_str());
        return false;
    }
    return storeIndexed<ZDBrowserContentEntity>(dataId, version, content);
}

bool ZDBrowserDataManager::storeLib(const base::Json& lib, const std::string& expectedDigest,
                                    const std::string& sourceAddress) {
    const std::string id = base::jsonString(lib, "id");
    if (!lib.is_object() || id.empty() || !isTrustedSource(sourceAddress)) {
        base::appLogf("dynamic page: library %s refused (no id or not from the app server)", id.c_str());
        return false;
    }
    if (expectedDigest.empty() || packageDigest(lib) != expectedDigest) {
        base::appLogf("dynamic page: library %s refused (its digest is not the one its layout names)", id.c_str());
        return false;
    }
    return storeIndexed<ZDBrowserLibEntity>(id, 0, lib);
}
