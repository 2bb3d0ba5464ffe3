#include "Logic/Database/MetaTable.h"

#include "Logic/Database/Connection.h"
#include "Logic/Database/Transaction.h"

namespace {

const char* const kMetaTableSource = "Logic/Database/MetaTable";
constexpr int kSetLine = 130;
constexpr int kGetLine = 136;

const char* const kVersionKey = "version";
const char* const kCompatibleVersionKey = "last_compatible_version";

}  // namespace

bool MetaTable::doTableExist(Connection& connection) { return connection.doesTableExist("meta"); }

bool MetaTable::init(std::shared_ptr<Connection> connection, unsigned version, unsigned compatibleVersion) {
    if (db_ || !connection)
        return false;
    db_ = std::move(connection);
    Transaction transaction(db_);
    if (!transaction.begin())
        return false;
    if (doTableExist(*db_))
        return transaction.commit();
    // Leaving with the scope open rolls the whole transaction back.
    if (!db_->execute("CREATE TABLE meta (key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR)"))
        return false;
    setVersionNumber(version);
    setCompatibleVersionNumber(compatibleVersion);
    return transaction.commit();
}

void MetaTable::reset() { db_.reset(); }

void MetaTable::setVersionNumber(unsigned version) { setValueIntegerValue(kVersionKey, static_cast<int>(version)); }

unsigned MetaTable::versionNumber() { return static_cast<unsigned>(getIntegerValue(kVersionKey)); }

void MetaTable::setCompatibleVersionNumber(unsigned version) {
    setValueIntegerValue(kCompatibleVersionKey, static_cast<int>(version));
}

unsigned MetaTable::compatibleVersionNumber() { return static_cast<unsigned>(getIntegerValue(kCompatibleVersionKey)); }

bool MetaTable::setValueIntegerValue(const std::string& key, int value) {
    Statement statement;
    prepareSetStatement(statement, key);
    statement.bindInt(1, value);
    return statement.run();
}

bool MetaTable::setValueStringValue(const std::string& key, const std::string& value) {
    Statement statement;
    prepareSetStatement(statement, key);
    statement.bindString(1, value);
    return statement.run();
}

int MetaTable::getIntegerValue(const std::string& key) {
    Statement statement;
    return prepareGetStatement(statement, key) ? statement.columnInt(0) : 0;
}

std::optional<std::string> MetaTable::getStringValue(const std::string& key) {
    Statement statement;
    if (!prepareGetStatement(statement, key))
        return std::nullopt;
    return statement.columnString(0);
}

bool MetaTable::DeleteKey(const std::string& key) {
    if (!db_)
        return false;
    Statement statement(db_->getUniqueStatement("DELETE FROM meta WHERE key=?"));
    statement.bindString(0, key);
    return statement.run();
}

void MetaTable::prepareSetStatement(Statement& statement, const std::string& key) {
    if (!db_)
        return;
    statement.assign(db_->getCachedStatement(StatementID(kMetaTableSource, kSetLine),
                                             "INSERT OR REPLACE INTO meta (key,value) VALUES (?,?)"));
    statement.bindString(0, key);
}

bool MetaTable::prepareGetStatement(Statement& statement, const std::string& key) {
    if (!db_)
        return false;
    statement.assign(
        db_->getCachedStatement(StatementID(kMetaTableSource, kGetLine), "SELECT value FROM meta WHERE key=?"));
    statement.bindString(0, key);
    return statement.step();
}
