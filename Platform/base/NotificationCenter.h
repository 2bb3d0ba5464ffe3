// The process-wide notification centre.
//
// Contract:
// - Observers register for a name ("" = every name) and a sender (nullptr = any sender) and
//   get a token. Delivery is synchronous, on the posting thread, in registration order.
// - An observer registered with an owner is held weakly: once the owner has gone it is
//   skipped and dropped. removeObserver(owner) removes all of an owner's registrations.
// - Removing an observer during a delivery is safe: it is not called afterwards, even later in
//   the same delivery. Observers added during a delivery first hear the next post.
// - The sender of a post is the identity (address) of its object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "base/Closure.h"
#include "base/Json.h"

namespace base {

struct Notification {
    std::string name;
    std::shared_ptr<const void> object;  // the sender, may be empty
    Json userInfo;                       // null when there is none
};

class NotificationCenter final {
public:
    using Token = uint64_t;
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // `owner` identifies the observer for removeObserver(owner) and holds it weakly.
    template <class T>
    Token addObserver(const std::shared_ptr<T>& owner, std::string name, const void* sender,
                      Callback callback) {
        return add(owner.get(), Receiver(owner), true, std::move(name), sender,
                   std::move(callback));
    }
    // An observer with no owner; it lives until its token is removed.
    Token addObserverForName(std::string name, const void* sender, Callback callback) {
        return add(nullptr, Receiver(), false, std::move(name), sender, std::move(callback));
    }
    // Raw form: `ownerId` is the identity used by removeObserver(ownerId).
    Token add(const void* ownerId, Receiver owner, bool bound, std::string name,
              const void* sender, Callback callback);

    void removeObserver(Token token);
    // Removes the owner's registrations: all, or those matching a name and/or a sender.
    void removeObserver(const void* ownerId, const std::string& name = "",
                        const void* sender = nullptr);

    void postNotification(const Notification& notification);
    void postNotificationName(std::string name, std::shared_ptr<const void> object = {},
                              Json userInfo = nullptr);

    size_t observerCount() const;
    // Test-only (between tests): removes every registration.
    void removeAllObserversForTesting();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace base
