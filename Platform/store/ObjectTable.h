// The table of the objects a context gave out, by id, each held weakly.
//
// Contract: used by one context on its thread. The entries lie together in one array and an
// index of open slots finds them by id: inserting an object allocates nothing once the
// arrays have room, and growing them moves entries without visiting scattered nodes. The
// order of the entries is not kept: erasing one moves the last into its place.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "store/ManagedObject.h"

namespace store {

class ObjectTable {
public:
    struct Entry {
        ManagedObjectID id;
        size_t hash = 0;
        std::weak_ptr<ManagedObject> object;
    };

    // The object of the id while someone holds it, else null.
    std::shared_ptr<ManagedObject> find(const ManagedObjectID& id) const;
    // Sets the id's object, adding the entry when there is none.
    void put(const ManagedObjectID& id, const std::shared_ptr<ManagedObject>& object);
    void erase(const ManagedObjectID& id);
    // Drops the entries whose object has gone.
    void eraseExpired();
    void clear();
    size_t size() const { return entries_.size(); }

    // The entries, in no particular order; not to be changed while walked.
    const std::vector<Entry>& entries() const { return entries_; }

private:
    static constexpr uint32_t kEmpty = 0;  // a slot holds an entry's index + 1
    // The slot that holds the id's entry, or the empty slot where it would go.
    size_t slotOf(const ManagedObjectID& id, size_t hash) const;
    void rebuild(size_t capacity);

    std::vector<Entry> entries_;
    std::vector<uint32_t> slots_;  // a power of two long, at most half full
};

}  // namespace store
