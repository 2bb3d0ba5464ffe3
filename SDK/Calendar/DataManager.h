// The owner of the shopping calendar's store: the object model "Calendar_darev" with its one
// entity "Plan", the SQLite file "Calendar.sqlite" in the app's Documents folder, and the main
// thread's context over it.
//
// Contract:
// - Main thread only, except sharedInstance, which any thread may call (two first callers get
//   the same owner). Model, coordinator and context are made on first use and kept.
// - A file that cannot be opened or migrated is moved aside (kept beside as
//   "Calendar.sqlite.unreadable") and a new one made; when even that fails, the context is
//   nullptr and fetches find nothing.
// - Plans of every account stay in the one file, told apart by `user_id`: readers fetch with
//   the logged-in shopper's id.
// - saveContext writes the context's changes; when the save fails it returns the error and
//   rolls the context back, so a failed change is never committed later by another save.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/ManagedObjectContext.h"
#include "store/Model.h"
#include "store/PersistentStoreCoordinator.h"
#include "store/Value.h"

inline constexpr char kCalendarModelName[] = "Calendar_darev";
inline constexpr char kCalendarStoreFileName[] = "Calendar.sqlite";
inline constexpr char kPlanEntityName[] = "Plan";

class DataManager {
public:
    static DataManager& sharedInstance();

    std::shared_ptr<store::ManagedObjectContext> managedObjectContext();
    std::shared_ptr<const store::ManagedObjectModel> managedObjectModel();
    std::shared_ptr<store::PersistentStoreCoordinator> persistentStoreCoordinator();
    static std::string applicationDocumentsDirectory();

    // Plans matching `format` ("user_id = %@", "source_id = %@", "user_id = %@ AND event_id =
    // %@", ...) with its arguments bound, oldest start first; empty without a store.
    std::vector<std::shared_ptr<store::ManagedObject>> fetchPlans(const std::string& format,
                                                                  std::vector<store::Value> arguments);
    // A new record of "Plan" in the context; nullptr without a store.
    std::shared_ptr<store::ManagedObject> insertPlan();
    // The save error, or nullopt when saved or when there was nothing to save.
    std::optional<store::StoreError> saveContext();

    DataManager(const DataManager&) = delete;
    DataManager& operator=(const DataManager&) = delete;

private:
    friend void resetDataManagerForTesting();
    DataManager() = default;

    std::shared_ptr<const store::ManagedObjectModel> model_;
    std::shared_ptr<store::PersistentStoreCoordinator> coordinator_;
    bool coordinatorTried_ = false;
    std::shared_ptr<store::ManagedObjectContext> context_;
};
