// The ad SDK's own click attribution: fetches an ad's click address with the fingerprint and
// keeps the trace id the ad service answers (a 200 whose body is the id, or a 302 whose
// Location carries "oru_trackid"), recording analytics events 9001 before each fetch and 9002
// after a redirect with a trace id. This client never starts it; it is part of the SDK.
//
// Contract: click() may be called on any thread and returns the click id at once. The fetch
// runs on the SDK's network thread, where the caller's callback is called (after a 200 or a
// 302 only). The trace id and location text are replaced whole.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/Json.h"
#include "base/OperationQueue.h"

class VantelP4P final {
public:
    static std::shared_ptr<VantelP4P> shared();

    std::string click(const std::string& url);
    std::string clickAndBlock(const std::string& url, std::function<void()> block);
    std::string getOruTrackID() const;
    void setLocalInfo(const std::string& text);
    void setEnableDebug(bool debug);

private:
    VantelP4P();
    std::string localInfo();
    void setTrackId(std::string id);
    void afterFetch(const std::string& clickId, const std::string& location);
    static void recordEvent(int eventId, base::Json properties);
    base::Json eventProperties(const std::string& clickId);

    std::shared_ptr<base::OperationQueue> queue_;
    mutable std::mutex lock_;
    std::string oruTrackId_;
    std::string local_;
};
