// Loads check-code pictures for the check-code page and alerts: one download queue, made on
// the first load (room for 20 tasks, memory cache on, the permanent download cache as disk
// cache), to which every load appends a task and starts it. A finished item is handed to the
// owner's handler as an image (data is decoded first); an item that does not decode, or a
// failed download, leaves the owner's picture as it was.
//
// Contract: main thread only. The owner keeps the loader; the handler runs only while the
// owner given at construction is alive. Destroying the loader clears the queue's delegate,
// so nothing arrives afterwards.
#pragma once

#include <functional>
#include <memory>
#include <string>

class VariableOrderDownloader;
class ZDCacheObject;
namespace ui {
class Image;
}

class ZDCheckCodeImageLoader final {
public:
    using ImageHandler = std::function<void(const std::shared_ptr<ui::Image>&)>;

    ZDCheckCodeImageLoader(std::weak_ptr<void> owner, ImageHandler handler);
    ~ZDCheckCodeImageLoader();
    ZDCheckCodeImageLoader(const ZDCheckCodeImageLoader&) = delete;
    ZDCheckCodeImageLoader& operator=(const ZDCheckCodeImageLoader&) = delete;

    // Appends a task for the URL and starts the newest task, with no context.
    void load(const std::string& url);
    // The queue; null until the first load.
    const std::shared_ptr<VariableOrderDownloader>& downloader() const { return downloader_; }

    // The picture of a finished item: the image, or the data decoded (null when it does not).
    static std::shared_ptr<ui::Image> imageOf(const ZDCacheObject& object);

private:
    std::weak_ptr<void> owner_;
    ImageHandler handler_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
};
