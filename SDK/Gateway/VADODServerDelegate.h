// What the delegate of a gateway request implements; every method is optional (does nothing
// by default). Called on the main thread; a delegate that has gone is never called.
#pragma once

#include "base/Json.h"

class VADODServer;

class VADODServerDelegate {
public:
    virtual ~VADODServerDelegate() = default;
    virtual void requestStarted(VADODServer&) {}
    virtual void requestSuccess(VADODServer&) {}
    virtual void requestFailed(VADODServer&) {}
    virtual void requestReceivedResponseHeaders(const base::Json&) {}
};
