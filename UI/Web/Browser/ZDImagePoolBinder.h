// The picture loader of a dynamic page's controls: it fetches each picture at the pixel size
// of its control (two thirds of it unless the picture is already on disk or the app asks for
// high-resolution pictures), through the shared memory cache and the permanent disk cache,
// one download at a time. A picture for the page background is tiled, scaled from the
// layout's reference units (deviceWidth) to points.
//
// Contract: main thread. Views are held weakly while their picture is on its way; a binder
// that goes away drops its late deliveries.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "Assist/ZDURLCache.h"

namespace ui {
class ImageView;
class Image;
}  // namespace ui
class VariableOrderDownloader;

class ZDImagePoolBinder final : public std::enable_shared_from_this<ZDImagePoolBinder> {
public:
    static constexpr uint32_t kDownloaderCapacity = 20;
    static constexpr int kDefaultDeviceWidth = 640;

    static std::shared_ptr<ZDImagePoolBinder> create();
    ~ZDImagePoolBinder();

    // Loads the picture into the view: as its image, or with `repeat` as its tiled
    // background. Nothing for an empty URL.
    void setImageDrawableURL(const std::string& url, const std::shared_ptr<ui::ImageView>& view, bool repeat);
    // The downloader's delivery of one picture.
    void loadImageFinished(const ZDCacheObject& object, const std::any& userInfo);
    // The sized address setImageDrawableURL asks for, for a view of that size in points.
    static std::string sizedImageUrl(const std::string& url, double width, double height);
    // The picture scaled from reference units to points, as a tiled background uses it.
    std::shared_ptr<ui::Image> tileImage(const std::shared_ptr<ui::Image>& picture) const;

    int deviceWidth = kDefaultDeviceWidth;  // the layout's reference width

private:
    ZDImagePoolBinder() = default;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
};
