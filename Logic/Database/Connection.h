// A thin layer over one SQLite database: opening with fixed settings, one-off and cached
// statements, nested transactions counted on one real transaction, schema questions,
// emptying a database in place (raze) and disabling the connection after an unrecoverable
// error (poison).
//
// Contract: one thread at a time uses a connection, its statements and its scoped objects.
// Nothing throws: results are bools or SQLite result codes, and misuse or failures are
// written to the app log. A busy database is never waited on for long: the busy time-out
// is 0 (fail at once) except 1000 ms for the settings applied while opening and whatever a
// ScopedBusyTimeout sets for its lifetime. Destroying a connection closes it.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Logic/Database/Statement.h"

struct sqlite3;

// Names a call site whose statement the connection caches: `string()` (the cache key) is
// `str` followed directly by `number` in decimal.
class StatementID final {
public:
    StatementID(std::string file, int line) : number(line), str(std::move(file)) {}
    // A named site: number -1, so "x" gives "x-1".
    static StatementID initWithUniqueName(std::string name) { return StatementID(std::move(name), -1); }
    std::string string() const { return str + std::to_string(number); }

    int number;
    std::string str;
};

class Connection final {
public:
    Connection() = default;
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opening: a file, ":memory:" or SQLite's private temporary database (""). False when
    // already open, poisoned (until close()), or when the database cannot be set up.
    bool open(const std::string& path);
    bool openInMemory();
    bool openTemporary();
    bool openInternal(const std::string& path, int retryFlag);
    bool isOpen() const { return db_ != nullptr; }
    // Closes the handle, or only clears the poisoned state.
    void close();
    void closeInternal(bool forced);
    // Rolls back, closes every tracked statement quietly and refuses to reopen until close().
    void poison();
    // Rolls back, razes, closes and poisons; answers the raze's result.
    bool razeAndClose();
    // Empties the database in place (the file stays). False inside a transaction, when busy,
    // or when the copy fails; a file that is not a database is truncated and razed again.
    bool raze();
    bool razeWithTimeout(double milliseconds);
    // Online backup of database `dbName` in one step; SQLite's result code.
    static int backupDatabase(sqlite3* source, sqlite3* destination, const std::string& dbName);
    // Removes path-journal, path-wal and path; true when none of them is left.
    static bool deleteDb(const std::string& path);

    // Statements. Without a handle: an empty ref. A failed prepare: an empty, invalid ref.
    std::shared_ptr<StatementRef> getUniqueStatement(const std::string& sql);
    std::shared_ptr<StatementRef> getUntrackedStatement(const std::string& sql);
    // The cached ref for `id`, reset with its bindings kept; else a new one, cached if valid.
    std::shared_ptr<StatementRef> getCachedStatement(const StatementID& id, const std::string& sql);
    bool hasCachedStatement(const StatementID& id) const;
    bool isSQLValid(const std::string& sql);
    void statementRefCreated(StatementRef* ref);
    void statementRefDeleted(StatementRef* ref);

    // Execution of every statement in `sql`, without values (bind those through Statement).
    int executeAndReturnErrorCode(const std::string& sql);
    bool execute(const std::string& sql);
    bool executeWithTimeout(const std::string& sql, double milliseconds);

    // Nested transactions: an inner rollback makes the outermost end roll back.
    bool beginTransaction();
    bool commitTransaction();
    void rollbackTransaction();
    void rollbackAllTransactions();
    void doRollback();

    bool doesTableExist(const std::string& name);
    bool doesIndexExist(const std::string& name);
    bool doesTableOrIndexExist(const std::string& name, const std::string& type);
    // Exact (case-sensitive) comparison of the column name.
    bool doesColumExist(const std::string& table, const std::string& column);
    bool attachDatabase(const std::string& path, const std::string& attachmentPoint);
    bool detachDatabase(const std::string& attachmentPoint);
    // ASCII letters, digits and "_" only ("" is valid).
    static bool validAttachmentPoint(const std::string& name);
    void preload();
    // Shrinks the page cache and gives it its old size back.
    void trimMemory(bool aggressively);
    // True only when the check ran without an SQLite error and reported a single "ok".
    bool integrityCheck();

    int64_t getLastInserRowId();
    int getLastChangeCount();
    int getErrorCode() const;
    int getLastErrno() const;
    std::string getErrorMessage() const;

    sqlite3* db() const { return db_; }
    int transactionNesting() const { return transactionNesting_; }
    void setTransactionNesting(int nesting) { transactionNesting_ = nesting; }

    // Settings applied by the next open.
    bool exclusiveLocking = false;
    int pageSize = 0;   // 0 keeps SQLite's own; else a power of two up to 32768
    int cacheSize = 0;  // 0 keeps SQLite's own

private:
    // A prepared statement; tracked ones are closed with the connection.
    std::shared_ptr<StatementRef> prepareStatement(const std::string& sql, bool tracked);

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::shared_ptr<StatementRef>> statementCache_;
    std::vector<StatementRef*> openStatements_;  // not owned; a ref leaves when it closes
    bool poisoned_ = false;
    bool needsRollback_ = false;
    int transactionNesting_ = 0;
};

// Sets the busy time-out of a handle it does not own; back to 0 (no waiting) when it ends.
class ScopedBusyTimeout final {
public:
    explicit ScopedBusyTimeout(sqlite3* db) : db_(db) {}
    ~ScopedBusyTimeout();
    ScopedBusyTimeout(const ScopedBusyTimeout&) = delete;
    ScopedBusyTimeout& operator=(const ScopedBusyTimeout&) = delete;

    // Values of 2147483647 ms or more are ignored (answer 0); else SQLite's code.
    int setTimeout(double milliseconds);

private:
    sqlite3* db_;
};

// Makes the schema writable on a handle it does not own for its lifetime.
class ScopedWritableSchema final {
public:
    explicit ScopedWritableSchema(sqlite3* db);
    ~ScopedWritableSchema();
    ScopedWritableSchema(const ScopedWritableSchema&) = delete;
    ScopedWritableSchema& operator=(const ScopedWritableSchema&) = delete;

private:
    sqlite3* db_;
};
