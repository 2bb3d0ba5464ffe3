// A request done on the device, with the caller interface of a gateway request: the caller
// sets a delegate and its finish / failed selectors, calls sendRequest and reads
// responseJSON() (or responseError()) in the selector. Each local request overrides process().
//
// Contract:
// - Create, configure and send on the main thread; make it with std::make_shared (or a
//   subclass factory): sendRequest hands the request itself to the background work, which
//   keeps it alive until the delegate has been told.
// - process() runs once per send on the global background queue (or the request's own
//   workQueue()); it fills responseJSON (setResponseJSON) or responseError and answers true
//   for success. The caller must not touch the request's reply while process() runs.
// - Then, on the main thread: the finish selector after true, the failed selector after
//   false; when that selector is not set, the delegate's kvRequestSuccess / kvRequestFailed.
//   The delegate is not owned: one that has gone is not called.
// - cancel() (main thread): the delegate hears nothing of the sends made so far.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/VADODErrorResponse.h"
#include "base/DispatchQueue.h"
#include "base/Json.h"

class KVLocalRequestEX;

// What a local request's caller implements; both methods are optional (do nothing).
class KVLocalRequestEXDelegate {
public:
    virtual ~KVLocalRequestEXDelegate() = default;
    virtual void kvRequestSuccess(KVLocalRequestEX&) {}
    virtual void kvRequestFailed(KVLocalRequestEX&) {}
};

class KVLocalRequestEX : public std::enable_shared_from_this<KVLocalRequestEX> {
public:
    // A selector performed on the delegate; an empty one means "use the default".
    using Selector = std::function<void(KVLocalRequestEXDelegate&, KVLocalRequestEX&)>;

    KVLocalRequestEX() = default;
    virtual ~KVLocalRequestEX() = default;

    // Runs process() on the global queue, then tells the delegate on the main thread.
    virtual void sendRequest();
    // The delegate hears nothing of the sends made so far.
    virtual void cancel();

    // The work of the request (background queue); true for success. The base does nothing
    // and succeeds.
    virtual bool process() { return true; }
    // The queue process() runs on: the global queue; requests that share a store run on its
    // serial queue instead, so their read-modify-writes never overlap.
    virtual std::shared_ptr<base::DispatchQueue> workQueue() const;

    std::shared_ptr<KVLocalRequestEXDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<KVLocalRequestEXDelegate>& d) { delegate_ = d; }

    const std::optional<base::Json>& responseJSON() const { return responseJSON_; }
    void setResponseJSON(std::optional<base::Json> json) { responseJSON_ = std::move(json); }
    std::shared_ptr<VADODErrorResponse> responseError() const { return responseError_; }
    void setResponseError(std::shared_ptr<VADODErrorResponse> e) { responseError_ = std::move(e); }

    std::string apiMethod;
    Selector requestDidFinishSelector;
    Selector requestDidFailedSelector;

private:
    void finish(unsigned run, bool succeeded);

    std::weak_ptr<KVLocalRequestEXDelegate> delegate_;
    std::optional<base::Json> responseJSON_;
    std::shared_ptr<VADODErrorResponse> responseError_;
    // Bumped by cancel(), so a send started before it tells nobody.
    std::atomic<unsigned> runId_ = 0;
};
