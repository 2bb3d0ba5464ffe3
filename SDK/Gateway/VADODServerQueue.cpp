#include "SDK/Gateway/VADODServerQueue.h"

#include <algorithm>

#include "SDK/Gateway/VADODServer.h"
#include "SDK/TestingReset.h"
#include "base/SharedInstance.h"

namespace {
base::SharedInstance<VADODServerQueue>& sharedVADODServerQueue() {
    static auto* slot = new base::SharedInstance<VADODServerQueue>();
    return *slot;
}
}  // namespace

std::shared_ptr<VADODServerQueue> VADODServerQueue::shareInstance() {
    return sharedVADODServerQueue().get([] { return std::make_shared<VADODServerQueue>(); });
}

void resetVADODServerQueueForTesting() { sharedVADODServerQueue().resetForTesting(); }

void VADODServerQueue::addRequest(const std::shared_ptr<VADODServer>& request) {
    if (!request) return;
    std::lock_guard guard(lock_);
    if (std::find(requestArray_.begin(), requestArray_.end(), request) == requestArray_.end())
        requestArray_.push_back(request);
}

void VADODServerQueue::removeRequest(const std::shared_ptr<VADODServer>& request) {
    if (!request) return;
    std::lock_guard guard(lock_);
    std::erase(requestArray_, request);
}

std::vector<std::shared_ptr<VADODServer>> VADODServerQueue::getRequestForDelegate(
    const std::shared_ptr<VADODServerDelegate>& delegate) {
    std::vector<std::shared_ptr<VADODServer>> found;
    if (!delegate) return found;
    std::lock_guard guard(lock_);
    for (const auto& member : requestArray_) {
        if (member->delegate() == delegate) found.push_back(member);
        if (member->servesDelegateList()) {
            auto list = member->delegates();
            if (std::find(list.begin(), list.end(), delegate) != list.end()) found.push_back(member);
        }
    }
    return found;
}

void VADODServerQueue::cancelRequestNetworkAndClearDelegateForDelegate(
    const std::shared_ptr<VADODServerDelegate>& delegate) {
    auto found = getRequestForDelegate(delegate);
    if (found.empty()) {
        cancelDelegateOfServerIsNULL();
        return;
    }
    cancelServers(found);
}

void VADODServerQueue::removeRequestWithDelegate(const VADODServerDelegate* delegate) {
    if (!delegate) return;
    std::vector<std::shared_ptr<VADODServer>> found;
    {
        std::lock_guard guard(lock_);
        for (const auto& member : requestArray_) {
            bool listed = false;
            if (member->servesDelegateList())
                for (const auto& d : member->delegates()) listed = listed || d.get() == delegate;
            if (member->hasDelegate(delegate) || listed) found.push_back(member);
        }
    }
    cancelServers(found);
}

void VADODServerQueue::cancelDelegateOfServerIsNULL() {
    std::vector<std::shared_ptr<VADODServer>> orphans;
    {
        std::lock_guard guard(lock_);
        for (const auto& member : requestArray_) {
            bool gone = member->servesDelegateList() ? member->delegates().empty()
                                                     : member->delegate() == nullptr;
            if (gone) orphans.push_back(member);
        }
    }
    cancelServers(orphans);
}

void VADODServerQueue::cancelServers(const std::vector<std::shared_ptr<VADODServer>>& servers) {
    for (const auto& server : servers) {
        std::lock_guard guard(lock_);
        server->clearDelegatesAndCancel();
    }
}

std::vector<std::shared_ptr<VADODServer>> VADODServerQueue::requests() {
    std::lock_guard guard(lock_);
    return requestArray_;
}
