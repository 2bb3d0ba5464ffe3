#include "Logic/Database/Transaction.h"

#include "base/AppLog.h"
#include "Logic/Database/Connection.h"

Transaction::Transaction(std::shared_ptr<Connection> connection) : connection_(std::move(connection)) {}

Transaction::~Transaction() {
    if (isOpen_ && connection_)
        connection_->rollbackAllTransactions();
}

bool Transaction::begin() {
    if (isOpen_)
        return true;
    isOpen_ = connection_ && connection_->beginTransaction();
    return isOpen_;
}

void Transaction::rollback() {
    if (!isOpen_)
        base::appLog("Attempting to roll back a nonexistent transaction. Did you remember to call Begin() and check its "
               "return?");
    isOpen_ = false;
    if (connection_)
        connection_->rollbackTransaction();
}

bool Transaction::commit() {
    if (!isOpen_)
        base::appLog("Attempting to commit a nonexistent transaction.Did you remember to call Begin() and check its "
               "return?");
    isOpen_ = false;
    return connection_ && connection_->commitTransaction();
}
