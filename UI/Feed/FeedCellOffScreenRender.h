// The composing of feed pictures off the main thread: once every picture of an entry is at
// hand, the render of its style crops, scales and frames them (or joins them into a strip, or
// draws the large picture at the size its cell shows it) in a bitmap of its own, stores the
// results in the URL cache's memory under keys formed from the entry's id ("feed<id>", or
// "feed<id>-<index>" for style 4) and hands them to the cell on the main thread.
//
// Contract: the factory, its renders, the queue (two renders at once) and the frame image are
// made on the first defaultFactory() call from any thread and live for the process. A
// background render works on its own copy of the picture list and holds the entry it was
// asked for (entries are not changed once loaded), so nothing it reads changes under it. Its
// results are stored and delivered together in one main-loop turn (stored first), in the
// order the render made them: a composed image is in memory only once its cell has been
// handed it. The target is kept alive until the render has delivered.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/Font.h"
#include "ui/Geometry.h"

class PersonalFeed;
namespace base {
class Operation;
class OperationQueue;
}  // namespace base
namespace ui {
class Image;
}

using FeedImages = std::vector<std::shared_ptr<ui::Image>>;

// What a render delivers to: the feed cell showing the entry.
class FeedRenderTarget {
public:
    virtual ~FeedRenderTarget() = default;
    // The entry's composed images, on the main thread.
    virtual void imageContentsReady(const FeedImages& images) = 0;
    // The size in points at which the target shows the large picture, fixed when the render is
    // asked (the render reads it on its own thread); empty: the picture as it came.
    virtual ui::Size pictureDisplaySize() const { return {}; }
};

class FeedCellOffScreenRender {
public:
    virtual ~FeedCellOffScreenRender() = default;
    // Whether the cell runs the render on the render queue (else at once, on the main thread).
    virtual bool runInBackground() const = 0;
    // Composes, stores and delivers. `feed` is the entry as it was when the render was asked.
    virtual void renderToCacheWithFeedID(int64_t feedId, const FeedImages& images, const PersonalFeed& feed,
                                         const std::shared_ptr<FeedRenderTarget>& target) = 0;

    // The memory-cache keys of an entry's composed images.
    static std::string feedKey(int64_t feedId);
    static std::string feedKey(int64_t feedId, int index);
};

// Style 1: the first picture stored as it came (its proportions size the row), and delivered
// drawn at the target's display size, so the cell neither draws nor scales it on the main
// thread.
class LargePictureStyleRender final : public FeedCellOffScreenRender {
public:
    bool runInBackground() const override { return true; }
    void renderToCacheWithFeedID(int64_t feedId, const FeedImages& images, const PersonalFeed& feed,
                                 const std::shared_ptr<FeedRenderTarget>& target) override;
};

// Styles 2 and 3: the first picture as a framed square of 120 points.
class ImageWithTextStyleRender final : public FeedCellOffScreenRender {
public:
    bool runInBackground() const override { return true; }
    void renderToCacheWithFeedID(int64_t feedId, const FeedImages& images, const PersonalFeed& feed,
                                 const std::shared_ptr<FeedRenderTarget>& target) override;
};

// Style 4: every picture as a framed square of 114 points.
class ImagesWithTextStyleRender final : public FeedCellOffScreenRender {
public:
    bool runInBackground() const override { return true; }
    void renderToCacheWithFeedID(int64_t feedId, const FeedImages& images, const PersonalFeed& feed,
                                 const std::shared_ptr<FeedRenderTarget>& target) override;
};

// Style 5: the pictures side by side in one strip, 96 points each with 6 between them.
class ScrollableImagesStyleRender final : public FeedCellOffScreenRender {
public:
    bool runInBackground() const override { return true; }
    void renderToCacheWithFeedID(int64_t feedId, const FeedImages& images, const PersonalFeed& feed,
                                 const std::shared_ptr<FeedRenderTarget>& target) override;

private:
    ui::Font font_ = ui::Font::systemFont(12);
};

class FeedCellOffScreenRenderFactory final {
public:
    static FeedCellOffScreenRenderFactory& defaultFactory();
    FeedCellOffScreenRenderFactory(const FeedCellOffScreenRenderFactory&) = delete;
    FeedCellOffScreenRenderFactory& operator=(const FeedCellOffScreenRenderFactory&) = delete;

    // The render of a template id, nullptr for an id outside 1 to 5.
    FeedCellOffScreenRender* getCellRenderWithFeedStyle(int templateId) const;
    const std::shared_ptr<base::OperationQueue>& sharedOffScreenRenderQueue() const { return queue_; }
    // "darev_bian", stretchable with caps of 10: laid over every composed picture.
    const std::shared_ptr<ui::Image>& frameImage() const { return frameImage_; }

    // Starts the render of the entry's style for the target. A background render first cancels
    // `previous` when it has not finished, then queues an operation holding a copy of the
    // picture list, the entry and the target; that operation is answered (the caller keeps it
    // weakly). A main-thread render runs at once and answers nullptr; so does a style without
    // a render.
    std::shared_ptr<base::Operation> startRender(const std::shared_ptr<const PersonalFeed>& feed,
                                                 const FeedImages& images,
                                                 const std::shared_ptr<FeedRenderTarget>& target,
                                                 const std::shared_ptr<base::Operation>& previous);

private:
    FeedCellOffScreenRenderFactory();
    ~FeedCellOffScreenRenderFactory();
    void registerRenders();

    std::map<int, std::shared_ptr<FeedCellOffScreenRender>> renders_;
    std::shared_ptr<base::OperationQueue> queue_;
    std::shared_ptr<ui::Image> frameImage_;
};
