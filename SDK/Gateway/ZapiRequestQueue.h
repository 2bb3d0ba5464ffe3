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
    // Cancels every live request whose delegate is the given object and clears its delegate;
    // nothing for null or an object that is no request's delegate. A screen may call it from
    // its destructor with itself.
    static void removeRequestWithDelegate(const VADODServerDelegate* delegate) {
        VADODServerQueue::shareInstance()->removeRequestWithDelegate(delegate);
    }
};
