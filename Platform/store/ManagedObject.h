// A record of the store as one context sees it, and the id that names it in every context.
//
// Contract:
// - An object belongs to the context that made or fetched it and is used on that context's
//   thread only. Objects never cross threads; their ids do (objectWithID answers a context's
//   own object for an id).
// - An object may be a fault: its values are read from the store when first touched. Touching
//   a fault whose record is no longer in the store (another context deleted it) throws
//   base::Exception named kObjectInaccessibleException.
// - Setting a value or a relationship marks the object updated in its context; relationships
//   keep their inverse in step (setting a message's session adds the message to the session's
//   messages, and takes it out of the former session's).
// - Reading a key the entity does not have throws base::Exception named
//   kUnknownKeyException: a key is the caller's code. Setting an attribute converts numbers
//   to its kind (a boolean into an integer attribute, ...); a value of another kind (a text
//   into a number) throws kInvalidValueException, as does relating objects of two contexts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "store/Model.h"
#include "store/Value.h"

namespace store {

inline constexpr char kObjectInaccessibleException[] = "ObjectInaccessibleException";
inline constexpr char kUnknownKeyException[] = "UnknownKeyException";
inline constexpr char kInvalidValueException[] = "InvalidValueException";

class ManagedObjectContext;

struct ManagedObjectID {
    std::string entityName;
    int64_t pk = 0;

    bool isValid() const { return pk > 0; }
    friend bool operator==(const ManagedObjectID&, const ManagedObjectID&) = default;
    friend auto operator<=>(const ManagedObjectID&, const ManagedObjectID&) = default;
};

struct ManagedObjectIDHash {
    size_t operator()(const ManagedObjectID& id) const {
        return std::hash<std::string>()(id.entityName) ^ (std::hash<int64_t>()(id.pk) << 1);
    }
};

class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
public:
    const ManagedObjectID& objectID() const { return id_; }
    const EntityDescription& entity() const { return *entity_; }
    // The context the object belongs to; empty once that context has gone, and for an object
    // made in no context (newObjectForEntityForName) until it is inserted.
    std::shared_ptr<ManagedObjectContext> managedObjectContext() const { return context_.lock(); }

    // Attributes (and to-one relationships compared as ids through valueForKeyPath).
    Value valueForKey(const std::string& key);
    void setValueForKey(const std::string& key, Value value);
    // A value through to-one relationships, or "rel.@count" of a to-many one; null when a
    // relationship on the way is empty.
    Value valueForKeyPath(const std::string& keyPath);

    std::string stringForKey(const std::string& key) { return valueForKey(key).toString(); }
    int64_t integerForKey(const std::string& key) { return valueForKey(key).toInt64(); }
    double doubleForKey(const std::string& key) { return valueForKey(key).toDouble(); }
    bool boolForKey(const std::string& key) { return valueForKey(key).toBool(); }

    // To-one relationships.
    std::shared_ptr<ManagedObject> objectForKey(const std::string& key);
    void setObjectForKey(const std::string& key, const std::shared_ptr<ManagedObject>& object);
    // To-many relationships: the members in id order.
    std::vector<std::shared_ptr<ManagedObject>> objectsForKey(const std::string& key);
    size_t countForKey(const std::string& key);
    void addObjectForKey(const std::string& key, const std::shared_ptr<ManagedObject>& object);
    void removeObjectForKey(const std::string& key, const std::shared_ptr<ManagedObject>& object);

    // Fires the fault (reads the values) when the object is one; the key is not used.
    void willAccessValueForKey(const std::string& key = "");

    bool isFault() const { return fault_; }
    bool isInserted() const { return inserted_; }
    bool isUpdated() const { return !inserted_ && !deleted_ && !changed_.empty(); }
    bool isDeleted() const { return deleted_; }
    bool hasChanges() const { return inserted_ || deleted_ || !changed_.empty(); }

    ManagedObject(std::shared_ptr<ManagedObjectContext> context, const EntityDescription* entity,
                  ManagedObjectID id);

private:
    friend class ManagedObjectContext;

    std::shared_ptr<ManagedObjectContext> requireContext() const;
    void fire();
    int attributeIndexOrThrow(const std::string& key) const;
    int relationshipIndexOrThrow(const std::string& key, bool toMany) const;
    // Relationship changes without the inverse's side (the context keeps inverses).
    void setToOneRaw(int r, std::optional<int64_t> pk);
    void markChanged(int key);
    std::set<int64_t>& members(int r);
    // The members of relationship r kept as pairs when they have been read, else null.
    std::set<int64_t>* loadedMembers(int r) {
        return static_cast<size_t>(r) < pairMembers_.size() && pairMembers_[r] ? &*pairMembers_[r] : nullptr;
    }
    // Forgets the members read for relationship r: they are asked again when next needed.
    void forgetMembers(int r) {
        if (static_cast<size_t>(r) < pairMembers_.size())
            pairMembers_[r].reset();
    }

    std::weak_ptr<ManagedObjectContext> context_;
    const EntityDescription* entity_;
    ManagedObjectID id_;
    bool fault_ = true;
    bool inserted_ = false;
    bool deleted_ = false;      // deleted in this context (saved or not)
    std::vector<Value> attributes_;
    std::vector<std::optional<int64_t>> toOne_;
    // Members of to-many relationships kept as pairs, once read; the others are asked of the
    // store and of the context each time. Sized when the first is read: most records never
    // read one, and a record is made without it.
    std::vector<std::optional<std::set<int64_t>>> pairMembers_;
    std::set<int> changed_;  // attribute index, or attributes().size() + relationship index
    // Where the context lists the object among its changes; kNotListed when it does not.
    static constexpr size_t kNotListed = static_cast<size_t>(-1);
    size_t changeSlot_ = kNotListed;
};

}  // namespace store
