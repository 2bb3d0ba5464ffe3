// Guarded store operations and fetch helpers of the messenger kit.
//
// Contract (calling thread, on the context that thread owns):
// - A guard runs one store operation and, when the store throws its exception
//   (base::Exception), logs it, calls Utils::CoreDataDebugError and answers a neutral result:
//   nullptr, false, nullopt or store::kNotFound. An error out-value is passed through and
//   never set by the guard. Other exceptions pass.
// - fetchRequestWithEntityName builds a request for the entity (also one the model lacks);
//   an empty name gives nullopt. A sort descriptor that is not given leaves an empty sort;
//   an offset, batch size or limit of 0 leaves the request's default.
// - getObjectsWithEntityName / getCountWithEntityName run such a request through the guards;
//   without a request they answer nullopt / store::kNotFound.
// - fetchedResultsControllerWithFetcheRequet deletes the named cache first (on every call),
//   makes the controller and performs its first fetch; nullptr when any step fails.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/FetchRequest.h"
#include "store/FetchedResultsController.h"
#include "store/ManagedObject.h"
#include "store/ManagedObjectContext.h"
#include "store/Model.h"

namespace messenger {

// --- guards ----------------------------------------------------------------------------------
const store::EntityDescription* entityForNameEx(const std::string& name, store::ManagedObjectContext& context);
std::shared_ptr<store::ManagedObject> insertNewObjectForEntityForNameEx(const std::string& name,
                                                                        store::ManagedObjectContext& context);
std::shared_ptr<store::FetchedResultsController> initWithFetchRequestEx(
    const store::FetchRequest& request, const std::shared_ptr<store::ManagedObjectContext>& context,
    const std::string& sectionNameKeyPath, const std::string& cacheName);
bool performFetchEx(store::FetchedResultsController& controller, store::StoreError* error = nullptr);
std::optional<std::vector<std::shared_ptr<store::ManagedObject>>> executeFetchRequestEx(
    store::ManagedObjectContext& context, const store::FetchRequest& request, store::StoreError* error = nullptr);
size_t countForFetchRequestEx(store::ManagedObjectContext& context, const store::FetchRequest& request,
                              store::StoreError* error = nullptr);
void insertObjectEx(store::ManagedObjectContext& context, const std::shared_ptr<store::ManagedObject>& object);
void deleteObjectEx(store::ManagedObjectContext& context, const std::shared_ptr<store::ManagedObject>& object);
bool saveEx(store::ManagedObjectContext& context, store::StoreError* error = nullptr);

// --- fetch helpers ---------------------------------------------------------------------------
std::optional<store::FetchRequest> fetchRequestWithEntityName(
    store::ManagedObjectContext& context, const std::string& entityName,
    std::shared_ptr<const store::Predicate> predicate, std::optional<std::vector<store::SortDescriptor>> sortDescriptors,
    size_t fetchOffset = 0, size_t fetchBatchSize = 0, size_t fetchLimit = 0);
// One sort descriptor (none: an empty sort).
std::optional<store::FetchRequest> fetchRequestWithEntityName(
    store::ManagedObjectContext& context, const std::string& entityName,
    std::shared_ptr<const store::Predicate> predicate = nullptr,
    std::optional<store::SortDescriptor> sortDescriptor = std::nullopt, size_t fetchOffset = 0,
    size_t fetchBatchSize = 0, size_t fetchLimit = 0);

size_t getCountWithEntityName(store::ManagedObjectContext& context, const std::string& entityName,
                              std::shared_ptr<const store::Predicate> predicate = nullptr,
                              std::optional<store::SortDescriptor> sortDescriptor = std::nullopt,
                              size_t fetchOffset = 0, size_t fetchBatchSize = 0, size_t fetchLimit = 0);
std::optional<std::vector<std::shared_ptr<store::ManagedObject>>> getObjectsWithEntityName(
    store::ManagedObjectContext& context, const std::string& entityName,
    std::shared_ptr<const store::Predicate> predicate = nullptr,
    std::optional<store::SortDescriptor> sortDescriptor = std::nullopt, size_t fetchOffset = 0,
    size_t fetchBatchSize = 0, size_t fetchLimit = 0);

std::shared_ptr<store::FetchedResultsController> fetchedResultsControllerWithFetcheRequet(
    const std::shared_ptr<store::ManagedObjectContext>& context, const std::optional<store::FetchRequest>& request,
    const std::string& sectionNameKeyPath = "", const std::string& cacheName = "");

}  // namespace messenger
