// The dynamic page engine's package store in the main database: an index table per package
// kind (id, version, last use) and one table of the packages' JSON texts, and the start-up
// trim that keeps each index table at or below kMaxRows rows by dropping the least recently
// used packages.
//
// Packages are data and are kept only when they are what the app server sent: layouts and
// contents only from a reply of the app server's own host over https (plain http only for a
// loopback host the configuration lists: the local sandbox), libraries the same way and only
// when their digest is the one the layout names for them. Nothing stored is ever run.
//
// Contract: any thread; every operation holds the store's one lock (storeLock), which the
// package cache holds too, so the cache and the store change together. A write drops the
// package from the shared memory cache, so the next lookup reads the new version.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "base/Json.h"

class ZDSQLiteDatabase;
class ZDBrowserCache;
class ZDBrowserLayoutEntity;
class ZDBrowserContentEntity;
class ZDBrowserLibEntity;
class ZDBrowserDataEntity;

class ZDBrowserDataManager final {
public:
    static constexpr int kMaxRows = 100;

    // initWithDatabase:. The database is shared, not owned; a null one makes every call fail.
    explicit ZDBrowserDataManager(std::shared_ptr<ZDSQLiteDatabase> database);

    static std::recursive_mutex& storeLock();

    // Updates the entity's row (found by its rowID or its dataId) or inserts it (the new
    // rowID is stored in the entity); on success drops the dataId from the memory cache.
    bool insertOrUpdateLayoutIndex(ZDBrowserLayoutEntity& entity);
    bool insertOrUpdateContentIndex(ZDBrowserContentEntity& entity);
    bool insertOrUpdateLibIndex(ZDBrowserLibEntity& entity);
    bool insertOrUpdateData(ZDBrowserDataEntity& entity);

    std::shared_ptr<ZDBrowserLayoutEntity> queryLayoutEntityByDataId(const std::string& dataId);
    std::shared_ptr<ZDBrowserContentEntity> queryContentEntityByDataId(const std::string& dataId);
    std::shared_ptr<ZDBrowserLibEntity> queryLibEntityByDataId(const std::string& dataId);
    std::shared_ptr<ZDBrowserDataEntity> queryDataEntityByDataId(const std::string& dataId);

    // The index deletes answer false without running for an empty id. A delete drops the id
    // from the memory cache too.
    bool deleteLayoutEntityByDataId(const std::string& dataId);
    bool deleteContentEngityByDataId(const std::string& dataId);
    bool deleteLibEntityByDataId(const std::string& dataId);
    bool deleteDataEntityByDataId(const std::string& dataId);

    // For the layout, content and library index tables in turn: with more than kMaxRows
    // rows, deletes the generateDeleteCount least recently used packages (index and data
    // row, one transaction each).
    void purgeBrowserData();
    // n - m, where m starts at n and is halved while it is more than kMaxRows.
    static int generateDeleteCount(int count);

    // --- storing what a reply brought -----------------------------------------------------------
    // Whether a reply fetched from this address may be kept: the app server's own host over
    // https, or over http on a loopback host (the sandbox) that the configuration lists.
    static bool isTrustedSource(const std::string& address);
    // The lower-case SHA-256 of the document's compact JSON text.
    static std::string packageDigest(const base::Json& document);
    // Index row (version, now) and data row of a layout or content package; false (nothing
    // stored) for an untrusted source or a document that is not an object.
    bool storeLayout(const std::string& dataId, uint64_t version, const base::Json& layout,
                     const std::string& sourceAddress);
    bool storeContent(const std::string& dataId, uint64_t version, const base::Json& content,
                      const std::string& sourceAddress);
    // A library object ("id", "content") kept under its id; false (nothing stored) for an
    // untrusted source, a library without id, or a digest other than `expectedDigest`.
    bool storeLib(const base::Json& lib, const std::string& expectedDigest, const std::string& sourceAddress);

private:
    template <class Entity>
    bool insertOrUpdate(Entity& entity);
    template <class Entity>
    std::shared_ptr<Entity> queryByDataId(const std::string& dataId);
    bool deleteByDataId(const std::string& table, const std::string& dataId);
    template <class Entity>
    void purgeTable();
    template <class Entity>
    bool storeIndexed(const std::string& dataId, uint64_t version, const base::Json& document);

    std::shared_ptr<ZDSQLiteDatabase> database_;
};
