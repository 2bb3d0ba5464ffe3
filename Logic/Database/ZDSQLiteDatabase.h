// One SQLite connection of the class-to-table mapper: opens a file, generates the CREATE,
// INSERT, UPDATE, DELETE and SELECT statements of entity classes (ZDSQLiteEntity), binds
// every value as a parameter and turns result rows back into entities or dictionaries.
//
// Contract:
// - No lock: one thread uses a connection at a time. `inUse` is set while an insert or a
//   query runs; a second insert or query that starts meanwhile fails at once.
// - Table and column names come only from registered entity classes; table names and sort
//   keys given as text must be plain identifiers ([A-Za-z0-9_]), else the operation fails.
//   Values reach SQL only through bound parameters.
// - A busy or locked file is waited for at most `busyRetryTimeout` milliseconds; then the
//   operation fails. Nothing hangs.
// - A failed step is a failure: inserts and updates answer false, queries answer nullopt
//   (never the rows read before the error).
// - Inserts keep one prepared statement per entity class for the life of the connection
//   (reset and cleared after each use); every other operation prepares its statement anew
//   and finalizes it before it returns.
// - Parameters are base::Json values: null binds NULL, booleans and integers bind integers,
//   floating numbers doubles, strings text, Json data blobs and Json dates their seconds
//   since 1970. Objects and arrays cannot be bound. A list shorter than the statement's
//   placeholders fails; extra items are ignored. A query given no list at all binds every
//   placeholder NULL (an empty list is a list, and too short for any placeholder).
// - Reading back: a NULL column gives a string property the text " " (one blank), any other
//   scalar 0, and clears data and optional numbers; dictionaries hold null for it.
// - A class's `uniqueKey` hook is its table's unique key when createTable is given none; its
//   `primaryKey` hook names the column updateRow and deleteRow find its row by (rowID when
//   it names none).
// - Destruction closes the connection.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Logic/Database/ZDSQLiteEntity.h"
#include "Logic/Database/ZDSQLiteQuery.h"
#include "base/Json.h"

struct sqlite3;
struct sqlite3_stmt;

// The error of a failed insert: the SQLite result code and message.
struct ZDSQLiteError {
    int code = 0;
    std::string message;
};

class ZDSQLiteDatabase final {
public:
    using Params = std::vector<base::Json>;
    using Entities = std::vector<std::shared_ptr<ZDSQLiteEntity>>;
    // One row of execSQL: the column values (nullopt for NULL) and the column names.
    using RowCallback =
        std::function<void(const std::vector<std::optional<std::string>>& values, const std::vector<std::string>& names)>;

    // An empty path stands for the in-memory database ":memory:".
    explicit ZDSQLiteDatabase(std::string path);
    ~ZDSQLiteDatabase();
    ZDSQLiteDatabase(const ZDSQLiteDatabase&) = delete;
    ZDSQLiteDatabase& operator=(const ZDSQLiteDatabase&) = delete;

    // A new database opened on the path; null when the open fails.
    static std::shared_ptr<ZDSQLiteDatabase> openOrCreateDatabase(const std::string& path);

    const std::string& databasePath() const { return databasePath_; }
    bool isOpen() const { return db_ != nullptr; }
    bool open();
    bool close();

    // "PRAGMA user_version": 0 when it cannot be read.
    int version();
    // The same; nullopt when it cannot be read (no connection, a busy file).
    std::optional<int> userVersion();
    bool setVersion(int version);
    bool beginTransaction();   // "BEGIN EXCLUSIVE TRANSACTION;"
    bool endTransaction();     // "COMMIT TRANSACTION;"
    bool rollbackTransaction();  // "ROLLBACK TRANSACTION;"

    // "CREATE TABLE IF NOT EXISTS <class> (<col> <type>,...,rowID INTEGER PRIMARY KEY
    // AUTOINCREMENT[,UNIQUE (<key>)]);". The unique key is a comma-separated list of column
    // names of the class; without one the class's uniqueKey hook gives it.
    bool createTable(const base::ClassInfo& entityClass);
    bool createTable(const base::ClassInfo& entityClass, const std::string& uniqueKey);
    static std::optional<std::string> createTableSQL(const base::ClassInfo& entityClass);
    static std::optional<std::string> createTableSQL(const base::ClassInfo& entityClass,
                                                     const std::string& uniqueKey);

    // Inserts the entity and sets its rowID; on failure the error (when asked for) carries
    // SQLite's code and message, and rowID is left as it was.
    bool insert(ZDSQLiteEntity& entity, ZDSQLiteError* error = nullptr);
    // Writes every column to the entity's row (its rowID, or its primaryKey column); false
    // without a rowID, or when the primary key names no stored column of the class.
    bool updateRow(const ZDSQLiteEntity& entity);
    // Deletes the entity's row, found as updateRow finds it.
    bool deleteRow(const ZDSQLiteEntity& entity);
    bool clearTable(const std::string& tableName);
    // "SELECT count(*) FROM <table>"; 0 on any failure.
    int countRows(const std::string& tableName);

    // Runs the query's SQL; each row becomes an entity of its entity class. Without a
    // parameter list every placeholder is NULL.
    std::optional<Entities> query(const ZDSQLiteQuery& query);
    std::optional<Entities> query(const ZDSQLiteQuery& query, const Params& params);
    // The same, rows made as T directly when T is the query's entity class (else the rows of
    // another class are left out).
    template <class T>
    std::optional<std::vector<std::shared_ptr<T>>> queryEntities(const ZDSQLiteQuery& q) {
        return queryTyped<T>(q, nullptr);
    }
    template <class T>
    std::optional<std::vector<std::shared_ptr<T>>> queryEntities(const ZDSQLiteQuery& q, const Params& params) {
        return queryTyped<T>(q, &params);
    }
    // Runs SQL; each row becomes an entity of the given class.
    std::optional<Entities> query(const std::string& sql, const Params& params, const base::ClassInfo& resultClass);
    // Runs SQL; each row becomes a Json dictionary keyed by column name. Without a parameter
    // list every placeholder is NULL.
    std::optional<std::vector<base::Json>> queryDictionaries(const std::string& sql);
    std::optional<std::vector<base::Json>> queryDictionaries(const std::string& sql, const Params& params);

    // Prepares, binds and steps a statement that yields no rows.
    bool update(const std::string& sql, const Params& params = {});
    // Runs one or more statements through SQLite's one-shot executor (no parameters).
    bool execSQL(const std::string& sql, const RowCallback& onRow = {});

    std::string lastErrorMessage() const;
    int lastErrorCode() const;
    bool hadError() const;  // codes 1 to 99
    int64_t lastInsertRowId() const;  // 0 while `inUse`

    bool inUse = false;
    // Milliseconds a busy or locked file is waited for; applied at open and when set.
    int busyRetryTimeout() const { return busyRetryTimeout_; }
    void setBusyRetryTimeout(int milliseconds);

    static bool isIdentifier(const std::string& text);

private:
    class UseScope;
    struct Prepared;

    // The rows of a query; `make` answers a new entity for each row. `params` null: no list.
    using MakeEntity = std::shared_ptr<ZDSQLiteEntity> (*)(const base::ClassInfo&);
    std::optional<Entities> queryRows(const std::string& sql, const Params* params,
                                      const base::ClassInfo& resultClass, MakeEntity make);
    const base::ClassInfo* queryClass(const ZDSQLiteQuery& query) const;
    template <class T>
    std::optional<std::vector<std::shared_ptr<T>>> queryTyped(const ZDSQLiteQuery& q, const Params* params) {
        const base::ClassInfo* entityClass = queryClass(q);
        if (!entityClass)
            return std::nullopt;
        const bool exact = entityClass == &T::staticClassInfo();
        // One allocation per row when T is the class itself (no factory, no casts).
        MakeEntity make = nullptr;
        if (exact)
            make = [](const base::ClassInfo&) -> std::shared_ptr<ZDSQLiteEntity> { return std::make_shared<T>(); };
        auto rows = queryRows(q.getSQL(), params, *entityClass, make);
        if (!rows)
            return std::nullopt;
        std::vector<std::shared_ptr<T>> typed;
        typed.reserve(rows->size());
        for (auto& row : *rows) {
            if (exact)
                typed.push_back(std::static_pointer_cast<T>(std::move(row)));
            else if (auto entity = std::dynamic_pointer_cast<T>(std::move(row)))
                typed.push_back(std::move(entity));
        }
        return typed;
    }
    std::optional<std::vector<base::Json>> dictionaries(const std::string& sql, const Params* params);

    std::unique_ptr<Prepared> prepare(const std::string& sql, ZDSQLiteError* error);
    // Binds a list (nullptr: none, every placeholder stays NULL).
    static bool bindParams(sqlite3_stmt* statement, const Params* params);
    template <class MakeRow>
    bool readRows(sqlite3_stmt* statement, MakeRow&& makeRow);
    // The WHERE text and value that find the entity's row; nullopt when there is none.
    std::optional<std::pair<std::string, base::Json>> rowKey(const ZDSQLiteEntity& entity) const;

    // The insert statement of an entity class, prepared on first use; null on failure.
    sqlite3_stmt* insertStatement(const base::ClassInfo& entityClass, ZDSQLiteError* error);

    std::string databasePath_;
    sqlite3* db_ = nullptr;
    int busyRetryTimeout_ = 3000;
    std::map<const base::ClassInfo*, sqlite3_stmt*> insertStatements_;
};
