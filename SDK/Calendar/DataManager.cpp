#include "SDK/Calendar/DataManager.h"

#include <mutex>

#include "SDK/TestingReset.h"
#include "base/AppLog.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "store/FetchRequest.h"
#include "store/Predicate.h"

namespace {

std::mutex gSharedLock;
DataManager* gShared = nullptr;

base::Json migrationOptions() {
    return base::Json{{store::kMigratePersistentStoresAutomaticallyOption, true},
                      {store::kInferMappingModelAutomaticallyOption, true}};
}

}  // namespace

DataManager& DataManager::sharedInstance() {
    std::lock_guard lock(gSharedLock);
    if (!gShared) gShared = new DataManager();
    return *gShared;
}

void resetDataManagerForTesting() {
    std::lock_guard lock(gSharedLock);
    delete gShared;
    gShared = nullptr;
}

std::string DataManager::applicationDocumentsDirectory() { return base::Sandbox::documents(); }

std::shared_ptr<const store::ManagedObjectModel> DataManager::managedObjectModel() {
    if (model_) return model_;
    // One model for the process: records keep pointers into it, so it outlives any owner.
    static const std::shared_ptr<const store::ManagedObjectModel> shared = [] {
    auto model = std::make_shared<store::ManagedObjectModel>(1);
    using store::AttributeType;
    model->entity(kPlanEntityName)
        .attribute("id", AttributeType::String)
        .attribute("user_id", AttributeType::String)
        .attribute("source_id", AttributeType::String)
        .attribute("event_id", AttributeType::String)
        .attribute("type", AttributeType::String)
        .attribute("is_all_day", AttributeType::Boolean)
        .attribute("start_time", AttributeType::Date)
        .attribute("end_time", AttributeType::Date)
        .attribute("remind_time", AttributeType::Integer64)
        .attribute("repeat_unit", AttributeType::String)
        .attribute("repeat_interval", AttributeType::Integer32)
        .attribute("title", AttributeType::String)
        .attribute("des", AttributeType::String)
        .attribute("url", AttributeType::String)
        .attribute("modified_time", AttributeType::Date)
        .attribute("address_name", AttributeType::String)
        // Contact data as JSON text.
        .attribute("contacts", AttributeType::Binary);
    return std::shared_ptr<const store::ManagedObjectModel>(std::move(model));
    }();
    model_ = shared;
    return model_;
}

std::shared_ptr<store::PersistentStoreCoordinator> DataManager::persistentStoreCoordinator() {
    if (coordinatorTried_) return coordinator_;
    coordinatorTried_ = true;
    auto coordinator = store::PersistentStoreCoordinator::create(managedObjectModel());
    if (!coordinator) return nullptr;
    base::createDirectories(applicationDocumentsDirectory());
    const std::string path = base::appendPath(applicationDocumentsDirectory(), kCalendarStoreFileName);
    store::StoreError error;
    if (!coordinator->addPersistentStore(store::kSQLiteStoreType, path, migrationOptions(), &error)) {
        base::appLogf("calendar store %s not opened (%s): moved aside, starting anew", path.c_str(),
                      error.message.c_str());
        const std::string aside = path + ".unreadable";
        base::removeItem(aside);
        base::moveItem(path, aside);
        coordinator = store::PersistentStoreCoordinator::create(managedObjectModel());
        if (!coordinator || !coordinator->addPersistentStore(store::kSQLiteStoreType, path, migrationOptions(), &error)) {
            base::appLogf("calendar store %s cannot be made (%s)", path.c_str(), error.message.c_str());
            return nullptr;
        }
    }
    coordinator_ = std::move(coordinator);
    return coordinator_;
}

std::shared_ptr<store::ManagedObjectContext> DataManager::managedObjectContext() {
    if (context_) return context_;
    auto coordinator = persistentStoreCoordinator();
    if (!coordinator) return nullptr;
    context_ = store::ManagedObjectContext::create(coordinator);
    return context_;
}

std::vector<std::shared_ptr<store::ManagedObject>> DataManager::fetchPlans(const std::string& format,
                                                                           std::vector<store::Value> arguments) {
    auto context = managedObjectContext();
    if (!context) return {};
    auto request = store::FetchRequest::fetchRequestWithEntityName(kPlanEntityName);
    request.predicate = store::Predicate::predicateWithFormat(format, std::move(arguments));
    request.sortDescriptors = {{"start_time", true}};
    store::StoreError error;
    auto found = context->executeFetchRequest(request, &error);
    if (!found) {
        base::appLogf("calendar fetch failed: %s", error.message.c_str());
        return {};
    }
    return std::move(*found);
}

std::shared_ptr<store::ManagedObject> DataManager::insertPlan() {
    auto context = managedObjectContext();
    return context ? context->insertNewObjectForEntityForName(kPlanEntityName) : nullptr;
}

std::optional<store::StoreError> DataManager::saveContext() {
    auto context = managedObjectContext();
    if (!context || !context->hasChanges()) return std::nullopt;
    store::StoreError error;
    if (context->save(&error)) return std::nullopt;
    // A failed change must not ride along with the next screen's save.
    context->rollback();
    if (!error) error.code = store::kStoreErrorSQLite;
    return error;
}
