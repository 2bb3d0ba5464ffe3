#include "Logic/Database/Statement.h"

#include <sqlite3.h>

#include "base/AppLog.h"
#include "Logic/Database/Connection.h"
#include "base/StringUtil.h"

StatementRef::StatementRef(Connection* connection, sqlite3_stmt* stmt, bool wasValid)
    : connection_(connection), stmt_(stmt), wasValid_(wasValid) {
    if (connection_)
        connection_->statementRefCreated(this);
}

StatementRef::~StatementRef() { close(false); }

void StatementRef::close(bool forced) {
    if (stmt_) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
    if (Connection* connection = connection_) {
        connection_ = nullptr;
        connection->statementRefDeleted(this);
    }
    wasValid_ = wasValid_ && forced;
}

Statement::Statement() : stmtRef_(std::make_shared<StatementRef>(nullptr, nullptr, false)) {}

Statement::Statement(std::shared_ptr<StatementRef> ref) : stmtRef_(std::move(ref)) {
    if (!stmtRef_)
        stmtRef_ = std::make_shared<StatementRef>(nullptr, nullptr, false);
}

Statement::~Statement() { reset(true); }

Statement& Statement::assign(std::shared_ptr<StatementRef> ref) {
    reset(true);
    stmtRef_ = ref ? std::move(ref) : std::make_shared<StatementRef>(nullptr, nullptr, false);
    return *this;
}

void Statement::clear() {
    assign(std::make_shared<StatementRef>(nullptr, nullptr, false));
    succeeded_ = false;
}

bool Statement::isValid() const { return stmtRef_->isValid(); }

bool Statement::checkValid() const {
    if (!stmtRef_->wasValid())
        base::appLog("Cannot call mutating statements on an invalid statement.");
    return isValid();
}

bool Statement::run() {
    if (!checkValid())
        return false;
    return checkError(sqlite3_step(stmtRef_->stmt())) == SQLITE_DONE;
}

bool Statement::step() {
    if (!checkValid())
        return false;
    return checkError(sqlite3_step(stmtRef_->stmt())) == SQLITE_ROW;
}

void Statement::reset(bool clearBindings) {
    if (isValid()) {
        if (clearBindings)
            sqlite3_clear_bindings(stmtRef_->stmt());
        sqlite3_reset(stmtRef_->stmt());
    }
    succeeded_ = false;
}

bool Statement::succeeded() const { return isValid() && succeeded_; }

int Statement::checkError(int code) {
    succeeded_ = code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE;
    return code;
}

int Statement::checkOk(int code) const {
    if (code == SQLITE_RANGE)
        base::appLog("SQlite is out of range");
    return code == SQLITE_OK ? 1 : 0;
}

bool Statement::bindNull(int i) {
    return isValid() && checkOk(sqlite3_bind_null(stmtRef_->stmt(), i + 1));
}

bool Statement::bindInt(int i, int value) {
    return isValid() && checkOk(sqlite3_bind_int(stmtRef_->stmt(), i + 1, value));
}

bool Statement::bindDouble(int i, double value) {
    return isValid() && checkOk(sqlite3_bind_double(stmtRef_->stmt(), i + 1, value));
}

bool Statement::bindBool(int i, bool value) { return bindInt(i, value ? 1 : 0); }

bool Statement::bindString(int i, std::string_view value) {
    return isValid() && checkOk(sqlite3_bind_text64(stmtRef_->stmt(), i + 1, value.data(), value.size(),
                                                    SQLITE_TRANSIENT, SQLITE_UTF8));
}

bool Statement::bindBlob(int i, const base::Data& value) {
    return isValid() &&
           checkOk(sqlite3_bind_blob64(stmtRef_->stmt(), i + 1, value.data(), value.size(), SQLITE_TRANSIENT));
}

int Statement::columnCount() const { return isValid() ? sqlite3_column_count(stmtRef_->stmt()) : 0; }

int Statement::columnType(int i) const {
    return isValid() ? sqlite3_column_type(stmtRef_->stmt(), i) : SQLITE_NULL;
}

int Statement::declaredColumnType(int i) const {
    const char* declared = isValid() ? sqlite3_column_decltype(stmtRef_->stmt(), i) : nullptr;
    if (!declared)
        return SQLITE_NULL;
    const std::string type = base::asciiLowercase(declared);
    if (type == "integer")
        return SQLITE_INTEGER;
    if (type == "float")
        return SQLITE_FLOAT;
    if (type == "text")
        return SQLITE_TEXT;
    if (type == "blob")
        return SQLITE_BLOB;
    return SQLITE_NULL;
}

bool Statement::columnBool(int i) const { return columnInt(i) != 0; }

int Statement::columnInt(int i) const {
    return checkValid() ? sqlite3_column_int(stmtRef_->stmt(), i) : 0;
}

double Statement::columnDoublel(int i) const {
    return checkValid() ? sqlite3_column_double(stmtRef_->stmt(), i) : 0;
}

std::string Statement::columnString(int i) const {
    if (!checkValid())
        return {};
    const auto* text = sqlite3_column_text(stmtRef_->stmt(), i);
    if (!text)
        return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<size_t>(sqlite3_column_bytes(stmtRef_->stmt(), i)));
}

std::optional<base::Data> Statement::columnBlob(int i) const {
    if (!checkValid())
        return std::nullopt;
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(stmtRef_->stmt(), i));
    const int length = sqlite3_column_bytes(stmtRef_->stmt(), i);
    if (!bytes || length <= 0)
        return base::Data();
    return base::Data(bytes, bytes + length);
}

int Statement::columnByteLength(int i) const {
    return checkValid() ? sqlite3_column_bytes(stmtRef_->stmt(), i) : 0;
}

std::optional<std::string> Statement::getSQLStatement() const {
    if (!isValid())
        return std::nullopt;
    const char* sql = sqlite3_sql(stmtRef_->stmt());
    return sql ? std::optional<std::string>(sql) : std::nullopt;
}
