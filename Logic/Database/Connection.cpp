#include "Logic/Database/Connection.h"

#include <sqlite3.h>

#include <algorithm>

#include "base/AppLog.h"
#include "base/FileManager.h"

namespace {

constexpr int kSqliteMaxPageSize = 32768;
constexpr double kOpenBusyTimeoutMs = 1000;
constexpr int kMaxBusyTimeoutMs = 2147483647;

// Call sites of the statements this layer caches.
const char* const kConnectionSource = "Logic/Database/Connection";
constexpr int kBeginLine = 447;
constexpr int kCommitLine = 489;
constexpr int kRollbackLine = 799;

bool isPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }

void logIllegalUse() { base::appLog("Illegal use of connection without a db"); }

}  // namespace

Connection::~Connection() { close(); }

bool Connection::open(const std::string& path) { return openInternal(path, 1); }

bool Connection::openInMemory() { return openInternal(":memory:", 0); }

bool Connection::openTemporary() { return openInternal("", 0); }

bool Connection::openInternal(const std::string& path, int /*retryFlag*/) {
    if (db_ || poisoned_) {
        base::appLog("sql::Connection is already open.");
        return false;
    }
    sqlite3_initialize();
    poisoned_ = false;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        if (db_)
            sqlite3_extended_errcode(db_);
        close();
        return false;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_LOOKASIDE, nullptr, 0, 0);
    if (sqlite3_extended_result_codes(db_, 1) != SQLITE_OK)
        base::appLog("Could not enable extended result codes");
    if (int code = executeAndReturnErrorCode("PRAGMA auto_vacuum"); code != SQLITE_OK)
        base::appLogf("Sqlite.OpenProbeFailure %d", code);
    if (exclusiveLocking)
        execute("PRAGMA locking_mode=EXCLUSIVE");
    execute("PRAGMA journal_mode = PERSIST");
    execute("PRAGMA journal_size_limit = 16384");
    if (pageSize != 0 && isPowerOfTwo(pageSize) && pageSize <= kSqliteMaxPageSize)
        executeWithTimeout("PRAGMA page_size=" + std::to_string(pageSize), kOpenBusyTimeoutMs);
    if (cacheSize != 0)
        executeWithTimeout("PRAGMA cache_size=" + std::to_string(cacheSize), kOpenBusyTimeoutMs);
    if (executeWithTimeout("PRAGMA secure_delete=ON", kOpenBusyTimeoutMs))
        return true;
    close();
    return false;
}

void Connection::close() {
    if (poisoned_) {
        poisoned_ = false;
        return;
    }
    closeInternal(false);
}

void Connection::closeInternal(bool forced) {
    statementCache_.clear();
    // Each ref leaves openStatements_ as it closes, so walk a copy.
    const std::vector<StatementRef*> refs = openStatements_;
    for (StatementRef* ref : refs)
        ref->close(forced);
    if (db_) {
        // Statements made untracked may still be alive: close_v2 lets SQLite finish the
        // close once they are finalized, so their handles never dangle.
        if (sqlite3_close_v2(db_) != SQLITE_OK)
            base::appLogf("sqlite3_close failed:  %s", sqlite3_errmsg(db_));
    }
    db_ = nullptr;
}

void Connection::poison() {
    if (!db_) {
        base::appLog("Cannot raze null db");
        return;
    }
    rollbackAllTransactions();
    closeInternal(true);
    poisoned_ = true;
}

bool Connection::razeAndClose() {
    if (!db_) {
        base::appLog("Cannot raze null db");
        return false;
    }
    rollbackAllTransactions();
    const bool razed = raze();
    closeInternal(true);
    poisoned_ = true;
    return razed;
}

bool Connection::raze() {
    if (!db_) {
        base::appLog("can't raze null db");
        return false;
    }
    if (transactionNesting_ >= 1) {
        base::appLog("Cannot raze within a transaction");
        return false;
    }
    Connection nullDb;
    if (!nullDb.openInMemory()) {
        base::appLog("Unable to open in-memory database.");
        return false;
    }
    if (pageSize != 0) {
        if (!isPowerOfTwo(pageSize))
            base::appLogf("pageSize %d is not a power of two", pageSize);
        if (pageSize > kSqliteMaxPageSize)
            base::appLogf("pageSize %d is greater than kSqliteMaxPageSize %d", pageSize, kSqliteMaxPageSize);
        if (!nullDb.execute("PRAGMA page_size=" + std::to_string(pageSize)))
            return false;
    }
    if (!nullDb.execute("PRAGMA schema_version = 1"))
        return false;

    ScopedWritableSchema writableSchema(db_);
    const int code = backupDatabase(nullDb.db(), db_, "main");
    if (code == SQLITE_DONE)
        return true;
    if (code == SQLITE_BUSY)
        return false;
    if (code != SQLITE_NOTADB && code != SQLITE_IOERR_SHORT_READ) {
        base::appLog("Unable to copy entire null database.");
        return false;
    }
    // The file is damaged: cut it to nothing through SQLite's own file object, then copy again.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK) {
        base::appLog("Failure getting file handle.");
        return false;
    }
    if (!file || !file->pMethods) {
        base::appLog("File handle is empty.");
        return false;
    }
    if (file->pMethods->xTruncate(file, 0) != SQLITE_OK) {
        base::appLog("Failed to truncate file.");
        return false;
    }
    if (backupDatabase(nullDb.db(), db_, "main") != SQLITE_DONE) {
        base::appLog("Failed retrying Raze().");
        base::appLog("Unable to copy entire null database.");
        return false;
    }
    return true;
}

bool Connection::razeWithTimeout(double milliseconds) {
    if (!db_) {
        base::appLog("Cannot raze null db");
        return false;
    }
    ScopedBusyTimeout busyTimeout(db_);
    busyTimeout.setTimeout(milliseconds);
    return raze();
}

int Connection::backupDatabase(sqlite3* source, sqlite3* destination, const std::string& dbName) {
    sqlite3_backup* backup = sqlite3_backup_init(destination, dbName.c_str(), source, dbName.c_str());
    if (!backup)
        return sqlite3_errcode(destination);
    const int code = sqlite3_backup_step(backup, -1);
    const int pages = sqlite3_backup_pagecount(backup);
    sqlite3_backup_finish(backup);
    if (code == SQLITE_DONE && pages != 1)
        base::appLog("the backup is broken");
    return code;
}

bool Connection::deleteDb(const std::string& path) {
    const std::string paths[] = {path + "-journal", path + "-wal", path};
    for (const auto& file : paths) {
        if (base::fileExists(file))
            base::removeItem(file);
    }
    return std::none_of(std::begin(paths), std::end(paths), [](const std::string& file) { return base::fileExists(file); });
}

std::shared_ptr<StatementRef> Connection::prepareStatement(const std::string& sql, bool tracked) {
    if (!db_)
        return std::make_shared<StatementRef>(nullptr, nullptr, poisoned_);
    sqlite3_stmt* stmt = nullptr;
    const int size = static_cast<int>(sql.size());
    if (sqlite3_prepare_v2(db_, sql.data(), size, &stmt, nullptr) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return std::make_shared<StatementRef>(nullptr, nullptr, false);
    }
    return std::make_shared<StatementRef>(tracked ? this : nullptr, stmt, true);
}

std::shared_ptr<StatementRef> Connection::getUniqueStatement(const std::string& sql) {
    return prepareStatement(sql, true);
}

std::shared_ptr<StatementRef> Connection::getUntrackedStatement(const std::string& sql) {
    return prepareStatement(sql, false);
}

std::shared_ptr<StatementRef> Connection::getCachedStatement(const StatementID& id, const std::string& sql) {
    const std::string key = id.string();
    if (auto found = statementCache_.find(key); found != statementCache_.end() && found->second->isValid()) {
        sqlite3_reset(found->second->stmt());
        return found->second;
    }
    auto ref = getUniqueStatement(sql);
    if (ref->isValid())
        statementCache_[key] = ref;
    return ref;
}

bool Connection::hasCachedStatement(const StatementID& id) const { return statementCache_.count(id.string()) > 0; }

bool Connection::isSQLValid(const std::string& sql) {
    if (!db_) {
        logIllegalUse();
        return false;
    }
    sqlite3_stmt* stmt = nullptr;
    const bool prepared =
        sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) == SQLITE_OK;
    sqlite3_finalize(stmt);
    return prepared;
}

void Connection::statementRefCreated(StatementRef* ref) {
    if (std::find(openStatements_.begin(), openStatements_.end(), ref) == openStatements_.end())
        openStatements_.push_back(ref);
}

void Connection::statementRefDeleted(StatementRef* ref) {
    auto found = std::find(openStatements_.begin(), openStatements_.end(), ref);
    if (found == openStatements_.end()) {
        base::appLog("Could not find statement");
        return;
    }
    openStatements_.erase(found);
}

int Connection::executeAndReturnErrorCode(const std::string& sql) {
    if (!db_) {
        logIllegalUse();
        return SQLITE_ERROR;
    }
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

bool Connection::execute(const std::string& sql) {
    if (!db_) {
        logIllegalUse();
        return false;
    }
    const int code = executeAndReturnErrorCode(sql);
    if (code != SQLITE_OK) {
        const std::string message = getErrorMessage();
        base::appLogf("SQL Error in %s , %s", sql.c_str(), message.c_str());
        if (code == SQLITE_ERROR)
            base::appLogf("SQL Error in %s , %s", sql.c_str(), message.c_str());
    }
    return code == SQLITE_OK;
}

bool Connection::executeWithTimeout(const std::string& sql, double milliseconds) {
    if (!db_) {
        logIllegalUse();
        return false;
    }
    ScopedBusyTimeout busyTimeout(db_);
    busyTimeout.setTimeout(milliseconds);
    return execute(sql);
}

bool Connection::beginTransaction() {
    if (needsRollback_)
        return false;
    if (transactionNesting_ == 0) {
        needsRollback_ = false;
        Statement begin(getCachedStatement(StatementID(kConnectionSource, kBeginLine), "BEGIN TRANSACTION"));
        if (!begin.run())
            return false;
    }
    ++transactionNesting_;
    return true;
}

bool Connection::commitTransaction() {
    if (transactionNesting_ == 0)
        return false;
    --transactionNesting_;
    if (transactionNesting_ > 0)
        return !needsRollback_;
    if (needsRollback_) {
        doRollback();
        return false;
    }
    Statement commit(getCachedStatement(StatementID(kConnectionSource, kCommitLine), "COMMIT"));
    if (commit.run())
        return true;
    // A failed COMMIT (busy readers, a full disk) leaves SQLite inside the transaction while
    // the count says none is open: end it so the next begin starts clean.
    commit.reset(true);
    if (db_ && !sqlite3_get_autocommit(db_))
        doRollback();
    return false;
}

void Connection::rollbackTransaction() {
    if (transactionNesting_ == 0) {
        base::appLog("Rolling back a nonexistent transaction");
        return;
    }
    --transactionNesting_;
    if (transactionNesting_ == 0)
        doRollback();
    else
        needsRollback_ = true;
}

void Connection::rollbackAllTransactions() {
    if (transactionNesting_ > 0) {
        transactionNesting_ = 0;
        doRollback();
    }
}

void Connection::doRollback() {
    Statement rollback(getCachedStatement(StatementID(kConnectionSource, kRollbackLine), "ROLLBACK"));
    rollback.run();
    needsRollback_ = false;
}

bool Connection::doesTableExist(const std::string& name) { return doesTableOrIndexExist(name, "table"); }

bool Connection::doesIndexExist(const std::string& name) { return doesTableOrIndexExist(name, "index"); }

bool Connection::doesTableOrIndexExist(const std::string& name, const std::string& type) {
    Statement statement(getUntrackedStatement("SELECT name FROM sqlite_master WHERE type=? AND name=?"));
    statement.bindString(0, type);
    statement.bindString(1, name);
    return statement.step();
}

bool Connection::doesColumExist(const std::string& table, const std::string& column) {
    // The table name is bound, never formatted into the SQL.
    Statement statement(getUniqueStatement("SELECT name FROM pragma_table_info(?)"));
    statement.bindString(0, table);
    while (statement.step()) {
        if (statement.columnString(0) == column)
            return true;
    }
    return false;
}

bool Connection::attachDatabase(const std::string& path, const std::string& attachmentPoint) {
    Statement statement(getUniqueStatement("ATTACH DATABASE ? AS ?"));
    statement.bindString(0, path);
    statement.bindString(1, attachmentPoint);
    return statement.run();
}

bool Connection::detachDatabase(const std::string& attachmentPoint) {
    Statement statement(getUniqueStatement("DETACH DATABASE ?"));
    statement.bindString(0, attachmentPoint);
    return statement.run();
}

bool Connection::validAttachmentPoint(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

void Connection::preload() {
    if (!db_ || !doesTableExist("meta"))
        return;
    Statement statement(getUniqueStatement("SELECT * FROM meta"));
    statement.step();
}

void Connection::trimMemory(bool aggressively) {
    if (!db_)
        return;
    Statement statement(getUniqueStatement("PRAGMA cache_size"));
    if (!statement.step())
        return;
    const int size = statement.columnInt(0);
    const int shrunk = aggressively ? 1 : size / 2;
    execute("PRAGMA cache_size=" + std::to_string(shrunk));
    execute("PRAGMA cache_size=" + std::to_string(size));
}

bool Connection::integrityCheck() {
    if (!execute("PRAGMA writable_schema = ON"))
        return false;
    bool healthy;
    {
        Statement check(getUniqueStatement("PRAGMA integrity_check"));
        std::vector<std::string> rows;
        while (check.step())
            rows.push_back(check.columnString(0));
        // A damaged file answers problem rows, or stops the check with an error.
        healthy = check.succeeded() && rows.size() == 1 && rows.front() == "ok";
    }
    execute("PRAGMA writable_schema = OFF");
    return healthy;
}

int64_t Connection::getLastInserRowId() {
    if (!db_) {
        logIllegalUse();
        return 0;
    }
    return sqlite3_last_insert_rowid(db_);
}

int Connection::getLastChangeCount() {
    if (!db_) {
        logIllegalUse();
        return 0;
    }
    return sqlite3_changes(db_);
}

int Connection::getErrorCode() const { return db_ ? sqlite3_errcode(db_) : SQLITE_ERROR; }

int Connection::getLastErrno() const {
    if (!db_)
        return -1;
    int error = 0;
    if (sqlite3_file_control(db_, nullptr, SQLITE_FCNTL_LAST_ERRNO, &error) != SQLITE_OK)
        return -2;
    return error;
}

std::string Connection::getErrorMessage() const {
    if (!db_)
        return "sql::Connection has no connection.";
    return sqlite3_errmsg(db_);
}

ScopedBusyTimeout::~ScopedBusyTimeout() { sqlite3_busy_timeout(db_, 0); }

int ScopedBusyTimeout::setTimeout(double milliseconds) {
    if (milliseconds >= kMaxBusyTimeoutMs)
        return SQLITE_OK;
    return sqlite3_busy_timeout(db_, static_cast<int>(milliseconds));
}

ScopedWritableSchema::ScopedWritableSchema(sqlite3* db) : db_(db) {
    sqlite3_exec(db_, "PRAGMA writable_schema=1", nullptr, nullptr, nullptr);
}

ScopedWritableSchema::~ScopedWritableSchema() {
    sqlite3_exec(db_, "PRAGMA writable_schema=0", nullptr, nullptr, nullptr);
}
