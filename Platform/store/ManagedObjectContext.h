// A context: one working copy of the store's records, for one thread (or one serial queue
// bound to a thread).
//
// Contract:
// - Shared-owned (create()); it holds its coordinator strongly, so a context, and what it
//   fetched, stays usable after its owner dropped the coordinator (a reset of the stack).
// - Used on one thread only. Records fetched or inserted belong to it; their ids may be
//   handed to another context, which answers its own object for them (objectWithID).
// - insert, delete and value changes stay in the context until save(). A fetch sees them: it
//   answers the store's matching records as this context has changed them, with its own new
//   records that match, without those it deleted.
// - save() writes every change in one transaction. On success it posts
//   kManagedObjectContextDidSaveNotification from this context (sender: the context) on the
//   saving thread, its user info holding the ids of the inserted, updated and deleted records
//   (objectIDsInNotification reads them). A failed save returns false with the error and
//   keeps every change, so it may be saved again.
// - mergeChangesFromContextDidSaveNotification brings another context's save in: records this
//   context holds take the saved values, except (merge policy MergeByPropertyObjectTrump) the
//   properties this context changed and has not saved, which keep its values; records deleted
//   there are gone here.
// - After a save and after a merge the context posts kObjectsDidChangeNotification (sender:
//   the context; the same user info), which its fetched-results controllers follow.
// - A context with no coordinator, or whose coordinator has no store, fails every fetch and
//   save with kStoreErrorNoStore.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/NotificationCenter.h"
#include "store/FetchRequest.h"
#include "store/ManagedObject.h"
#include "store/ObjectTable.h"
#include "store/PersistentStoreCoordinator.h"

namespace store {

inline constexpr char kManagedObjectContextDidSaveNotification[] =
    "ManagedObjectContextDidSaveNotification";
inline constexpr char kObjectsDidChangeNotification[] = "ManagedObjectContextObjectsDidChange";
inline constexpr char kInsertedObjectsKey[] = "inserted";
inline constexpr char kUpdatedObjectsKey[] = "updated";
inline constexpr char kDeletedObjectsKey[] = "deleted";
// What count answers when it could not count.
inline constexpr size_t kNotFound = 0x7fffffff;

enum class MergePolicy {
    // Merged values replace every property, unsaved changes included.
    MergeByPropertyStoreTrump,
    // Unsaved changes of this context win, property by property.
    MergeByPropertyObjectTrump,
};

// The ids of one kind of change (kInsertedObjectsKey, ...) in a did-save or did-change
// notification, in the order they were saved.
std::vector<ManagedObjectID> objectIDsInNotification(const base::Notification& notification,
                                                     const char* key);

class ManagedObjectContext : public std::enable_shared_from_this<ManagedObjectContext> {
public:
    static std::shared_ptr<ManagedObjectContext> create(
        std::shared_ptr<PersistentStoreCoordinator> coordinator = nullptr);
    ~ManagedObjectContext();

    void setPersistentStoreCoordinator(std::shared_ptr<PersistentStoreCoordinator> coordinator);
    const std::shared_ptr<PersistentStoreCoordinator>& persistentStoreCoordinator() const {
        return coordinator_;
    }
    MergePolicy mergePolicy = MergePolicy::MergeByPropertyStoreTrump;

    // A new record of the entity, inserted. Throws base::Exception named kUnknownKeyException
    // for an entity the model does not have, and kObjectInaccessibleException with no store.
    std::shared_ptr<ManagedObject> insertNewObjectForEntityForName(const std::string& name);
    // A new record of the entity in no context: its attributes can be set, its relationships
    // wait for insertObject, and nothing saves it until then. Throws kUnknownKeyException for
    // an entity the model (or a missing model) does not have.
    std::shared_ptr<ManagedObject> newObjectForEntityForName(const std::string& name) const;
    // Inserts an object made in no context, with the values set so far; an object of this
    // context is left as it is. Throws kInvalidValueException for an object of another
    // context or model, kObjectInaccessibleException with no store.
    void insertObject(const std::shared_ptr<ManagedObject>& object);
    void deleteObject(const std::shared_ptr<ManagedObject>& object);

    std::optional<std::vector<std::shared_ptr<ManagedObject>>> executeFetchRequest(
        const FetchRequest& request, StoreError* error = nullptr);
    // kNotFound when the count failed.
    size_t countForFetchRequest(const FetchRequest& request, StoreError* error = nullptr);

    // This context's object for an id: the one it holds, or a fault read when first touched.
    // nullptr for an id of an entity the model does not have.
    std::shared_ptr<ManagedObject> objectWithID(const ManagedObjectID& id);

    bool hasChanges() const { return changedCount_ > 0; }
    bool save(StoreError* error = nullptr);
    // Forgets every unsaved change.
    void rollback();

    void mergeChangesFromContextDidSaveNotification(const base::Notification& notification);

    // Reads the object's record (used by the object's fault); false when it is not stored.
    bool loadObject(ManagedObject& object, StoreError* error = nullptr);
    // The current members of a to-many relationship, from the store and this context's changes.
    std::vector<int64_t> membersOf(ManagedObject& object, int relationship);
    const ManagedObjectModel& model() const { return *coordinator_->managedObjectModel(); }

private:
    friend class ManagedObject;
    ManagedObjectContext() = default;

    std::shared_ptr<ManagedObject> registered(const ManagedObjectID& id) const;
    std::shared_ptr<ManagedObject> materialize(const EntityDescription& entity, StoredRow&& row);
    // Adds the object to the changes to save (once), or takes it out of them.
    void noteChanged(const std::shared_ptr<ManagedObject>& object);
    void forgetChanges(ManagedObject& object);
    // Empties the list of changes; the objects in it are no longer listed.
    void clearChanges();
    void setInverse(ManagedObject& object, int relationship, std::optional<int64_t> oldTarget,
                    std::optional<int64_t> newTarget);
    // The attribute index each comparison of a fetch's predicate reads (-1: a path or a count),
    // found at its first record.
    using AttributeColumns = std::vector<std::pair<const PredicateExpression*, int>>;
    // Whether a record of the fetched entity, changed in memory, matches the fetch's predicate.
    bool matches(ManagedObject& object, const FetchRequest& request, AttributeColumns& columns);
    // Posts `userInfo` from this context under each name, in order.
    void post(std::initializer_list<const char*> names, base::Json userInfo);

    std::shared_ptr<PersistentStoreCoordinator> coordinator_;
    // Every object this context gave out, while someone holds it.
    ObjectTable objects_;
    // The changed objects, held here until saved, in the order they first changed. An object
    // taken out of the changes leaves an empty slot (its object knows its slot), so taking
    // one out costs no search; the slots are closed up once they outnumber the changes.
    std::vector<std::shared_ptr<ManagedObject>> changeList_;
    size_t changedCount_ = 0;
    size_t sinceSweep_ = 0;
};

}  // namespace store
