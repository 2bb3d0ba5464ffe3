// The messenger store's stack: one store per messenger user, one context per thread, and every
// save merged into the main thread's context.
//
// Contract:
// - One process-wide manager (sharePNManagedObjectContextManager); any thread.
// - The store of the user the environment names when it is first touched after a reset:
//   <caches>/<hex MD5 of the user id>/message.db (a digest, so no server text reaches a path;
//   the caches folder itself when no user is named). An unopenable file is deleted and made
//   again once. The opened store's owner is recorded (DataEnvironment::setDatabaseUserId).
// - managedObjectContext(): the calling thread's context (the main one on the main thread),
//   made on first use. A context is used only by the thread that made it.
// - saveCoreData() saves the calling thread's context when it has changes. Outside a deal
//   bracket a non-main thread's context is then discarded, so its next access gets a fresh
//   one; inside a bracket the thread keeps one context across saves.
// - Deal brackets nest: beginDealCoreData counts up, endDealCoreData counts down and saves; the
//   context is discarded when the outermost bracket ends. DealBracket closes its bracket when
//   it goes, so a job that stops early never leaves its thread marked.
// - Saves of other threads' contexts are merged into the main context on the main thread,
//   later; a save from before a reset is not merged into the contexts after it.
// - resetManagedObjectContexts() drops the coordinator and every context; the next access
//   opens the store of the then-current user.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "store/ManagedObjectContext.h"
#include "store/Model.h"
#include "store/PersistentStoreCoordinator.h"

namespace messenger {

class PNManagedObjectContextManager final {
public:
    static constexpr char kStoreFileName[] = "message.db";

    static PNManagedObjectContextManager& sharePNManagedObjectContextManager();
    // Where the store of a user lies.
    static std::string storePathForUser(const std::string& userId);

    std::shared_ptr<const store::ManagedObjectModel> managedObjectModel() const;
    // Opens the current user's store on first use; nullptr when it cannot.
    std::shared_ptr<store::PersistentStoreCoordinator> persistentStoreCoordinator();
    std::shared_ptr<store::ManagedObjectContext> managedObjectContext();
    std::shared_ptr<store::ManagedObjectContext> mainThreadManagedObjectContext();
    // The save's error, nullopt when nothing needed saving or the save succeeded.
    std::optional<store::StoreError> saveCoreData();
    void beginDealCoreData();
    void endDealCoreData();
    void discardManagedObjectContextForOtherThread();
    void resetManagedObjectContexts();
    // Opens the store at `path` instead of the current user's until the next reset (tests and
    // the older-version merge).
    bool openStoreAt(const std::string& path);
    // One more after every reset: what was read from the store before belongs to another one.
    uint64_t storeGeneration() const { return generation_.load(); }

    // Closes the calling thread's deal bracket when it goes.
    class DealBracket final {
    public:
        DealBracket() { sharePNManagedObjectContextManager().beginDealCoreData(); }
        ~DealBracket() { sharePNManagedObjectContextManager().endDealCoreData(); }
        DealBracket(const DealBracket&) = delete;
        DealBracket& operator=(const DealBracket&) = delete;
    };

private:
    PNManagedObjectContextManager() = default;
    std::shared_ptr<store::PersistentStoreCoordinator> openStore(const std::string& path);
    std::shared_ptr<store::ManagedObjectContext> makeContext(const std::shared_ptr<store::PersistentStoreCoordinator>& coordinator);
    void contextDidSave(const base::Notification& notice, uint64_t generation);

    std::mutex coordinatorMutex_;
    std::shared_ptr<store::PersistentStoreCoordinator> coordinator_;
    std::optional<std::string> pathOverride_;
    std::mutex contextsMutex_;
    std::shared_ptr<store::ManagedObjectContext> mainContext_;
    std::map<std::thread::id, std::shared_ptr<store::ManagedObjectContext>> otherContexts_;
    std::map<std::shared_ptr<store::ManagedObjectContext>, base::NotificationCenter::Token> observers_;
    std::mutex dealMutex_;
    std::map<std::thread::id, int> dealDepth_;
    std::atomic<uint64_t> generation_{0};
};

}  // namespace messenger
