// What the home page's module views ask of the home page beyond FrontPageModuleDelegate: the
// recommended new brands it holds, growing its content for a module that learns its height
// late, and the screen that owns the module (its navigation stack and its tracking page).
// A module reaches it by casting its `del`; a home page that does not implement it simply
// gives the module no brands, no growth and no screen.
//
// Also the picture-size rule the modules share: a picture asked at the screen's pixel size
// when it is already on disk or the gateway is in high-resolution mode, else at two thirds.
//
// Contract: main thread only. The host is never owned by a module.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UI/FrontPage/FrontPageModules.h"

class VariableOrderDownloader;
class ZOZEBrandNewGetBrandListResponse;
namespace ui {
class ViewController;
}

class FrontPageModuleHost : public FrontPageModuleDelegate {
public:
    // The last answer of the recommended new brands; null before one arrived.
    virtual std::shared_ptr<ZOZEBrandNewGetBrandListResponse> brandNewList() = 0;
    // expandContentHeight: the home page's scroll content grows by `height`.
    virtual void expandContentHeight(double height) = 0;
    // The home page itself: it pushes the screens its modules open and names the page of the
    // clicks they record on it.
    virtual std::shared_ptr<ui::ViewController> hostController() = 0;
};

// The module's host when its `del` implements the full interface; null otherwise.
std::shared_ptr<FrontPageModuleHost> frontPageModuleHost(const std::weak_ptr<FrontPageModuleDelegate>& del);

// The URL of `url` sized for `widthPoints` x `heightPoints`: both times the screen scale, and
// divided by 1.5 unless the picture is already in the disk cache or the high-resolution mode
// is on; each cut to an integer (getImageUrl of KVImageUtilEX).
std::string sizedPictureURL(const std::string& url, double widthPoints, double heightPoints);

// The new-brand screens' picture queue: 20 tasks, memory cache on, the permanent disk cache; a
// finished picture goes to the task's target (a weak ui::View in the task's user info): a
// button in both states, or a ZDImageView.
std::shared_ptr<VariableOrderDownloader> brandPictureDownloader(std::weak_ptr<void> delegate);

// True for a text that starts with "http" (lower case), the only pictures the boutique loads.
bool isHttpPicture(const std::optional<std::string>& url);
