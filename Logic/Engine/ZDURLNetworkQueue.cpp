#include "Logic/Engine/ZDURLNetworkQueue.h"

#include <vector>

#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/TestingReset.h"
#include "base/SharedInstance.h"

namespace {
base::SharedInstance<ZDURLNetworkQueue>& sharedZDURLNetworkQueue() {
    static auto* slot = new base::SharedInstance<ZDURLNetworkQueue>();
    return *slot;
}
}  // namespace

std::shared_ptr<ZDURLNetworkQueue> ZDURLNetworkQueue::sharedQueue() {
    return sharedZDURLNetworkQueue().get([] { return std::make_shared<ZDURLNetworkQueue>(); });
}

void resetZDURLNetworkQueueForTesting() { sharedZDURLNetworkQueue().resetForTesting(); }

bool ZDURLNetworkQueue::sendRequest(const std::shared_ptr<ZDURLRequest>& request) {
    if (!request) return false;
    request->tag = sendSeq;
    urlRequests[std::to_string(sendSeq)] = request;
    ++sendSeq;
    request->startAsynchronous();
    return true;
}

void ZDURLNetworkQueue::removeRequestBySeq(int32_t seq) {
    urlRequests.erase(std::to_string(seq));
}

void ZDURLNetworkQueue::removeRequestWithDelegate(const ZDLogicEngineDelegate* delegate) {
    // Taken out of the map before they are cancelled: letting go of a request may run code
    // (its user info's destructor) that comes back here.
    std::vector<std::shared_ptr<ZDURLRequest>> removed;
    for (auto it = urlRequests.begin(); it != urlRequests.end();) {
        if (it->second->hasResponseDelegate(delegate)) {
            removed.push_back(std::move(it->second));
            it = urlRequests.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& request : removed) {
        request->detach();
        request->clearDelegatesAndCancel();
    }
}
