// The registry of app-server requests in flight, each under a sequence number.
//
// Contract: main thread only. sendRequest() numbers the request (0 for the first of the run,
// one more for each send after, replays included; never reused), keeps it until it is
// removed, and starts it asynchronously. A request removed by caller is detached first, so
// nothing of it reaches anybody.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ZDURLRequest;
class ZDLogicEngineDelegate;

class ZDURLNetworkQueue final {
public:
    static std::shared_ptr<ZDURLNetworkQueue> sharedQueue();

    bool sendRequest(const std::shared_ptr<ZDURLRequest>& request);
    void removeRequestBySeq(int32_t seq);
    // Detaches, cancels and forgets every request whose caller is `delegate`.
    void removeRequestWithDelegate(const ZDLogicEngineDelegate* delegate);

    int32_t sendSeq = 0;
    // Requests in flight by the decimal text of their sequence number.
    std::map<std::string, std::shared_ptr<ZDURLRequest>> urlRequests;
};
