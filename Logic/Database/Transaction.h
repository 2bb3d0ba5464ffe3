// A scope around a connection's nested transactions: begun explicitly, committed or rolled
// back explicitly, and rolled back when destroyed while still open.
//
// Contract: used on the connection's thread. Destroying an open scope rolls back every
// level of the connection's transaction, not only its own.
#pragma once

#include <memory>

class Connection;

class Transaction final {
public:
    explicit Transaction(std::shared_ptr<Connection> connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // True at once when already open; else the connection's beginTransaction().
    bool begin();
    // Logs when not open; in any case closes the scope and rolls one level back.
    void rollback();
    // Logs when not open; in any case closes the scope and answers the connection's commit.
    bool commit();
    bool isOpen() const { return isOpen_; }

private:
    std::shared_ptr<Connection> connection_;
    bool isOpen_ = false;
};
