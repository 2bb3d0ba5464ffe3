#include "ui/MapView.h"

#include <algorithm>
#include <cmath>

#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"

namespace ui {

namespace {

constexpr double kPinWidth = 16;
constexpr double kPinHeight = 32;

Color pinColour(PinAnnotationColor colour) {
    switch (colour) {
        case PinAnnotationColor::Green: return Color::hex(0x2FA84F);
        case PinAnnotationColor::Purple: return Color::hex(0x8A4FC8);
        case PinAnnotationColor::Red: break;
    }
    return Color::hex(0xD9362B);
}

}  // namespace

// --- annotation views -----------------------------------------------------------------------

std::shared_ptr<AnnotationView> AnnotationView::create(std::shared_ptr<MapAnnotation> annotation,
                                                       const std::string& reuseIdentifier) {
    auto view = std::shared_ptr<AnnotationView>(new AnnotationView());
    view->initWithFrame({0, 0, kPinWidth, kPinHeight});
    view->setUp(std::move(annotation), reuseIdentifier);
    return view;
}

void AnnotationView::setUp(std::shared_ptr<MapAnnotation> target, const std::string& reuseIdentifier) {
    annotation = std::move(target);
    reuseIdentifier_ = reuseIdentifier;
    setBackgroundColor(Color::clear());
}

void AnnotationView::setSelected(bool selected) {
    selected_ = selected;
    const std::string title = annotation ? annotation->title() : "";
    if (selected && canShowCallout && !title.empty()) {
        if (!callout_) {
            callout_ = Label::create();
            callout_->setFont(Font::systemFont(12));
            callout_->setTextColor(Color::hex(0x1A1A1A));
            callout_->setBackgroundColor(Color::whiteColor());
            callout_->setTextAlignment(TextAlignment::Center);
            callout_->setNumberOfLines(2);
            callout_->layer()->setCornerRadius(6);
            callout_->layer()->setBorderWidth(0.5);
            callout_->layer()->setBorderColor(Color::hex(0xAAAAAA));
        }
        callout_->setText(title);
        const double width = std::min(260.0, sizeWithFont(title, Font::systemFont(12), {244, 40}).width + 16);
        // Above the pin's head, centred on its needle.
        callout_->setFrame({(bounds().size.width - width) / 2, -40, width, 34});
        addSubview(callout_);
    } else if (callout_) {
        callout_->removeFromSuperview();
    }
}

std::shared_ptr<PinAnnotationView> PinAnnotationView::create(std::shared_ptr<MapAnnotation> annotation,
                                                             const std::string& reuseIdentifier) {
    auto view = std::shared_ptr<PinAnnotationView>(new PinAnnotationView());
    view->setUpPin(std::move(annotation), reuseIdentifier);
    return view;
}

void PinAnnotationView::setUpPin(std::shared_ptr<MapAnnotation> target, const std::string& reuseIdentifier) {
    initWithFrame({0, 0, kPinWidth, kPinHeight});
    setUp(std::move(target), reuseIdentifier);
}

void PinAnnotationView::drawRect(GraphicsContext& context, const Rect&) {
    const double w = bounds().size.width, h = bounds().size.height;
    context.setStrokeColor(Color::hex(0x555555));
    context.setLineWidth(2);
    context.beginPath();
    context.moveTo({w / 2, w * 0.8});
    context.addLineTo({w / 2, h});
    context.strokePath();
    context.setFillColor(pinColour(pinColor));
    context.fillEllipseInRect({1, 1, w - 2, w - 2});
    context.setFillColor(Color::white(1, 0.6));
    context.fillEllipseInRect({w * 0.28, w * 0.22, w * 0.25, w * 0.25});
}

// --- the map --------------------------------------------------------------------------------

std::shared_ptr<MapView> MapView::create(const Rect& frame) {
    auto view = std::shared_ptr<MapView>(new MapView());
    view->initWithFrame(frame);
    view->setBackgroundColor(Color::hex(0xEFEBE2));
    view->setClipsToBounds(true);
    return view;
}

void MapView::setRegion(const CoordinateRegion& region, bool animated) {
    region_ = region;
    setNeedsLayout();
    layoutSubviews();
    setNeedsDisplay();
    if (auto target = delegate.lock()) target->mapViewRegionDidChangeAnimated(*this, animated);
}

void MapView::setCenterCoordinate(base::Coordinate center, bool animated) {
    CoordinateRegion region = region_;
    region.center = center;
    setRegion(region, animated);
}

Point MapView::convertCoordinateToPoint(base::Coordinate coordinate) const {
    const Size size = bounds().size;
    const double latSpan = region_.span.latitudeDelta > 0 ? region_.span.latitudeDelta : 1;
    const double lonSpan = region_.span.longitudeDelta > 0 ? region_.span.longitudeDelta : 1;
    return {size.width / 2 + (coordinate.longitude - region_.center.longitude) / lonSpan * size.width,
            size.height / 2 - (coordinate.latitude - region_.center.latitude) / latSpan * size.height};
}

void MapView::addAnnotation(const std::shared_ptr<MapAnnotation>& annotation) {
    if (!annotation || views_.contains(annotation.get())) return;
    annotations_.push_back(annotation);
    std::shared_ptr<AnnotationView> view;
    if (auto target = delegate.lock()) view = target->mapViewViewForAnnotation(*this, annotation);
    if (!view) view = PinAnnotationView::create(annotation, "");
    view->annotation = annotation;
    views_[annotation.get()] = view;
    addSubview(view);
    layoutSubviews();
}

void MapView::removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation) {
    auto found = views_.find(annotation.get());
    if (found == views_.end()) return;
    auto view = found->second;
    views_.erase(found);
    std::erase(annotations_, annotation);
    view->setSelected(false);
    view->removeFromSuperview();
    view->annotation.reset();
    if (!view->reuseIdentifier().empty()) reusePool_.emplace(view->reuseIdentifier(), view);
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const std::shared_ptr<MapAnnotation>& annotation) const {
    auto found = views_.find(annotation.get());
    return found == views_.end() ? nullptr : found->second;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier) {
    auto found = reusePool_.find(identifier);
    if (found == reusePool_.end()) return nullptr;
    auto view = found->second;
    reusePool_.erase(found);
    return view;
}

void MapView::selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool) {
    for (auto& [key, view] : views_) view->setSelected(key == annotation.get());
}

void MapView::deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool) {
    if (auto view = viewForAnnotation(annotation)) view->setSelected(false);
}

std::vector<std::shared_ptr<MapAnnotation>> MapView::selectedAnnotations() const {
    std::vector<std::shared_ptr<MapAnnotation>> selected;
    for (const auto& annotation : annotations_)
        if (auto view = viewForAnnotation(annotation); view && view->isSelected()) selected.push_back(annotation);
    return selected;
}

void MapView::layoutSubviews() {
    View::layoutSubviews();
    for (auto& [key, view] : views_) {
        if (!view->annotation) continue;
        const Point p = convertCoordinateToPoint(view->annotation->coordinate());
        const Size size = view->bounds().size;
        // The needle's tip marks the point.
        view->setFrame({p.x - size.width / 2, p.y - size.height, size.width, size.height});
    }
}

void MapView::drawRect(GraphicsContext& context, const Rect&) {
    // A street plan that moves with the region: blocks every 0.002 degrees.
    const Size size = bounds().size;
    const double step = 0.002;
    const double lonSpan = region_.span.longitudeDelta > 0 ? region_.span.longitudeDelta : 1;
    const double latSpan = region_.span.latitudeDelta > 0 ? region_.span.latitudeDelta : 1;
    if (lonSpan / step > 200 || latSpan / step > 200) return;
    context.setStrokeColor(Color::whiteColor());
    const double west = region_.center.longitude - lonSpan / 2, south = region_.center.latitude - latSpan / 2;
    int index = 0;
    for (double lon = std::floor(west / step) * step; lon <= west + lonSpan; lon += step, ++index) {
        const double x = convertCoordinateToPoint({region_.center.latitude, lon}).x;
        context.setLineWidth(index % 4 == 0 ? 6 : 3);
        context.beginPath();
        context.moveTo({x, 0});
        context.addLineTo({x, size.height});
        context.strokePath();
    }
    index = 0;
    for (double lat = std::floor(south / step) * step; lat <= south + latSpan; lat += step, ++index) {
        const double y = convertCoordinateToPoint({lat, region_.center.longitude}).y;
        context.setLineWidth(index % 3 == 0 ? 6 : 3);
        context.beginPath();
        context.moveTo({0, y});
        context.addLineTo({size.width, y});
        context.strokePath();
    }
}

}  // namespace ui
