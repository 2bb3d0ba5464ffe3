// The app's name for the gateway client's live-request registry: screens reach it here and
// cancel their requests with removeRequestWithDelegate when they go away.
//
// Contract: class operations only; they act on VADODServerQueue::shareInstance().
#pragma once

#include <memory>

#include "SDK/Gateway/VADODServerQueue.h"

class ZapiRequestQueue final {
public:
    ZapiRequestQueue() = delete;

    // The registry itself.
    static std::shared_ptr<VADODServerQueue> sharedQueue() {
        return VADODServerQueue::shareInstance();
    }
    // Cancels every live request whose delegate is the given one and clears its delegate
    // (for null or an unknown delegate: the requests whose delegate has gone).
    static void removeRequestWithDelegate(const std::shared_ptr<VADODServerDelegate>& delegate) {
        VADODServerQueue::shareInstance()->cancelRequestNetworkAndClearDelegateForDelegate(
            delegate);
    }
};
