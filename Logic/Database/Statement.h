// Prepared SQLite statements of a Connection (Connection.h).
//
// A StatementRef owns one prepared statement handle. Statements and the connection's
// statement cache share it; a ref made through a connection is tracked by it and finalized
// when the connection closes (a ref made without a connection is never tracked).
// A Statement binds parameters (index i is SQLite's parameter i + 1), steps and reads
// columns (from 0). Every value reaches SQL through these binds.
//
// Contract: one thread at a time per connection and its statements. Nothing throws: binds
// and steps answer false, reads answer 0, "" or nullopt when the statement is not usable.
// A statement made invalidly (failed prepare) logs on use; one whose connection was
// poisoned fails quietly. A step that ends in an SQLite error answers false and leaves
// `succeeded()` false, so a loop `while (s.step())` tells "no more rows" from a failure.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/Data.h"

struct sqlite3_stmt;
class Connection;

class StatementRef final {
public:
    // Registers itself with `connection` when one is given.
    StatementRef(Connection* connection, sqlite3_stmt* stmt, bool wasValid);
    // Unregisters from its connection and closes (not forced).
    ~StatementRef();
    StatementRef(const StatementRef&) = delete;
    StatementRef& operator=(const StatementRef&) = delete;

    // Finalizes the statement and forgets the connection. `wasValid` stays true only for a
    // forced close of a valid ref, so users of a poisoned connection fail without logging.
    void close(bool forced);

    Connection* connection() const { return connection_; }
    sqlite3_stmt* stmt() const { return stmt_; }
    bool wasValid() const { return wasValid_; }
    bool isValid() const { return stmt_ != nullptr; }

private:
    Connection* connection_;  // cleared by close(); the connection closes its refs first
    sqlite3_stmt* stmt_;
    bool wasValid_;
};

class Statement final {
public:
    // An empty statement (no handle, not made validly).
    Statement();
    explicit Statement(std::shared_ptr<StatementRef> ref);
    // Resets the statement and clears its bindings.
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Resets (clearing bindings) the held ref, then holds `ref`.
    Statement& assign(std::shared_ptr<StatementRef> ref);
    // Holds a fresh empty ref.
    void clear();

    bool isValid() const;
    // Logs when the ref was not made validly; answers isValid().
    bool checkValid() const;

    // One step: run() is true when the statement is done, step() when a row came.
    bool run();
    bool step();
    void reset(bool clearBindings);
    bool succeeded() const;
    int checkError(int code);
    int checkOk(int code) const;

    bool bindNull(int i);
    bool bindInt(int i, int value);
    bool bindDouble(int i, double value);
    bool bindBool(int i, bool value);
    bool bindString(int i, std::string_view value);
    bool bindBlob(int i, const base::Data& value);

    int columnCount() const;
    // 1 integer, 2 float, 3 text, 4 blob, 5 null (5 when not valid).
    int columnType(int i) const;
    // The declared type: "integer" 1, "float" 2, "text" 3, "blob" 4, anything else 5.
    int declaredColumnType(int i) const;
    bool columnBool(int i) const;
    int columnInt(int i) const;
    double columnDoublel(int i) const;
    // "" for NULL or when not valid.
    std::string columnString(int i) const;
    // nullopt when not valid.
    std::optional<base::Data> columnBlob(int i) const;
    int columnByteLength(int i) const;
    std::optional<std::string> getSQLStatement() const;

    const std::shared_ptr<StatementRef>& stmtRef() const { return stmtRef_; }

private:
    std::shared_ptr<StatementRef> stmtRef_;
    bool succeeded_ = false;
};
