#include "base/NotificationCenter.h"

#include "base/TestingReset.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <mutex>
#include <vector>

namespace base {

struct NotificationCenter::State {
    struct Entry {
        Token token;
        const void* ownerId;
        Receiver owner;
        bool bound;
        std::string name;
        const void* sender;
        Callback callback;
        std::atomic<bool> removed{false};
    };
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;
    Token nextToken = 1;

    // Moves entries that were removed or whose owner has gone to `graveyard`, which the
    // caller destroys after unlocking (a callback's captures may remove observers in turn).
    void compact(std::vector<std::shared_ptr<Entry>>& graveyard) {
        auto dead = std::stable_partition(entries.begin(), entries.end(), [](const auto& e) {
            return !(e->removed.load() || (e->bound && e->owner.expired()));
        });
        std::move(dead, entries.end(), std::back_inserter(graveyard));
        entries.erase(dead, entries.end());
    }
};

NotificationCenter::NotificationCenter() : state_(std::make_unique<State>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    static auto* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::removeAllObserversForTesting() {
    std::vector<std::shared_ptr<State::Entry>> graveyard;
    std::lock_guard guard(state_->mutex);
    for (auto& entry : state_->entries)
        entry->removed = true;
    state_->compact(graveyard);
}

void resetNotificationCenterForTesting() {
    NotificationCenter::defaultCenter().removeAllObserversForTesting();
}

NotificationCenter::Token NotificationCenter::add(const void* ownerId, Receiver owner, bool bound,
                                                  std::string name, const void* sender,
                                                  Callback callback) {
    auto entry = std::make_shared<State::Entry>();
    entry->ownerId = ownerId;
    entry->owner = std::move(owner);
    entry->bound = bound;
    entry->name = std::move(name);
    entry->sender = sender;
    entry->callback = std::move(callback);
    std::lock_guard guard(state_->mutex);
    entry->token = state_->nextToken++;
    state_->entries.push_back(std::move(entry));
    return state_->entries.back()->token;
}

void NotificationCenter::removeObserver(Token token) {
    std::vector<std::shared_ptr<State::Entry>> graveyard;
    std::lock_guard guard(state_->mutex);
    for (auto& entry : state_->entries) {
        if (entry->token == token)
            entry->removed = true;
    }
    state_->compact(graveyard);
}

void NotificationCenter::removeObserver(const void* ownerId, const std::string& name,
                                        const void* sender) {
    if (!ownerId)
        return;
    std::vector<std::shared_ptr<State::Entry>> graveyard;
    std::lock_guard guard(state_->mutex);
    for (auto& entry : state_->entries) {
        if (entry->ownerId == ownerId && (name.empty() || entry->name == name) &&
            (!sender || entry->sender == sender))
            entry->removed = true;
    }
    state_->compact(graveyard);
}

void NotificationCenter::postNotification(const Notification& notification) {
    std::vector<std::shared_ptr<State::Entry>> targets;
    std::vector<std::shared_ptr<State::Entry>> graveyard;
    {
        std::lock_guard guard(state_->mutex);
        state_->compact(graveyard);
        for (const auto& entry : state_->entries) {
            if ((entry->name.empty() || entry->name == notification.name) &&
                (!entry->sender || entry->sender == notification.object.get()))
                targets.push_back(entry);
        }
    }
    for (const auto& entry : targets) {
        if (entry->removed)
            continue;
        if (entry->bound) {
            auto alive = entry->owner.lock();
            if (!alive)
                continue;
            entry->callback(notification);
        } else {
            entry->callback(notification);
        }
    }
}

void NotificationCenter::postNotificationName(std::string name, std::shared_ptr<const void> object,
                                              Json userInfo) {
    postNotification(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

size_t NotificationCenter::observerCount() const {
    std::lock_guard guard(state_->mutex);
    size_t count = 0;
    for (const auto& entry : state_->entries) {
        if (!entry->removed && !(entry->bound && entry->owner.expired()))
            ++count;
    }
    return count;
}

}  // namespace base
