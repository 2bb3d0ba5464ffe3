// The process-wide registry of requests started asynchronously and not yet ended. It holds
// them strongly, so a request keeps running after its screen lets go of it, and lets a
// departing screen cancel every request whose delegate it is.
//
// Contract: any thread. The list is read and changed under one recursive lock, because a
// member's clearDelegatesAndCancel removes it from the registry while cancelServers holds
// the lock.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

class VADODServer;
class VADODServerDelegate;

class VADODServerQueue final {
public:
    static std::shared_ptr<VADODServerQueue> shareInstance();

    // A null request is ignored; a request already held is not added twice.
    void addRequest(const std::shared_ptr<VADODServer>& request);
    void removeRequest(const std::shared_ptr<VADODServer>& request);
    // Members whose delegate is the given one, or whose delegate list holds it (a member
    // may appear twice). Empty for null.
    std::vector<std::shared_ptr<VADODServer>> getRequestForDelegate(
        const std::shared_ptr<VADODServerDelegate>& delegate);
    // Cancels the given delegate's members; when it has none (or is null), cancels the
    // members whose delegate has gone or whose delegate list became empty.
    void cancelRequestNetworkAndClearDelegateForDelegate(
        const std::shared_ptr<VADODServerDelegate>& delegate);
    void cancelDelegateOfServerIsNULL();
    // Cancels, without any fallback, the members whose delegate is the given object (by
    // address: a delegate may name itself from its destructor) or whose live delegate list
    // holds it.
    void removeRequestWithDelegate(const VADODServerDelegate* delegate);
    void cancelServers(const std::vector<std::shared_ptr<VADODServer>>& servers);

    std::vector<std::shared_ptr<VADODServer>> requests();

private:
    std::recursive_mutex lock_;
    std::vector<std::shared_ptr<VADODServer>> requestArray_;
};
