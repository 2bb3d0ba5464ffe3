#include "Logic/Database/ZDSQLiteStatement.h"

#include <sqlite3.h>

ZDSQLiteStatement::ZDSQLiteStatement(sqlite3_stmt* statement, std::string query)
    : statement_(statement), query_(std::move(query)) {}

ZDSQLiteStatement::~ZDSQLiteStatement() { close(); }

void ZDSQLiteStatement::close() {
    if (statement_)
        sqlite3_finalize(statement_);
    statement_ = nullptr;
}

int ZDSQLiteStatement::reset() { return statement_ ? sqlite3_reset(statement_) : SQLITE_MISUSE; }

std::string ZDSQLiteStatement::description() const {
    return "ZDSQLiteStatement " + std::to_string(useCount) + " hit(s) for query " + query_;
}
