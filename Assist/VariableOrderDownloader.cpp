#include "Assist/VariableOrderDownloader.h"

#include <utility>

#include "Assist/NSURLEX.h"
#include "Assist/ZDImageQualityStrategy.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "net/DownloadCache.h"
#include "net/HttpRequest.h"
#include "ui/Image.h"

namespace {

std::shared_ptr<ZDImageQualityStrategy> installedStrategy() {
    return ZDURLCache::sharedCache()->imageQualityStrategy();
}

// The URL under which an item is filed in memory.
std::string memoryKeyForURL(const std::string& url) {
    if (auto strategy = installedStrategy())
        return strategy->getBaseURL(url);
    return url;
}

bool isSuccessStatus(int status) { return status >= 200 && status < 300; }

// The finished request's body as an item. An uncompressed body is shared with the request
// rather than copied (a picture's bytes are most of what a task holds): the bytes of a
// finished request no longer change, and the item keeps the request alive as long as it is
// held. A compressed body is inflated into bytes of its own.
std::shared_ptr<const base::Data> bodyOf(const std::shared_ptr<net::HttpRequest>& request) {
    if (request->isResponseCompressed() && !request->rawResponseData().empty())
        return std::make_shared<const base::Data>(request->responseData());
    return {request, &request->rawResponseData()};
}

std::optional<net::Error> errorOf(const net::HttpRequest& request) {
    if (request.error())
        return request.error();
    return std::nullopt;
}

}  // namespace

std::shared_ptr<VariableOrderDownloader> VariableOrderDownloader::create(uint32_t capacity) {
    return std::shared_ptr<VariableOrderDownloader>(new VariableOrderDownloader(capacity));
}

VariableOrderDownloader::VariableOrderDownloader(uint32_t capacity)
    : data2imageQueue_(
          base::DispatchQueue::create(kConvertQueueLabel, base::QueueKind::Concurrent)) {
    taskArray_.reserve(capacity);
}

VariableOrderDownloader::~VariableOrderDownloader() {
    removeAllTasks();
    delegate.reset();
    itemFinishedSelector = nullptr;
    itemFailedSelector = nullptr;
}

// --- tasks -----------------------------------------------------------------------------------

std::shared_ptr<DownloadTask> VariableOrderDownloader::makeTask(const std::string& url) const {
    auto task = std::make_shared<DownloadTask>();
    if (auto strategy = installedStrategy())
        task->URL = NSURLEX::URLWithStringAddingPercentEscapes(strategy->decideURL(url))
                        .value_or(std::string());
    else
        task->URL = url;
    return task;
}

std::shared_ptr<DownloadTask> VariableOrderDownloader::addTask(const std::string& url) {
    auto task = makeTask(url);
    taskArray_.push_back(task);
    return task;
}

void VariableOrderDownloader::addTask(const std::string& url, const std::string& sourceName) {
    addTask(url)->sourceName = sourceName;
}

void VariableOrderDownloader::insertTask(const std::string& url, int index) {
    if (index < 0 || static_cast<size_t>(index) > taskArray_.size())
        return;
    taskArray_.insert(taskArray_.begin() + index, makeTask(url));
}

void VariableOrderDownloader::startTaskAtIndex(uint32_t index, std::any userInfo, bool restart) {
    if (index >= count())
        return;
    std::shared_ptr<DownloadTask> task = taskArray_[index];
    task->userInfo = std::move(userInfo);
    task->canDownload = true;
    // The completed request reports its finish once more on the main loop, which delivers
    // the item again with the context now set.
    if (restart && task->finished && task->request && task->request->isComplete())
        task->request->reportFinished();
    setNextTaskIndex(index);
    startNextTasks();
}

ZDCacheObject VariableOrderDownloader::startTaskAndReturnCacheDataAtIndex(uint32_t index,
                                                                          std::any userInfo,
                                                                          bool restart) {
    startTaskAtIndex(index, std::move(userInfo), restart);
    if (index >= count())
        return {};
    const std::shared_ptr<DownloadTask>& task = taskArray_[index];
    if (!task->request)
        return {};
    // Items are filed under the base URL, so that is where to look.
    return ZDURLCache::sharedCache()->dataWithUrl(memoryKeyForURL(task->URL), usingMemoryCache(),
                                                  /*useDiskCache*/ false);
}

void VariableOrderDownloader::forgetRequest(DownloadTask& task, bool dropCache) {
    task.request->clearDelegatesAndCancel();
    if (dropCache)
        task.request->downloadCache.reset();
    task.request.reset();
}

void VariableOrderDownloader::removeTaskAtIndex(uint32_t index) {
    std::lock_guard guard(lock_);
    if (index >= count())
        return;
    std::shared_ptr<DownloadTask> task = taskArray_[index];
    task->invalid = true;
    if (task->request) {
        if (!task->request->isComplete() && concurrentTaskCount_ > 0)
            --concurrentTaskCount_;
        forgetRequest(*task, /*dropCache*/ false);
    }
    taskArray_.erase(taskArray_.begin() + index);
    setNextTaskIndex(nextTaskIndex_ - 1);  // 0 wraps past the end and so stays 0
}

void VariableOrderDownloader::removeAllTasks() {
    std::lock_guard guard(lock_);
    for (const auto& task : taskArray_) {
        task->invalid = true;
        if (task->request)
            forgetRequest(*task, /*dropCache*/ true);
    }
    taskArray_.clear();
    nextTaskIndex_ = 0;
    concurrentTaskCount_ = 0;
}

// --- order and state -----------------------------------------------------------------------

void VariableOrderDownloader::setNextTaskIndex(uint32_t index) {
    std::lock_guard guard(lock_);
    nextTaskIndex_ = index < count() ? index : 0;
}

void VariableOrderDownloader::setQueuePriority(int priority) {
    queuePriority_ = priority;
    // Requests already made move too, while they still wait for the network.
    for (const auto& task : taskArray_)
        if (task->request && !task->request->isComplete())
            task->request->queuePriority = priority;
}

uint32_t VariableOrderDownloader::nextTaskIndex() const {
    std::lock_guard guard(lock_);
    return nextTaskIndex_;
}

int32_t VariableOrderDownloader::status() const {
    std::lock_guard guard(lock_);
    return status_;
}

void VariableOrderDownloader::pauseDownload() {
    std::lock_guard guard(lock_);
    if (status_ == kStatusRunning)
        status_ = kStatusPaused;
}

void VariableOrderDownloader::continueDownload() {
    std::lock_guard guard(lock_);
    if (status_ != kStatusNotRunning && status_ != kStatusPaused)
        return;
    status_ = kStatusRunning;
    if (!taskArray_.empty())
        startNextTasks();
}

void VariableOrderDownloader::startNextTasks() {
    std::lock_guard guard(lock_);
    if (taskArray_.empty())
        return;
    const uint32_t start = nextTaskIndex_;
    if (concurrentTaskCount_ >= maxConcurrentTaskCount)
        return;
    auto advance = [&] {
        setNextTaskIndex(nextTaskIndex_ + 1);
        if (nextTaskIndex_ != start)
            return true;
        status_ = kStatusAllVisited;
        return false;
    };
    std::weak_ptr<VariableOrderDownloader> weakSelf = weak_from_this();
    while (status_ != kStatusPaused) {
        for (;;) {
            const DownloadTask& candidate = *taskArray_[nextTaskIndex_];
            if (candidate.canDownload && !candidate.request && !candidate.URL.empty())
                break;
            if (!advance())
                return;
        }
        std::shared_ptr<DownloadTask> task = taskArray_[nextTaskIndex_];
        auto request = net::HttpRequest::create(task->URL);
        request->downloadCache = downloadCache.lock();
        request->cacheStoragePolicy = net::CacheStoragePolicy::Permanently;
        request->cachePolicy = net::UseDefaultCachePolicy;
        request->queuePriority = queuePriority_;
        // A picture another task (of any downloader) is fetching now is not fetched twice.
        request->joinSameRequests = true;
        request->userInfo[kRequestUserInfoKey] = std::weak_ptr<DownloadTask>(task);
        request->didFinishSelector = [weakSelf](net::HttpRequest& finished) {
            if (auto self = weakSelf.lock())
                self->taskRequestFinished(finished);
        };
        request->didFailSelector = [weakSelf](net::HttpRequest& failed) {
            if (auto self = weakSelf.lock())
                self->taskRequestFailed(failed);
        };
        task->request = request;
        request->startAsynchronous();
        ++concurrentTaskCount_;
        if (!advance())
            return;
        status_ = kStatusRunning;
        if (concurrentTaskCount_ >= maxConcurrentTaskCount)
            return;
    }
}

// --- results ---------------------------------------------------------------------------------

std::shared_ptr<DownloadTask> VariableOrderDownloader::taskOfRequest(
    const net::HttpRequest& request) {
    auto found = request.userInfo.find(kRequestUserInfoKey);
    if (found == request.userInfo.end())
        return nullptr;
    const auto* weakTask = std::any_cast<std::weak_ptr<DownloadTask>>(&found->second);
    std::shared_ptr<DownloadTask> task = weakTask ? weakTask->lock() : nullptr;
    // A removed task's request is cancelled without callbacks; a report already on its way
    // is dropped here, its slot having been given back at removal.
    return task && !task->invalid && task->request.get() == &request ? task : nullptr;
}

void VariableOrderDownloader::taskRequestFinished(net::HttpRequest& request) {
    std::shared_ptr<DownloadTask> task = taskOfRequest(request);
    if (!task)
        return;
    if (!task->finished) {  // a repeated report (restart) does not free a slot again
        if (concurrentTaskCount_ > 0)
            --concurrentTaskCount_;
        task->finished = true;
        startNextTasks();
    }
    // The context of this report: a later restart brings its own.
    const std::any& context = task->userInfo;
    const std::string& url = task->URL;  // the URL the request was made for, before any redirect

    // An error page is not the item.
    if (!isSuccessStatus(request.responseStatusCode())) {
        sendItemFailed(errorOf(request), std::any(context));
        return;
    }
    // A variant that came over the wire goes to its helper. A reply from the download cache
    // never does: the cache keeps such variants in a format decoded as any image.
    std::shared_ptr<ZDImageHelper> helper;
    if (!request.didUseCachedResponse())
        helper = ZDImageHelperFactory::getHelperForURL(url, request.rawResponseData());
    if (!helper && !convertDataToImage) {
        // Handed on as it came: the task's request stays alive (a restart reports it again).
        imageDataReady(ZDCacheObject(bodyOf(task->request)), std::string(url), std::any(context));
        return;
    }

    std::weak_ptr<DownloadTask> weakTask = task;
    auto self = shared_from_this();  // kept alive until the decode's completion has run
    // A decode's completion: the image goes on as the item, no image reports `error`.
    auto deliverDecoded = [self, weakTask, url, context](std::optional<net::Error> error) {
        return [self, weakTask, url, context, error = std::move(error)](std::shared_ptr<ui::Image> image) {
            auto live = weakTask.lock();
            if (!live || live->invalid)
                return;
            if (image)
                self->imageDataReady(ZDCacheObject(std::move(image)), url, context);
            else
                self->sendItemFailed(error, context);
        };
    };
    if (helper) {
        // The processor goes with this call, so another screen's never applies; it sees
        // decoded images only.
        ZDImageProcesser processer;
        if (imageProcesser)
            processer = [apply = imageProcesser](std::shared_ptr<ui::Image> image) {
                return image ? apply(std::move(image)) : image;
            };
        helper->convertData2Image(request.responseData(), deliverDecoded(std::nullopt),
                                  base::DispatchQueue::main(),
                                  std::optional<ZDImageProcesser>(std::move(processer)));
        return;
    }
    tryConvertDataToImage(request.responseData(), deliverDecoded(errorOf(request)));
}

void VariableOrderDownloader::taskRequestFailed(net::HttpRequest& request) {
    std::shared_ptr<DownloadTask> task = taskOfRequest(request);
    if (!task)
        return;
    // The task keeps its request and is not downloaded again while it stays in the list.
    if (concurrentTaskCount_ > 0)
        --concurrentTaskCount_;
    startNextTasks();
    sendItemFailed(errorOf(request), task->userInfo);
}

void VariableOrderDownloader::tryConvertDataToImage(base::Data data, ImageCompletion complete) {
    std::shared_ptr<base::DispatchQueue> replyQueue =
        base::RunLoop::isMainThread() ? base::DispatchQueue::main() : nullptr;
    // Taken now, so a processor set during the decode does not apply to it.
    ZDImageProcesser processer = imageProcesser;
    data2imageQueue_->async([self = shared_from_this(), data = std::move(data),
                             complete = std::move(complete), replyQueue = std::move(replyQueue),
                             processer = std::move(processer)]() mutable {
        std::shared_ptr<ui::Image> image = ui::Image::withData(data);
        if (image && processer)
            image = processer(std::move(image));
        if (!complete)
            return;
        if (!replyQueue) {
            complete(std::move(image));
            return;
        }
        replyQueue->async([self = std::move(self), complete = std::move(complete),
                           image = std::move(image)]() mutable { complete(std::move(image)); });
    });
}

void VariableOrderDownloader::imageDataReady(const ZDCacheObject& object, const std::string& url,
                                             const std::any& context) {
    if (usingMemoryCache())
        ZDURLCache::sharedCache()->addUrl(memoryKeyForURL(url), object);
    // Copied: the delegate may change or clear the selector while it runs.
    ItemFinishedSelector selector = itemFinishedSelector;
    if (!selector)
        return;
    if (auto receiver = delegate.lock())
        selector(object, context);
}

void VariableOrderDownloader::sendItemFailed(const std::optional<net::Error>& error,
                                             const std::any& context) {
    ItemFailedSelector selector = itemFailedSelector;
    if (!selector)
        return;
    if (auto receiver = delegate.lock())
        selector(error, context);
}
