#include "Logic/Gateway/KVLocalRequestEX.h"

#include "base/DispatchQueue.h"
#include "base/RunLoop.h"

void KVLocalRequestEX::sendRequest() {
    const unsigned run = runId_.load();
    workQueue()->async([self = shared_from_this(), run] {
        const bool succeeded = self->process();
        base::dispatchMain([self, run, succeeded] { self->finish(run, succeeded); });
    });
}

std::shared_ptr<base::DispatchQueue> KVLocalRequestEX::workQueue() const {
    return base::DispatchQueue::global();
}

void KVLocalRequestEX::cancel() {
    ++runId_;
    delegate_.reset();
}

void KVLocalRequestEX::finish(unsigned run, bool succeeded) {
    if (run != runId_.load()) return;
    auto target = delegate_.lock();
    if (!target) return;
    const Selector& selector = succeeded ? requestDidFinishSelector : requestDidFailedSelector;
    if (selector)
        selector(*target, *this);
    else if (succeeded)
        target->kvRequestSuccess(*this);
    else
        target->kvRequestFailed(*this);
}
