// Holder of one prepared SQLite statement of the mapper.
//
// Contract: owns the handle and finalizes it on close() or destruction. Used by one
// connection on one thread at a time (the connection's rule); the counters are plain.
#pragma once

#include <string>

struct sqlite3_stmt;

class ZDSQLiteStatement final {
public:
    ZDSQLiteStatement(sqlite3_stmt* statement, std::string query);
    ~ZDSQLiteStatement();
    ZDSQLiteStatement(const ZDSQLiteStatement&) = delete;
    ZDSQLiteStatement& operator=(const ZDSQLiteStatement&) = delete;

    sqlite3_stmt* statement() const { return statement_; }
    const std::string& query() const { return query_; }
    int useCount = 0;

    // Finalizes the handle (if any) and clears it.
    void close();
    // Resets the handle for another run; the SQLite result code of the reset.
    int reset();
    // "ZDSQLiteStatement <n> hit(s) for query <sql>".
    std::string description() const;

private:
    sqlite3_stmt* statement_;
    std::string query_;
};
