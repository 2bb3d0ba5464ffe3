// The object type of base::Json: a map that keeps its entries in the order they were added
// (replies and files are read and written in that order) and finds a key in constant time
// once it holds more than a few dozen, so reading, filling or looking through an object of n
// keys costs O(n) whoever sent it, where a plain search made it O(n²).
//
// It offers what nlohmann::basic_json needs of an object type and behaves as
// nlohmann::ordered_map did: adding a key that is already there keeps the first entry in its
// place (so a parsed document's repeated key keeps its first position and its last value),
// erasing moves the later entries forward, and two maps compare by their entries in order.
// Entries change only through these members, so the index always matches them. One writer at
// a time; reads never touch the index, so any number of threads may read a map nobody writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/KeyedHash.h"

namespace base {

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class JsonObjectMap : private std::vector<std::pair<const Key, T>, Allocator> {
public:
    using Container = std::vector<std::pair<const Key, T>, Allocator>;
    using key_type = Key;
    using mapped_type = T;
    using key_compare = std::equal_to<>;
    using typename Container::allocator_type;
    using typename Container::const_iterator;
    using typename Container::const_pointer;
    using typename Container::const_reference;
    using typename Container::const_reverse_iterator;
    using typename Container::difference_type;
    using typename Container::iterator;
    using typename Container::pointer;
    using typename Container::reference;
    using typename Container::reverse_iterator;
    using typename Container::size_type;
    using typename Container::value_type;

    using Container::back;
    using Container::begin;
    using Container::capacity;
    using Container::cbegin;
    using Container::cend;
    using Container::crbegin;
    using Container::crend;
    using Container::empty;
    using Container::end;
    using Container::front;
    using Container::get_allocator;
    using Container::max_size;
    using Container::rbegin;
    using Container::rend;
    using Container::reserve;
    using Container::shrink_to_fit;
    using Container::size;

    JsonObjectMap() noexcept(noexcept(Container())) : Container{} {}
    explicit JsonObjectMap(const Allocator& alloc) noexcept(noexcept(Container(alloc))) : Container{alloc} {}
    template <class It>
    JsonObjectMap(It first, It last, const Allocator& alloc = Allocator()) : Container{first, last, alloc} {
        reindex();
    }
    JsonObjectMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator())
        : Container{init, alloc} {
        reindex();
    }

    template <class K>
    std::pair<iterator, bool> emplace(K&& key, T&& value) {
        if (const size_type at = position(key); at != size())
            return {begin() + static_cast<difference_type>(at), false};
        append(std::forward<K>(key), std::move(value));
        indexLast();
        return {std::prev(end()), true};
    }

    template <class K>
    T& operator[](K&& key) {
        return emplace(std::forward<K>(key), T{}).first->second;
    }
    template <class K>
    const T& operator[](K&& key) const {
        return at(key);
    }

    template <class K>
    T& at(const K& key) {
        return const_cast<T&>(std::as_const(*this).at(key));
    }
    template <class K>
    const T& at(const K& key) const {
        const size_type at = position(key);
        if (at == size())
            throw std::out_of_range("key not found");
        return entries()[at].second;
    }

    template <class K>
    iterator find(const K& key) {
        return begin() + static_cast<difference_type>(position(key));
    }
    template <class K>
    const_iterator find(const K& key) const {
        return begin() + static_cast<difference_type>(position(key));
    }
    template <class K>
    size_type count(const K& key) const {
        return position(key) == size() ? 0 : 1;
    }

    std::pair<iterator, bool> insert(value_type&& entry) { return emplace(entry.first, std::move(entry.second)); }
    std::pair<iterator, bool> insert(const value_type& entry) {
        if (const size_type at = position(entry.first); at != size())
            return {begin() + static_cast<difference_type>(at), false};
        append(entry);
        indexLast();
        return {std::prev(end()), true};
    }
    template <class InputIt, class = std::enable_if_t<std::is_convertible_v<
                                 typename std::iterator_traits<InputIt>::iterator_category, std::input_iterator_tag>>>
    void insert(InputIt first, InputIt last) {
        for (; first != last; ++first)
            insert(*first);
    }

    template <class K, class = std::enable_if_t<!std::is_convertible_v<K, const_iterator>>>
    size_type erase(const K& key) {
        const size_type at = position(key);
        if (at == size())
            return 0;
        erase(begin() + static_cast<difference_type>(at));
        return 1;
    }
    iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
    iterator erase(iterator first, iterator last) {
        if (first == last)
            return first;
        const auto removed = static_cast<size_type>(std::distance(first, last));
        const auto from = static_cast<size_type>(std::distance(begin(), first));
        // Keys are const, so the later entries are rebuilt in place rather than assigned. Their
        // keys are copied first, the only step that can throw, so a failure leaves the map as
        // it was; rebuilding from the copies and the moved values cannot fail.
        std::vector<Key> keys;
        keys.reserve(size() - from - removed);
        for (auto it = last; it != end(); ++it)
            keys.push_back(it->first);
        const bool indexHolds = unindex(from, removed);
        auto it = first;
        for (size_type k = 0; k < keys.size(); ++k, ++it) {
            auto& source = *std::next(it, static_cast<difference_type>(removed));
            it->~value_type();
            new (&*it) value_type{std::move(keys[k]), std::move(source.second)};
        }
        Container::resize(size() - removed);
        if (!indexHolds || (!slots_.empty() && size() <= kIndexFrom))
            reindex();
        return begin() + static_cast<difference_type>(from);
    }

    void clear() noexcept {
        Container::clear();
        slots_.clear();
    }
    void swap(JsonObjectMap& other) noexcept {
        Container::swap(other);
        slots_.swap(other.slots_);
    }
    friend void swap(JsonObjectMap& a, JsonObjectMap& b) noexcept { a.swap(b); }

    friend bool operator==(const JsonObjectMap& a, const JsonObjectMap& b) { return a.entries() == b.entries(); }
    friend auto operator<=>(const JsonObjectMap& a, const JsonObjectMap& b) { return a.entries() <=> b.entries(); }

private:
    // Below this many entries a plain search is as quick as hashing and costs no memory.
    static constexpr size_type kIndexFrom = 32;
    static constexpr size_type kFree = static_cast<size_type>(-1);

    // Open addressing with linear probing: each slot holds an entry's position or kFree, at most
    // half of them used. Empty while the map is below kIndexFrom.
    std::vector<size_type> slots_;

    const Container& entries() const { return *this; }

    // A hash keyed with a secret of the process over the key's bytes: keys that share the
    // library's string hash (which anyone can make) land apart, and no set of keys can be
    // worked out beforehand to make every lookup probe the same run of slots.
    static std::size_t hashOf(std::string_view key) noexcept { return static_cast<std::size_t>(keyedHash(key)); }

    // The position of `key`, or size() when it is absent.
    template <class K>
    size_type position(const K& key) const {
        const Container& all = entries();
        if (slots_.empty()) {
            for (size_type at = 0; at < all.size(); ++at)
                if (all[at].first == key)
                    return at;
            return all.size();
        }
        const std::string_view wanted(key);
        const size_type mask = slots_.size() - 1;
        for (size_type slot = hashOf(wanted) & mask;; slot = (slot + 1) & mask) {
            const size_type at = slots_[slot];
            if (at == kFree)
                return all.size();
            if (std::string_view(all[at].first) == wanted)
                return at;
        }
    }

    // Records the entry at `at` unless an earlier entry has its key (a map built from a range
    // with repeats finds the first, as a plain search does). `table` has a free slot.
    void place(std::vector<size_type>& table, size_type at) const {
        const Container& all = entries();
        const std::string_view key(all[at].first);
        const size_type mask = table.size() - 1;
        for (size_type slot = hashOf(key) & mask;; slot = (slot + 1) & mask) {
            if (table[slot] == kFree) {
                table[slot] = at;
                return;
            }
            if (std::string_view(all[table[slot]].first) == key)
                return;
        }
    }

    // Builds the index afresh for the current entries (or drops it for a small map). Without
    // memory for it the map goes unindexed: a plain search is slower but still right.
    void reindex() noexcept {
        std::vector<size_type> table;
        if (size() > kIndexFrom) {
            size_type slotCount = 2 * kIndexFrom;
            while (slotCount < 2 * size())
                slotCount *= 2;
            try {
                table.assign(slotCount, kFree);
            } catch (const std::bad_alloc&) {
                table.clear();
            }
            if (!table.empty())
                for (size_type at = 0; at < size(); ++at)
                    place(table, at);
        }
        slots_.swap(table);
    }

    // Appends an entry made of `args`. The vector itself would copy every entry as it grows: a
    // pair with a const key has no move that cannot throw, and a copied value is a deep copy of
    // its whole subtree, so filling an object of objects copied each of them again at every
    // doubling. Here each value is moved and only its key is copied.
    template <class... Args>
    void append(Args&&... args) {
        if (size() < capacity()) {
            Container::emplace_back(std::forward<Args>(args)...);
            return;
        }
        // Made before the entries move, since `args` may refer to one of them.
        value_type entry(std::forward<Args>(args)...);
        grow();
        Container::push_back(std::move(entry));
    }

    // Doubles the room for entries, moving each value. Should a key's copy fail, the values
    // moved so far go back, and the map is as it was.
    void grow() {
        Container grown(get_allocator());
        grown.reserve(empty() ? 4 : 2 * size());
        Container& all = *this;
        try {
            for (auto& entry : all)
                grown.emplace_back(entry.first, std::move(entry.second));
        } catch (...) {
            for (size_type at = 0; at < grown.size(); ++at)
                all[at].second = std::move(grown[at].second);
            throw;
        }
        Container::swap(grown);
    }

    // Takes the `removed` entries from `from` out of the index and moves the positions of the
    // entries after them forward by as much, before the entries themselves move: erasing the
    // last entries costs only their own slots, and erasing earlier ones finds each later entry
    // once more, no more than moving it costs. False when a later entry has no slot (a key
    // repeated in a range the map was built from): the index must then be built afresh.
    bool unindex(size_type from, size_type removed) noexcept {
        if (slots_.empty())
            return true;
        const Container& all = entries();
        const size_type mask = slots_.size() - 1;
        for (size_type at = from; at < from + removed; ++at) {
            // A key repeated in a range the map was built from has no slot of its own.
            size_type slot = hashOf(std::string_view(all[at].first)) & mask;
            while (slots_[slot] != kFree && slots_[slot] != at)
                slot = (slot + 1) & mask;
            if (slots_[slot] == kFree)
                continue;
            // Backward-shift deletion: later entries of the run move into the gap when their
            // home slot does not lie between the gap and where they are.
            slots_[slot] = kFree;
            for (size_type next = (slot + 1) & mask; slots_[next] != kFree; next = (next + 1) & mask) {
                const size_type home = hashOf(std::string_view(all[slots_[next]].first)) & mask;
                const bool stays = slot <= next ? (slot < home && home <= next) : (slot < home || home <= next);
                if (!stays) {
                    slots_[slot] = slots_[next];
                    slots_[next] = kFree;
                    slot = next;
                }
            }
        }
        for (size_type at = from + removed; at < all.size(); ++at) {
            size_type slot = hashOf(std::string_view(all[at].first)) & mask;
            while (slots_[slot] != kFree && slots_[slot] != at)
                slot = (slot + 1) & mask;
            if (slots_[slot] == kFree)
                return false;
            slots_[slot] -= removed;
        }
        return true;
    }

    // Indexes the entry just appended.
    void indexLast() noexcept {
        if (slots_.empty() ? size() > kIndexFrom : 2 * size() > slots_.size())
            reindex();
        else if (!slots_.empty())
            place(slots_, size() - 1);
    }
};

}  // namespace base
