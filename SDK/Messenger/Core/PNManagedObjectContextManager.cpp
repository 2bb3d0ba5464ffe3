#include "SDK/Messenger/Core/PNManagedObjectContextManager.h"

#include <utility>
#include <vector>

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Core/MessengerModel.h"
#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"
#include "base/AppLog.h"
#include "base/Digest.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"

namespace messenger {

PNManagedObjectContextManager& PNManagedObjectContextManager::sharePNManagedObjectContextManager() {
    static PNManagedObjectContextManager manager;
    return manager;
}

std::string PNManagedObjectContextManager::storePathForUser(const std::string& userId) {
    const auto folder = userId.empty() ? base::Sandbox::caches() : base::appendPath(base::Sandbox::caches(), base::md5Hex(userId));
    return base::appendPath(folder, kStoreFileName);
}

std::shared_ptr<const store::ManagedObjectModel> PNManagedObjectContextManager::managedObjectModel() const {
    return messengerModel();
}

std::shared_ptr<store::PersistentStoreCoordinator> PNManagedObjectContextManager::openStore(const std::string& path) {
    auto model = managedObjectModel();
    if (!model) {
        base::appLogf("managedObjectModel is nil when opening persistentStoreCoordinator");
        return nullptr;
    }
    base::createDirectories(base::deletingLastPathComponent(path));
    auto coordinator = store::PersistentStoreCoordinator::create(model);
    if (!coordinator) return nullptr;
    const base::Json options = {{store::kMigratePersistentStoresAutomaticallyOption, true},
                                {store::kInferMappingModelAutomaticallyOption, true}};
    store::StoreError error;
    if (!coordinator->addPersistentStore(store::kSQLiteStoreType, path, options, &error)) {
        base::appLogf("Unresolved error %d, %s", int(error.code), error.message.c_str());
        // The user's local history is lost, but the messenger works again.
        base::removeItem(path);
        if (!coordinator->addPersistentStore(store::kSQLiteStoreType, path, options, &error))
            base::appLogf("Unresolved error2 %d, %s", int(error.code), error.message.c_str());
    }
    return coordinator;
}

std::shared_ptr<store::PersistentStoreCoordinator> PNManagedObjectContextManager::persistentStoreCoordinator() {
    std::lock_guard lock(coordinatorMutex_);
    if (coordinator_) return coordinator_;
    if (pathOverride_) {
        coordinator_ = openStore(*pathOverride_);
        return coordinator_;
    }
    auto& environment = DataEnvironment::sharedDataEnvironment();
    const auto userId = environment.getUserId();
    if (userId.empty()) base::appLogf("userid is not correct when opening persistentStoreCoordinator");
    coordinator_ = openStore(storePathForUser(userId));
    if (coordinator_) environment.setDatabaseUserId(userId);
    return coordinator_;
}

bool PNManagedObjectContextManager::openStoreAt(const std::string& path) {
    resetManagedObjectContexts();
    std::lock_guard lock(coordinatorMutex_);
    pathOverride_ = path;
    coordinator_ = openStore(path);
    return coordinator_ && coordinator_->hasStore();
}

std::shared_ptr<store::ManagedObjectContext> PNManagedObjectContextManager::makeContext(
    const std::shared_ptr<store::PersistentStoreCoordinator>& coordinator) {
    auto context = store::ManagedObjectContext::create(coordinator);
    context->mergePolicy = store::MergePolicy::MergeByPropertyObjectTrump;
    const uint64_t generation = generation_.load();
    const auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        store::kManagedObjectContextDidSaveNotification, context.get(),
        [this, generation](const base::Notification& notice) { contextDidSave(notice, generation); });
    observers_[context] = token;
    return context;
}

std::shared_ptr<store::ManagedObjectContext> PNManagedObjectContextManager::mainThreadManagedObjectContext() {
    auto coordinator = persistentStoreCoordinator();
    std::lock_guard lock(contextsMutex_);
    if (mainContext_) return mainContext_;
    if (!coordinator) {
        base::appLogf("persistentStoreCoordinator is nil when initing managedObjectContext");
        return nullptr;
    }
    mainContext_ = makeContext(coordinator);
    return mainContext_;
}

std::shared_ptr<store::ManagedObjectContext> PNManagedObjectContextManager::managedObjectContext() {
    if (base::RunLoop::isMainThread()) return mainThreadManagedObjectContext();
    auto coordinator = persistentStoreCoordinator();
    std::lock_guard lock(contextsMutex_);
    auto& context = otherContexts_[std::this_thread::get_id()];
    if (!context) context = makeContext(coordinator);
    return context;
}

std::optional<store::StoreError> PNManagedObjectContextManager::saveCoreData() {
    auto context = managedObjectContext();
    std::optional<store::StoreError> failure;
    if (context && context->hasChanges()) {
        store::StoreError error;
        if (!saveEx(*context, &error)) {
            base::appLogf("saveCoreData error %d, %s", int(error.code), error.message.c_str());
            failure = error;
        }
    }
    bool inBracket;
    {
        std::lock_guard lock(dealMutex_);
        inBracket = dealDepth_.count(std::this_thread::get_id()) != 0;
    }
    if (!inBracket) discardManagedObjectContextForOtherThread();
    return failure;
}

void PNManagedObjectContextManager::beginDealCoreData() {
    if (base::RunLoop::isMainThread()) return;
    std::lock_guard lock(dealMutex_);
    ++dealDepth_[std::this_thread::get_id()];
}

void PNManagedObjectContextManager::endDealCoreData() {
    if (base::RunLoop::isMainThread()) return;
    {
        std::lock_guard lock(dealMutex_);
        auto found = dealDepth_.find(std::this_thread::get_id());
        if (found == dealDepth_.end()) return;
        // An inner bracket saves but keeps the thread's context for the outer one.
        if (--found->second == 0) dealDepth_.erase(found);
    }
    saveCoreData();
}

void PNManagedObjectContextManager::discardManagedObjectContextForOtherThread() {
    if (base::RunLoop::isMainThread()) return;
    std::optional<base::NotificationCenter::Token> token;
    {
        std::lock_guard lock(contextsMutex_);
        auto found = otherContexts_.find(std::this_thread::get_id());
        if (found == otherContexts_.end()) return;
        if (auto observer = observers_.find(found->second); observer != observers_.end()) {
            token = observer->second;
            observers_.erase(observer);
        }
        otherContexts_.erase(found);
    }
    if (token) base::NotificationCenter::defaultCenter().removeObserver(*token);
}

void PNManagedObjectContextManager::contextDidSave(const base::Notification& notice, uint64_t generation) {
    if (generation != generation_.load()) return;
    if (!base::RunLoop::isMainThread()) {
        base::DispatchQueue::main()->async([this, notice, generation] { contextDidSave(notice, generation); });
        return;
    }
    std::shared_ptr<store::ManagedObjectContext> main;
    {
        std::lock_guard lock(contextsMutex_);
        main = mainContext_;
    }
    if (!main || notice.object.get() == main.get()) return;
    // Records the main thread holds unread are read before the merge, so screens bound to the
    // main context see the new values.
    auto updated = store::objectIDsInNotification(notice, store::kUpdatedObjectsKey);
    for (auto it = updated.rbegin(); it != updated.rend(); ++it)
        if (auto object = main->objectWithID(*it)) object->willAccessValueForKey("");
    main->mergeChangesFromContextDidSaveNotification(notice);
}

void PNManagedObjectContextManager::resetManagedObjectContexts() {
    std::vector<base::NotificationCenter::Token> tokens;
    {
        std::lock_guard lock(contextsMutex_);
        ++generation_;
        for (const auto& [context, token] : observers_) tokens.push_back(token);
        observers_.clear();
        mainContext_.reset();
        otherContexts_.clear();
    }
    for (auto token : tokens) base::NotificationCenter::defaultCenter().removeObserver(token);
    {
        std::lock_guard lock(coordinatorMutex_);
        coordinator_.reset();
        pathOverride_.reset();
    }
    std::lock_guard lock(dealMutex_);
    dealDepth_.clear();
}

}  // namespace messenger
