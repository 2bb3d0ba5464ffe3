// The download queue of a list screen: one task per URL in the order of the screen's rows.
// A task downloads only after its owner has started it (typically when its row comes into
// view); downloads then go on in list order from the last started task, wrapping round to the
// start of the list, at most maxConcurrentTaskCount at a time. Each finished item is handed
// to the delegate as data, or decoded into an image off the main thread, optionally after
// being put into the URL cache's memory layer.
//
// Contract:
// - Main thread. setNextTaskIndex(), pauseDownload(), continueDownload(), removal and the
//   scan for downloads also hold the downloader's own (recursive) lock.
// - The HTTP client reports on the main thread; the delegate's selectors are sent there too,
//   only while the delegate is alive, and only when set.
// - Decoding runs on the downloader's own concurrent queue
//   "VariableOrderDownloader_convert_data_to_image", or, for a WebP variant that came over
//   the wire, on the WebP helper's queue; completions come back to the main thread. While a
//   decode is under way the downloader keeps itself alive.
// - The image quality strategy of ZDURLCache is read once when a task is made: with it, the
//   task downloads the strategy's variant of the URL. Items are filed in memory under the
//   strategy's base URL.
// - A removed task is invalid: its request is cancelled without callbacks and nothing more
//   is delivered for it. Destroying the downloader removes every task.
// - Its requests join the requests for the same URL and disk cache under way (of this or any
//   other downloader): one transfer, and each task gets its item.
// - Its requests wait in the shared network queue at queuePriority(): low by default, so
//   pictures wait behind the data requests of the screens; an owner whose pictures are out of
//   sight lowers it (and raises it again when they come into view), which also moves its
//   requests still waiting.
// - An item that is not one (an HTTP error status, undecodable data when images are asked
//   for, a WebP that does not decode) reaches itemFailedSelector with the request's error,
//   which is nullopt when the transfer itself went well.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Assist/ZDURLCache.h"
#include "Assist/ZDWebPImageHelper.h"
#include "base/Data.h"
#include "net/HttpRequest.h"
#include "net/HttpTypes.h"

namespace base {
class DispatchQueue;
}
namespace net {
class DownloadCache;
class HttpRequest;
}  // namespace net

// One download of the queue.
class DownloadTask final {
public:
    bool canDownload = false;  // started by its owner: may be downloaded
    bool finished = false;     // its download has finished at least once
    bool invalid = false;      // removed: late results are not delivered
    std::string URL;           // what to download; empty when no URL could be made
    std::shared_ptr<net::HttpRequest> request;  // made when the download starts
    std::any userInfo;         // the owner's context, handed back with the result
    std::string sourceName;    // a label of the owner; kept, never read here
};

class VariableOrderDownloader final
    : public std::enable_shared_from_this<VariableOrderDownloader> {
public:
    static constexpr char kConvertQueueLabel[] = "VariableOrderDownloader_convert_data_to_image";
    // The key of a request's userInfo that holds (weakly) the task it was made for.
    static constexpr char kRequestUserInfoKey[] = "RequestUserInfo";

    enum Status : int32_t {
        kStatusNotRunning = 0,
        kStatusRunning = 1,
        kStatusPaused = 2,
        kStatusAllVisited = 3,  // the last scan came round without finding more to start
    };

    // (finished item: data, or an image when converted; the task's context)
    using ItemFinishedSelector = std::function<void(const ZDCacheObject&, const std::any&)>;
    // (the request's error, nullopt when the transfer went well; the task's context)
    using ItemFailedSelector =
        std::function<void(const std::optional<net::Error>&, const std::any&)>;
    using ImageCompletion = std::function<void(std::shared_ptr<ui::Image>)>;

    // initWithCapacity: / init (10).
    static std::shared_ptr<VariableOrderDownloader> create(uint32_t capacity = 10);
    ~VariableOrderDownloader();
    VariableOrderDownloader(const VariableOrderDownloader&) = delete;
    VariableOrderDownloader& operator=(const VariableOrderDownloader&) = delete;

    // --- tasks -----------------------------------------------------------------------------
    // Appends a task for the URL (the strategy's variant when one is installed). Nothing
    // starts.
    std::shared_ptr<DownloadTask> addTask(const std::string& url);
    void addTask(const std::string& url, const std::string& sourceName);
    // As addTask, at the index; an index below 0 or above count() is ignored.
    void insertTask(const std::string& url, int index);
    // Sets the task's context and lets it download, then scans for downloads from its index.
    // With restart, a task that has finished delivers its result again with the new context,
    // without a new download. An index out of range is ignored.
    void startTaskAtIndex(uint32_t index, std::any userInfo, bool restart = false);
    // startTaskAtIndex(), then what the URL cache's memory holds for the task's item (under
    // the base URL it is filed under); nil when out of range or nothing is there.
    ZDCacheObject startTaskAndReturnCacheDataAtIndex(uint32_t index, std::any userInfo,
                                                     bool restart);
    // Marks the task invalid, cancels its request (freeing its slot when it was running) and
    // moves nextTaskIndex back by one. Starts nothing. An index out of range is ignored.
    void removeTaskAtIndex(uint32_t index);
    // Removes every task; nextTaskIndex and concurrentTaskCount become 0; status stays.
    void removeAllTasks();

    uint32_t count() const { return static_cast<uint32_t>(taskArray_.size()); }
    const std::vector<std::shared_ptr<DownloadTask>>& taskArray() const { return taskArray_; }

    // --- order and state ---------------------------------------------------------------------
    // The position from which the next download is looked for: the index when below count(),
    // else 0.
    void setNextTaskIndex(uint32_t index);
    uint32_t nextTaskIndex() const;
    int32_t status() const;
    // Running becomes paused; nothing new starts while paused (running downloads still
    // finish and deliver).
    void pauseDownload();
    // Not running or paused becomes running, and the next started tasks download.
    void continueDownload();
    uint32_t concurrentTaskCount() const { return concurrentTaskCount_; }

    // --- settings (plain; set on the main thread) --------------------------------------------
    uint32_t maxConcurrentTaskCount = 1;
    bool useMemoryCache = false;
    bool usingMemoryCache() const { return useMemoryCache; }
    bool convertDataToImage = false;
    std::weak_ptr<void> delegate;  // the selectors are sent only while it lives
    ItemFinishedSelector itemFinishedSelector;
    ItemFailedSelector itemFailedSelector;
    // Given to every request; normally a disk cache of ZDURLCache. Not owned.
    std::weak_ptr<net::DownloadCache> downloadCache;
    // Applied to every decoded image before delivery (taken when the decode is asked for).
    ZDImageProcesser imageProcesser;
    // The queue priority of its requests (net::QueuePriority), those waiting included.
    void setQueuePriority(int priority);
    int queuePriority() const { return queuePriority_; }

    // --- the HTTP client's callbacks and the delivery steps ------------------------------------
    void taskRequestFinished(net::HttpRequest& request);
    void taskRequestFailed(net::HttpRequest& request);
    // Decodes on data2imageQueue, applies imageProcesser, and calls `complete` with the image
    // or nullptr: on the main thread when called there, else on the decode queue.
    void tryConvertDataToImage(base::Data data, ImageCompletion complete);
    // Files the object in memory (when usingMemoryCache) under the URL's base URL, then sends
    // itemFinishedSelector.
    void imageDataReady(const ZDCacheObject& object, const std::string& url,
                        const std::any& context);

    const std::shared_ptr<base::DispatchQueue>& data2imageQueue() const { return data2imageQueue_; }

private:
    explicit VariableOrderDownloader(uint32_t capacity);

    std::shared_ptr<DownloadTask> makeTask(const std::string& url) const;
    void startNextTasks();
    // The task a request was made for, when it is still in the queue.
    static std::shared_ptr<DownloadTask> taskOfRequest(const net::HttpRequest& request);
    void sendItemFailed(const std::optional<net::Error>& error, const std::any& context);
    static void forgetRequest(DownloadTask& task, bool dropCache);

    std::vector<std::shared_ptr<DownloadTask>> taskArray_;
    std::shared_ptr<base::DispatchQueue> data2imageQueue_;
    mutable std::recursive_mutex lock_;  // the object's monitor: status_ and nextTaskIndex_
    int32_t status_ = kStatusNotRunning;
    uint32_t nextTaskIndex_ = 0;
    uint32_t concurrentTaskCount_ = 0;
    int queuePriority_ = net::QueuePriorityLow;
};
