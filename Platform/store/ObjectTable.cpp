#include "store/ObjectTable.h"

#include <algorithm>

namespace store {

size_t ObjectTable::slotOf(const ManagedObjectID& id, size_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint32_t held = slots_[slot];
        if (held == kEmpty)
            return slot;
        const Entry& entry = entries_[held - 1];
        if (entry.hash == hash && entry.id == id)
            return slot;
    }
}

std::shared_ptr<ManagedObject> ObjectTable::find(const ManagedObjectID& id) const {
    if (entries_.empty())
        return nullptr;
    const uint32_t held = slots_[slotOf(id, ManagedObjectIDHash()(id))];
    return held == kEmpty ? nullptr : entries_[held - 1].object.lock();
}

void ObjectTable::put(const ManagedObjectID& id, const std::shared_ptr<ManagedObject>& object) {
    if ((entries_.size() + 1) * 2 > slots_.size())
        rebuild(std::max<size_t>(16, slots_.size() * 2));
    const size_t hash = ManagedObjectIDHash()(id);
    const size_t slot = slotOf(id, hash);
    if (slots_[slot] != kEmpty) {
        entries_[slots_[slot] - 1].object = object;
        return;
    }
    entries_.push_back({id, hash, object});
    slots_[slot] = static_cast<uint32_t>(entries_.size());
}

void ObjectTable::erase(const ManagedObjectID& id) {
    if (entries_.empty())
        return;
    const size_t mask = slots_.size() - 1;
    size_t hole = slotOf(id, ManagedObjectIDHash()(id));
    const uint32_t held = slots_[hole];
    if (held == kEmpty)
        return;
    // Closes the hole: a later entry of the same run moves back when the hole lies between
    // its home slot and where it is, so that every entry stays reachable from its home.
    for (size_t next = (hole + 1) & mask; slots_[next] != kEmpty; next = (next + 1) & mask) {
        const size_t home = entries_[slots_[next] - 1].hash & mask;
        const bool stays = hole <= next ? (hole < home && home <= next) : (hole < home || home <= next);
        if (!stays) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = kEmpty;
    // The last entry fills the erased one's place in the array.
    const size_t index = held - 1;
    const size_t last = entries_.size() - 1;
    if (index != last) {
        size_t slot = entries_[last].hash & mask;
        while (slots_[slot] != last + 1)
            slot = (slot + 1) & mask;
        slots_[slot] = static_cast<uint32_t>(index + 1);
        entries_[index] = std::move(entries_[last]);
    }
    entries_.pop_back();
}

void ObjectTable::eraseExpired() {
    std::erase_if(entries_, [](const Entry& entry) { return entry.object.expired(); });
    rebuild(slots_.size());
}

void ObjectTable::clear() {
    entries_.clear();
    slots_.clear();
}

void ObjectTable::rebuild(size_t capacity) {
    slots_.assign(capacity, kEmpty);
    if (capacity == 0)
        return;
    const size_t mask = capacity - 1;
    for (size_t index = 0; index < entries_.size(); ++index) {
        size_t slot = entries_[index].hash & mask;
        while (slots_[slot] != kEmpty)
            slot = (slot + 1) & mask;
        slots_[slot] = static_cast<uint32_t>(index + 1);
    }
}

}  // namespace store
