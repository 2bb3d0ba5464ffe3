#include "SDK/Messenger/Kit/ObjectGraphHelpers.h"

#include <utility>

#include "SDK/Messenger/Kit/Utils.h"
#include "base/AppLog.h"
#include "base/Exception.h"
#include "store/PersistentStoreCoordinator.h"

namespace messenger {

namespace {

// Runs `operation`; a store exception is logged with `format`, reported to the store error
// hook and answered with `fallback`.
template <class Operation, class Result>
Result guarded(const char* format, Operation&& operation, Result fallback) {
    try {
        return operation();
    } catch (const base::Exception& exception) {
        base::appLogf(format, (exception.name() + ": " + exception.reason()).c_str());
        Utils::CoreDataDebugError();
        return fallback;
    }
}

}  // namespace

const store::EntityDescription* entityForNameEx(const std::string& name, store::ManagedObjectContext& context) {
    return guarded(
        "NSEntityDescription entityForName exception:%s",
        [&]() -> const store::EntityDescription* {
            const auto& coordinator = context.persistentStoreCoordinator();
            if (!coordinator || !coordinator->managedObjectModel()) return nullptr;
            return coordinator->managedObjectModel()->entityForName(name);
        },
        static_cast<const store::EntityDescription*>(nullptr));
}

std::shared_ptr<store::ManagedObject> insertNewObjectForEntityForNameEx(const std::string& name,
                                                                        store::ManagedObjectContext& context) {
    return guarded("NSEntityDescription insertNewObjectForEntityForName exception:%s",
                   [&] { return context.insertNewObjectForEntityForName(name); },
                   std::shared_ptr<store::ManagedObject>());
}

std::shared_ptr<store::FetchedResultsController> initWithFetchRequestEx(
    const store::FetchRequest& request, const std::shared_ptr<store::ManagedObjectContext>& context,
    const std::string& sectionNameKeyPath, const std::string& cacheName) {
    return guarded("NSFetchedResultsController initWithFetchRequest exception:%s",
                   [&] { return store::FetchedResultsController::create(request, context, sectionNameKeyPath, cacheName); },
                   std::shared_ptr<store::FetchedResultsController>());
}

bool performFetchEx(store::FetchedResultsController& controller, store::StoreError* error) {
    return guarded("NSFetchedResultsController performFetchEx exception:%s",
                   [&] { return controller.performFetch(error); }, false);
}

std::optional<std::vector<std::shared_ptr<store::ManagedObject>>> executeFetchRequestEx(
    store::ManagedObjectContext& context, const store::FetchRequest& request, store::StoreError* error) {
    return guarded("NSManagedObjectContext executeFetchRequest exception:%s",
                   [&] { return context.executeFetchRequest(request, error); },
                   std::optional<std::vector<std::shared_ptr<store::ManagedObject>>>());
}

size_t countForFetchRequestEx(store::ManagedObjectContext& context, const store::FetchRequest& request,
                              store::StoreError* error) {
    return guarded("NSManagedObjectContext countForFetchRequest exception:%s",
                   [&] { return context.countForFetchRequest(request, error); }, store::kNotFound);
}

void insertObjectEx(store::ManagedObjectContext& context, const std::shared_ptr<store::ManagedObject>& object) {
    guarded("NSManagedObjectContext insertObject exception:%s",
            [&] {
                context.insertObject(object);
                return true;
            },
            false);
}

void deleteObjectEx(store::ManagedObjectContext& context, const std::shared_ptr<store::ManagedObject>& object) {
    guarded("NSManagedObjectContext deleteObject exception:%s",
            [&] {
                context.deleteObject(object);
                return true;
            },
            false);
}

bool saveEx(store::ManagedObjectContext& context, store::StoreError* error) {
    return guarded("NSManagedObjectContext save exception:%s", [&] { return context.save(error); }, false);
}

std::optional<store::FetchRequest> fetchRequestWithEntityName(
    store::ManagedObjectContext& context, const std::string& entityName,
    std::shared_ptr<const store::Predicate> predicate, std::optional<std::vector<store::SortDescriptor>> sortDescriptors,
    size_t fetchOffset, size_t fetchBatchSize, size_t fetchLimit) {
    if (entityName.empty()) {
        base::appLog("fetchRequestWithEntityName entityName is nil");
        return std::nullopt;
    }
    // The request names the entity even when the model lacks it; running it then fails
    // through the guards.
    (void)entityForNameEx(entityName, context);
    auto request = store::FetchRequest::fetchRequestWithEntityName(entityName);
    if (predicate) request.predicate = std::move(predicate);
    if (sortDescriptors) request.sortDescriptors = std::move(*sortDescriptors);
    if (fetchOffset) request.fetchOffset = fetchOffset;
    if (fetchBatchSize) request.fetchBatchSize = fetchBatchSize;
    if (fetchLimit) request.fetchLimit = fetchLimit;
    return request;
}

std::optional<store::FetchRequest> fetchRequestWithEntityName(
    store::ManagedObjectContext& context, const std::string& entityName,
    std::shared_ptr<const store::Predicate> predicate, std::optional<store::SortDescriptor> sortDescriptor,
    size_t fetchOffset, size_t fetchBatchSize, size_t fetchLimit) {
    std::vector<store::SortDescriptor> sort;
    if (sortDescriptor) sort.push_back(std::move(*sortDescriptor));
    return fetchRequestWithEntityName(context, entityName, std::move(predicate),
                                      std::optional<std::vector<store::SortDescriptor>>(std::move(sort)),
                                      fetchOffset, fetchBatchSize, fetchLimit);
}

size_t getCountWithEntityName(store::ManagedObjectContext& context, const std::string& entityName,
                              std::shared_ptr<const store::Predicate> predicate,
                              std::optional<store::SortDescriptor> sortDescriptor, size_t fetchOffset,
                              size_t fetchBatchSize, size_t fetchLimit) {
    const auto request = fetchRequestWithEntityName(context, entityName, std::move(predicate),
                                                    std::move(sortDescriptor), fetchOffset, fetchBatchSize, fetchLimit);
    if (!request) return store::kNotFound;
    return countForFetchRequestEx(context, *request);
}

std::optional<std::vector<std::shared_ptr<store::ManagedObject>>> getObjectsWithEntityName(
    store::ManagedObjectContext& context, const std::string& entityName,
    std::shared_ptr<const store::Predicate> predicate, std::optional<store::SortDescriptor> sortDescriptor,
    size_t fetchOffset, size_t fetchBatchSize, size_t fetchLimit) {
    const auto request = fetchRequestWithEntityName(context, entityName, std::move(predicate),
                                                    std::move(sortDescriptor), fetchOffset, fetchBatchSize, fetchLimit);
    if (!request) return std::nullopt;
    return executeFetchRequestEx(context, *request);
}

std::shared_ptr<store::FetchedResultsController> fetchedResultsControllerWithFetcheRequet(
    const std::shared_ptr<store::ManagedObjectContext>& context, const std::optional<store::FetchRequest>& request,
    const std::string& sectionNameKeyPath, const std::string& cacheName) {
    if (!request) {
        base::appLog("fetchedResultsControllerWithFetcheRequet fetchRequest is nil");
        return nullptr;
    }
    if (!cacheName.empty()) store::FetchedResultsController::deleteCacheWithName(cacheName);
    auto controller = initWithFetchRequestEx(*request, context, sectionNameKeyPath, cacheName);
    if (!controller || !performFetchEx(*controller)) return nullptr;
    return controller;
}

}  // namespace messenger
