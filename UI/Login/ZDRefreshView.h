// The check-code page's refresh button: a button with an icon that spins while a new code is
// fetched. The spin turns the icon 5 degrees every 1/22 s; asked to stop, it turns on until
// the icon stands at 0 or 180 degrees, so it never stops askew.
//
// Contract: main thread only; the spin is a repeating timer on the main run loop, bound to the
// button (a button that has gone stops spinning). Made with create().
#pragma once

#include <memory>

#include "ui/Button.h"

namespace base {
class Timer;
}
namespace ui {
class Image;
class ImageView;
}  // namespace ui

class ZDRefreshView : public ui::Button {
public:
    static constexpr double kRefreshInterval = 0.0454545;  // 1/22 s
    static constexpr int kDegreeStep = 5;

    static std::shared_ptr<ZDRefreshView> create(const ui::Rect& frame = {});
    ~ZDRefreshView() override;
    std::string className() const override { return "ZDRefreshView"; }

    // Shows another image in the spinning image view.
    void setRefreshImage(std::shared_ptr<ui::Image> image);
    // Clears the stop flag, sets the degree to 0 and (re)starts the spin.
    void startRefresh();
    // One step of the spin: degree + 5 modulo 360; with the stop flag set, the spin ends at
    // a multiple of 180; then the icon is turned to the degree.
    void refreshCallback();
    // Sets the stop flag: the icon turns on until it reaches 0 or 180 degrees.
    void stopRefresh();
    // Stops the spin at once, wherever the icon stands.
    void invalidateRefreshTimer();

    int degree() const { return degree_; }
    bool isRefreshing() const { return timer_ != nullptr; }
    const std::shared_ptr<ui::ImageView>& refreshImageView() const { return refreshImage_; }

    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDRefreshView() = default;

private:
    std::shared_ptr<ui::ImageView> refreshImage_;
    std::shared_ptr<base::Timer> timer_;
    int degree_ = 0;
    bool stop_ = false;
};
