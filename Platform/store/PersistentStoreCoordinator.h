// The coordinator of a store: one model over one SQLite file, shared by every context that
// works on that file.
//
// Contract:
// - Any thread. The coordinator holds the one connection to its file and uses it under its
//   own lock, so contexts of several threads read and save through it one at a time; each
//   save is one transaction.
// - Contexts hold their coordinator strongly: a coordinator lives while any context (or
//   anything else) uses it, and closes its file when the last holder lets it go.
// - addPersistentStore opens (or creates) the file. Each entity is a table of its name, each
//   attribute and to-one relationship a column, a to-many relationship without a to-one
//   inverse a table of pairs; the file records the model it was written with. A file written
//   by another model version is migrated in place when both migration options are set and
//   the change is additive (new entities, attributes and relationships; what the new model
//   left out stays in the file unread); otherwise it is not opened and the error says why.
//   A file that is not a store fails to open (kStoreErrorCorrupt) and is left as it was.
// - Record ids are given out by the coordinator when a context inserts a record, so an
//   object's id is final from its insertion on and never reused by this coordinator.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Json.h"
#include "store/FetchRequest.h"
#include "store/Model.h"
#include "store/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace store {

inline constexpr char kSQLiteStoreType[] = "SQLite";
inline constexpr char kMigratePersistentStoresAutomaticallyOption[] =
    "MigratePersistentStoresAutomaticallyOption";
inline constexpr char kInferMappingModelAutomaticallyOption[] =
    "InferMappingModelAutomaticallyOption";

enum StoreErrorCode {
    kStoreErrorNone = 0,
    kStoreErrorNoStore = 1,         // the coordinator has no store (none added, or it failed)
    kStoreErrorCannotOpen = 2,      // the file could not be opened or created
    kStoreErrorCorrupt = 3,         // the file is not a store
    kStoreErrorVersionMismatch = 4, // another model version, and migration was not asked for
    kStoreErrorCannotMigrate = 5,   // another model, not reachable by an additive change
    kStoreErrorSQLite = 6,          // a statement failed (disk full, file locked, ...)
    kStoreErrorUnknownEntity = 7,   // a fetch named an entity the model does not have
};

struct StoreError {
    int code = kStoreErrorNone;
    std::string message;
    explicit operator bool() const { return code != kStoreErrorNone; }
};

// One stored record as read: its id, every attribute, and the target id of every to-one
// relationship (indexed like the entity's relationships; to-many slots stay empty).
struct StoredRow {
    int64_t pk = 0;
    std::vector<Value> attributes;
    std::vector<std::optional<int64_t>> toOne;
};

// One record's part of a save.
struct RowChange {
    enum class Kind { Insert, Update, Delete };
    Kind kind = Kind::Update;
    const EntityDescription* entity = nullptr;
    int64_t pk = 0;
    // The record's values, read during the commit (Insert: all; Update: those listed below).
    const std::vector<Value>* attributes = nullptr;
    const std::vector<std::optional<int64_t>>* toOne = nullptr;
    std::vector<int> changedAttributes;           // Update
    std::vector<int> changedRelationships;        // Update: to-one indexes
    // To-many relationships kept as pairs whose member sets changed, with the whole new set.
    std::vector<std::pair<int, std::vector<int64_t>>> pairSets;
};

class PersistentStoreCoordinator : public std::enable_shared_from_this<PersistentStoreCoordinator> {
public:
    // nullptr when the model does not validate (the reason goes to the app log).
    static std::shared_ptr<PersistentStoreCoordinator> create(
        std::shared_ptr<const ManagedObjectModel> model);
    ~PersistentStoreCoordinator();
    PersistentStoreCoordinator(const PersistentStoreCoordinator&) = delete;
    PersistentStoreCoordinator& operator=(const PersistentStoreCoordinator&) = delete;

    const std::shared_ptr<const ManagedObjectModel>& managedObjectModel() const { return model_; }

    // Opens the file at `path` as the store; `type` must be kSQLiteStoreType. `options` is a
    // JSON object whose two migration options (true) allow migrating an older file. One store
    // per coordinator: a second call fails.
    bool addPersistentStore(const std::string& type, const std::string& path,
                            const base::Json& options = base::Json::object(),
                            StoreError* error = nullptr);
    bool hasStore() const;
    std::string storePath() const;

    // --- used by contexts -------------------------------------------------------------------
    int64_t newRecordId(const EntityDescription& entity);
    bool fetchRows(const FetchRequest& request, bool applyWindow, std::vector<StoredRow>& rows,
                   StoreError* error);
    bool countRows(const FetchRequest& request, int64_t& count, StoreError* error);
    // One record by id; false (with no error) when it is not in the store.
    bool fetchRow(const EntityDescription& entity, int64_t pk, StoredRow& row, StoreError* error);
    // The ids of the members of a to-many relationship of one record.
    bool fetchMembers(const EntityDescription& entity, int relationship, int64_t pk,
                      std::vector<int64_t>& members, StoreError* error);
    bool commit(const std::vector<RowChange>& changes, StoreError* error);

    // Reads made between beginReads() and the matching endReads() share one read transaction
    // of the file instead of taking and releasing its read lock each: a batch of look-ups (a
    // page of received records) pays for the lock once. A commit ends that transaction before
    // its own, so a save inside a batch is the same transaction as outside one, and the reads
    // after it start another. Batches nest (any thread); the last end lets the file go.
    void beginReads();
    void endReads();

    // beginReads() for the holder's lifetime.
    class ReadBatch final {
    public:
        explicit ReadBatch(std::shared_ptr<PersistentStoreCoordinator> coordinator)
            : coordinator_(std::move(coordinator)) {
            if (coordinator_)
                coordinator_->beginReads();
        }
        ~ReadBatch() {
            if (coordinator_)
                coordinator_->endReads();
        }
        ReadBatch(const ReadBatch&) = delete;
        ReadBatch& operator=(const ReadBatch&) = delete;

    private:
        std::shared_ptr<PersistentStoreCoordinator> coordinator_;
    };

private:
    explicit PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model);
    struct Statement;
    sqlite3_stmt* prepare(const std::string& sql, StoreError* error);
    // Under the lock: a query of an open store, prepared with its arguments bound in order.
    sqlite3_stmt* prepareQuery(const std::string& sql, const std::vector<Value>& arguments, StoreError* error);
    // The request's entity; null, with the error, when the model has none of that name.
    const EntityDescription* requestedEntity(const FetchRequest& request, StoreError* error) const;
    bool exec(const std::string& sql, StoreError* error);
    bool setUpSchema(bool mayMigrate, StoreError* error);
    bool loadNextIds(StoreError* error);
    bool checkOpen(StoreError* error) const;
    StoredRow readRow(const EntityDescription& entity, sqlite3_stmt* statement) const;
    // Under the lock: the entity's selected columns ("t0.Z_PK, t0.a, ..."), made once.
    const std::string& columnsOf(const EntityDescription& entity);
    // Under the lock: a read joins the batch's read transaction, opened by the first one.
    void joinReads();
    // Under the lock: the batch's read transaction, if open, ends.
    void leaveReads();
    void close();

    std::shared_ptr<const ManagedObjectModel> model_;
    mutable std::recursive_mutex lock_;
    sqlite3* db_ = nullptr;
    std::string path_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
    std::unordered_map<std::string, int64_t> nextIds_;
    std::unordered_map<const EntityDescription*, std::string> columns_;
    // fetchRow's statement of each entity, one of statements_.
    std::unordered_map<const EntityDescription*, sqlite3_stmt*> rowStatements_;
    int readBatches_ = 0;    // open beginReads() calls
    bool readOpen_ = false;  // the batch's read transaction is open
};

}  // namespace store
