#include "UI/Kit/AUISelectiveBordersLayer.h"

#include "ui/BezierPath.h"
#include "ui/ShapeLayer.h"
#include "ui/View.h"

std::shared_ptr<AUISelectiveBordersLayer> AUISelectiveBordersLayer::create() {
    return std::shared_ptr<AUISelectiveBordersLayer>(new AUISelectiveBordersLayer());
}

void AUISelectiveBordersLayer::installAsDefaultLayerClass() {
    ui::View::setDefaultBackingLayerFactory([]() -> std::shared_ptr<ui::Layer> { return create(); });
}

void AUISelectiveBordersLayer::setSelectiveBorderFlag(uint32_t flag) {
    if (!borderLayer_) {
        borderLayer_ = ui::ShapeLayer::create();
        addSublayer(borderLayer_);
    }
    selectiveBorderFlag_ = flag;
    reloadBorders();
}

void AUISelectiveBordersLayer::setSelectiveBordersColor(const ui::Color& color) {
    selectiveBordersColor_ = color;
    if (borderLayer_)
        borderLayer_->setStrokeColor(color);
}

void AUISelectiveBordersLayer::setSelectiveBordersWidth(double width) {
    selectiveBordersWidth_ = width;
    if (borderLayer_)
        borderLayer_->setLineWidth(width);
}

void AUISelectiveBordersLayer::layoutSublayers() {
    ui::Layer::layoutSublayers();
    reloadBorders();
    if (borderLayer_)
        borderLayer_->setZPosition(static_cast<double>(sublayers().size()));
}

void AUISelectiveBordersLayer::reloadBorders() {
    if (!borderLayer_)
        return;
    const double w = selectiveBordersWidth_;
    const double maxX = bounds().maxX(), maxY = bounds().maxY();
    ui::BezierPath path;
    // Every side's line lies inside the view, half a line width in from its edge, so that
    // a view clipping to its bounds still shows it.
    if (selectiveBorderFlag_ & Left) {
        path.moveTo({w / 2, 0});
        path.addLineTo({w / 2, maxY});
    }
    if (selectiveBorderFlag_ & Right) {
        path.moveTo({maxX - w / 2, 0});
        path.addLineTo({maxX - w / 2, maxY});
    }
    if (selectiveBorderFlag_ & Top) {
        path.moveTo({0, w / 2});
        path.addLineTo({maxX, w / 2});
    }
    if (selectiveBorderFlag_ & Bottom) {
        path.moveTo({0, maxY - w / 2});
        path.addLineTo({maxX, maxY - w / 2});
    }
    borderLayer_->setFrame(bounds());
    borderLayer_->setPath(std::move(path));
    borderLayer_->setStrokeColor(selectiveBordersColor_);
    borderLayer_->setLineWidth(w);
}

namespace AUISelectiveBorder {

namespace {
AUISelectiveBordersLayer* borders(const ui::View& view) {
    return dynamic_cast<AUISelectiveBordersLayer*>(view.layer().get());
}
}  // namespace

uint32_t selectiveBorderFlag(const ui::View& view) {
    auto* layer = borders(view);
    return layer ? layer->selectiveBorderFlag() : 0;
}

void setSelectiveBorderFlag(ui::View& view, uint32_t flag) {
    if (auto* layer = borders(view))
        layer->setSelectiveBorderFlag(flag);
}

ui::Color selectiveBordersColor(const ui::View& view) {
    auto* layer = borders(view);
    return layer ? layer->selectiveBordersColor() : ui::Color::black();
}

void setSelectiveBordersColor(ui::View& view, const ui::Color& color) {
    if (auto* layer = borders(view))
        layer->setSelectiveBordersColor(color);
}

double selectiveBordersWidth(const ui::View& view) {
    auto* layer = borders(view);
    return layer ? layer->selectiveBordersWidth() : 0;
}

void setSelectiveBordersWidth(ui::View& view, double width) {
    if (auto* layer = borders(view))
        layer->setSelectiveBordersWidth(width);
}

}  // namespace AUISelectiveBorder
