// Rescues what can be read from a damaged database file. begin() opens a private temporary
// database (recoverDb()) with the damaged file attached as "corrupt"; the caller copies what
// it can from the "corrupt" tables into recoverDb()'s own tables; recovered() writes
// recoverDb() over the damaged database and poisons its connection, whose user then closes
// and reopens it to see the rescued data.
//
// Contract: used on the damaged connection's thread. A recovery destroyed without
// recovered() razes the damaged database and closes its connection (poisoned); a failed
// begin() poisons the connection at once.
#pragma once

#include <memory>
#include <string>

class Connection;

class Recovery final {
public:
    // nullptr (and the connection poisoned) when the file cannot be attached.
    static std::unique_ptr<Recovery> begin(std::shared_ptr<Connection> connection, const std::string& filePath);
    // Writes the rescued data back; the recovery is used up either way.
    static bool recovered(std::unique_ptr<Recovery> recovery);

    explicit Recovery(std::shared_ptr<Connection> connection);
    ~Recovery();
    Recovery(const Recovery&) = delete;
    Recovery& operator=(const Recovery&) = delete;

    bool initialize(const std::string& filePath);
    bool backup();
    // 0 razes and closes the damaged database, 1 poisons its connection.
    void shutdown(int disposition);

    const std::shared_ptr<Connection>& recoverDb() const { return recoverDb_; }

private:
    std::shared_ptr<Connection> db_;
    std::shared_ptr<Connection> recoverDb_;
};
