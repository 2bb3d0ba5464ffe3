// Image decoding helpers: a process-wide registry that finds the helper for a URL, and the
// WebP helper, which decodes WebP data into an image on its own concurrent queue
// "webpimageConvert".
//
// Contract:
// - The registry may be used from any thread; helpers are kept in registration order for the
//   life of the process (the shell registers one WebP helper at start-up).
// - convertData2Image() returns at once. The completion runs exactly once, with the decoded
//   (and processed) image or nullptr when the data is not WebP or is damaged. It runs on
//   `replyQueue` when one is given, else on the main queue when the caller is on the main
//   thread, else on the decode queue right after decoding.
// - The processor given with a call is applied to that call's image only, so two screens
//   sharing the helper never get each other's. Without one, the helper's own processor, as
//   it stands when the image is ready, is applied. A processor is called with nullptr too.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"

namespace base {
class DispatchQueue;
}
namespace ui {
class Image;
}

using ZDImageProcesser = std::function<std::shared_ptr<ui::Image>(std::shared_ptr<ui::Image>)>;
using ZDImageCompletion = std::function<void(std::shared_ptr<ui::Image>)>;

class ZDImageHelper {
public:
    virtual ~ZDImageHelper() = default;
    // True when the helper decodes what `url` delivers.
    virtual bool isSupportURL(const std::string& url) const = 0;
    virtual void convertData2Image(base::Data data, ZDImageCompletion complete,
                                   std::shared_ptr<base::DispatchQueue> replyQueue = nullptr,
                                   std::optional<ZDImageProcesser> processer = std::nullopt) = 0;
    virtual ZDImageProcesser imageProcesser() const = 0;
    virtual void setImageProcesser(ZDImageProcesser processer) = 0;
};

class ZDImageHelperFactory final {
public:
    // Appends the helper (duplicates are kept; nullptr is ignored).
    static void registerHelper(std::shared_ptr<ZDImageHelper> helper);
    // The first registered helper that supports the URL text; the data is not looked at.
    // nullptr when none does.
    static std::shared_ptr<ZDImageHelper> getHelperForURL(const std::string& url,
                                                          const base::Data& data);
};

class ZDWebPImageHelper final : public ZDImageHelper,
                                public std::enable_shared_from_this<ZDWebPImageHelper> {
public:
    static constexpr char kDecodeQueueLabel[] = "webpimageConvert";

    ZDWebPImageHelper();
    ~ZDWebPImageHelper() override;

    // True when the text ends with "_.webp".
    bool isSupportURL(const std::string& url) const override;
    void convertData2Image(base::Data data, ZDImageCompletion complete,
                           std::shared_ptr<base::DispatchQueue> replyQueue = nullptr,
                           std::optional<ZDImageProcesser> processer = std::nullopt) override;
    ZDImageProcesser imageProcesser() const override;
    void setImageProcesser(ZDImageProcesser processer) override;

    // The decode queue (concurrent, labelled kDecodeQueueLabel).
    const std::shared_ptr<base::DispatchQueue>& decodeQ() const { return decodeQ_; }

    // Decodes WebP data into an image of the data's pixel size; nullptr for anything else.
    static std::shared_ptr<ui::Image> decodeWebP(const base::Data& data);

private:
    std::shared_ptr<base::DispatchQueue> decodeQ_;
    mutable std::mutex processerLock_;
    ZDImageProcesser imageProcesser_;
};
