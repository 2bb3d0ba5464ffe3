// A road's bounded record of what it received lately, for tests to read back: the newest
// entries, at most kMaxEntries of them and about kMaxBytes of their weight (what the road
// reckons an entry holds: its body, its parsed copy, its files), the oldest dropped first.
// The newest entry always stays, so a request is readable right after it was answered; with
// bodies capped by the server (SandboxServer.h) the record never grows past one big request
// beyond its budget, however many come.
//
// Threads: none of its own; the road keeps it under its lock.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

template <class T>
class RecentList final {
public:
    static constexpr size_t kMaxEntries = 256;
    static constexpr size_t kMaxBytes = size_t(16) << 20;

    void push(T entry, size_t weight) {
        entries_.emplace_back(std::move(entry), weight);
        bytes_ += weight;
        while (entries_.size() > 1 && (entries_.size() > kMaxEntries || bytes_ > kMaxBytes)) {
            bytes_ -= entries_.front().second;
            entries_.pop_front();
        }
    }
    void clear() {
        entries_.clear();
        bytes_ = 0;
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // The entries kept, oldest first.
    std::vector<T> all() const {
        std::vector<T> out;
        out.reserve(entries_.size());
        for (const auto& [entry, weight] : entries_)
            out.push_back(entry);
        return out;
    }
    template <class Visit>
    void forEach(Visit&& visit) const {
        for (const auto& [entry, weight] : entries_)
            visit(entry);
    }

private:
    std::deque<std::pair<T, size_t>> entries_;
    size_t bytes_ = 0;
};

// The bytes of a request's headers, as a weight.
inline size_t headersWeight(const std::vector<std::pair<std::string, std::string>>& headers) {
    size_t weight = 0;
    for (const auto& [name, value] : headers)
        weight += name.size() + value.size();
    return weight;
}

}  // namespace sandbox
