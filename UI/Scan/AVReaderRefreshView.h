// The scan screen's status pill: a spinning icon beside a line of text. The icon turns 5
// degrees every 0.05 s on the main run loop while the pill refreshes; icon and label are
// placed once per icon picture, centred side by side.
//
// Contract: main thread only; made with create().
#pragma once

#include <cstdint>
#include <memory>

#include "ui/Geometry.h"
#include "ui/View.h"

namespace base {
class Timer;
}
namespace ui {
class Image;
class ImageView;
class Label;
}  // namespace ui

class AVReaderRefreshView : public ui::View {
public:
    static std::shared_ptr<AVReaderRefreshView> create(const ui::Rect& frame = {});
    ~AVReaderRefreshView() override;
    std::string className() const override { return "AVReaderRefreshView"; }

    void layoutSubviews() override;
    // A new icon picture; the pill lays itself out again.
    void setRefreshImage(const std::shared_ptr<ui::Image>& image);
    // The icon's width plus 1.1 times the text's width, by the taller of the two.
    ui::Size frameSize() const;
    void startRefresh();
    void stopRefresh();
    // Places icon and label again for the current text.
    void relayout();

    const std::shared_ptr<ui::ImageView>& rImageView() const { return rImageView_; }
    const std::shared_ptr<ui::Label>& rTextLabel() const { return rTextLabel_; }
    bool isRefreshing() const { return isRefreshing_; }
    int32_t refreshDegree() const { return refreshDegree_; }

protected:
    AVReaderRefreshView() = default;

private:
    void tick();

    std::shared_ptr<ui::ImageView> rImageView_;
    std::shared_ptr<ui::Label> rTextLabel_;
    std::shared_ptr<base::Timer> rotationTimer_;
    bool isRefreshing_ = false;
    bool isLayouted_ = false;
    int32_t refreshDegree_ = 0;
};
