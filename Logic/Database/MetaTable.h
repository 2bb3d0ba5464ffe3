// Named values in the table "meta" of a connection's database, above all the schema
// version ("version") and the last compatible version ("last_compatible_version"). The
// class stores and answers the numbers; it does not compare them.
//
// Contract: used on the connection's thread. Unbound until init() takes a connection (kept
// even when a later step of init() fails), unbound again after reset(); an unbound table
// answers false, 0 or nullopt. Values are always bound, never formatted into SQL.
#pragma once

#include <memory>
#include <optional>
#include <string>

class Connection;
class Statement;

class MetaTable final {
public:
    static bool doTableExist(Connection& connection);

    // Binds to `connection`; creates the table with both numbers when it is missing, and
    // keeps the stored numbers when it exists. False when already bound or on failure.
    bool init(std::shared_ptr<Connection> connection, unsigned version, unsigned compatibleVersion);
    void reset();

    void setVersionNumber(unsigned version);
    unsigned versionNumber();
    void setCompatibleVersionNumber(unsigned version);
    unsigned compatibleVersionNumber();

    bool setValueIntegerValue(const std::string& key, int value);
    bool setValueStringValue(const std::string& key, const std::string& value);
    // 0 / nullopt when the key is missing.
    int getIntegerValue(const std::string& key);
    std::optional<std::string> getStringValue(const std::string& key);
    bool DeleteKey(const std::string& key);

    // The statement takes the cached set statement with the key bound as parameter 0.
    void prepareSetStatement(Statement& statement, const std::string& key);
    // The statement takes the cached get statement, binds the key and steps once: true
    // when a row came back.
    bool prepareGetStatement(Statement& statement, const std::string& key);

    const std::shared_ptr<Connection>& db() const { return db_; }

private:
    std::shared_ptr<Connection> db_;
};
