// The floating surprise-egg icon of a page: a picture over a background, inset by
// `contentEdge`, which it takes from the picture cache or downloads in the image service's
// size variant for its inner size times the screen scale (two thirds of that unless the
// high-resolution flag is set or the plain URL is already on disk), and tells its delegate
// whether the icon arrived. A tap calls the target's action; without both the icon takes no
// touches. The page hides it until the icon is there.
//
// Contract: main thread only. Made with create(frame); the delegate is held weakly. A button
// that goes drops its download.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "ui/Button.h"

namespace ui {
class ImageView;
}
class VariableOrderDownloader;
class ZDCacheObject;

class EggLoadImageDelegate {
public:
    virtual ~EggLoadImageDelegate() = default;
    virtual void imageDidDownload() {}
    virtual void imageDidFailed() {}
};

class EggLoadImage : public ui::Button {
public:
    static std::shared_ptr<EggLoadImage> create(const ui::Rect& frame);
    std::string className() const override { return "EggLoadImage"; }
    void initWithFrame(const ui::Rect& frame) override;
    ~EggLoadImage() override;

    void setDelegate(const std::shared_ptr<EggLoadImageDelegate>& delegate) { delegate_ = delegate; }
    // The tap, while the target lives.
    void setTargetAction(const std::shared_ptr<void>& target, std::function<void()> action);
    // Shows the icon from the cache, or downloads it; an empty address does nothing.
    void loadImage(const std::string& url);
    void layoutSubviews() override;

    const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<ui::ImageView>& imageBgView() const { return imageBgView_; }
    ui::EdgeInsets contentEdge;
    // The size variant last asked for ("" before the first load).
    std::string requestedUrl;

private:
    void finished(const ZDCacheObject& object);
    void failed();

    std::weak_ptr<EggLoadImageDelegate> delegate_;
    std::shared_ptr<ui::ImageView> imageView_;
    std::shared_ptr<ui::ImageView> imageBgView_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
    bool hasTarget_ = false;
};
