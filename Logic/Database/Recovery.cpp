#include "Logic/Database/Recovery.h"

#include <sqlite3.h>

#include "base/AppLog.h"
#include "Logic/Database/Connection.h"

namespace {

constexpr int kRazeAndClose = 0;
constexpr int kPoison = 1;

}  // namespace

std::unique_ptr<Recovery> Recovery::begin(std::shared_ptr<Connection> connection, const std::string& filePath) {
    auto recovery = std::make_unique<Recovery>(std::move(connection));
    if (recovery->initialize(filePath))
        return recovery;
    recovery->shutdown(kPoison);
    return nullptr;
}

bool Recovery::recovered(std::unique_ptr<Recovery> recovery) { return recovery && recovery->backup(); }

Recovery::Recovery(std::shared_ptr<Connection> connection)
    : db_(std::move(connection)), recoverDb_(std::make_shared<Connection>()) {
    if (db_ && db_->pageSize != 0)
        recoverDb_->pageSize = db_->pageSize;
}

Recovery::~Recovery() { shutdown(kRazeAndClose); }

bool Recovery::initialize(const std::string& filePath) {
    if (!db_)
        return false;
    db_->rollbackAllTransactions();
    return recoverDb_->openTemporary() && recoverDb_->execute("PRAGMA writable_schema=1") &&
           recoverDb_->attachDatabase(filePath, "corrupt");
}

bool Recovery::backup() {
    if (!db_ || !recoverDb_->isOpen())
        return false;
    sqlite3_backup* backup = sqlite3_backup_init(db_->db(), "main", recoverDb_->db(), "main");
    if (!backup) {
        base::appLogf("sqlite3_backup_init() failed: %d", db_->getErrorCode());
        return false;
    }
    const int code = sqlite3_backup_step(backup, -1);
    const int pages = sqlite3_backup_pagecount(backup);
    sqlite3_backup_finish(backup);
    if (pages < 1)
        return false;
    if (code != SQLITE_DONE) {
        base::appLogf("sqlite3_backup_step() failed: %s", db_->getErrorMessage().c_str());
        return false;
    }
    shutdown(kPoison);
    return true;
}

void Recovery::shutdown(int disposition) {
    if (!db_)
        return;
    recoverDb_->close();
    if (disposition == kPoison)
        db_->poison();
    else
        db_->razeAndClose();
    db_.reset();
}
