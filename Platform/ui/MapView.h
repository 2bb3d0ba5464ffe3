// Stand-in for the platform's map view: a region (centre and span in degrees) shown over a
// drawn street backdrop, annotations (pins) placed by their coordinates, selection with a
// callout that shows the annotation's title, and reuse of annotation views by identifier.
//
// Contract:
// - Main thread only. The delegate is not retained. Views for annotations are asked of the
//   delegate when an annotation is added (a null answer gets a red pin); a view is taken back
//   into the reuse pool when its annotation is removed.
// - A view's point is the annotation's coordinate projected linearly into the bounds by the
//   region; changing the region moves every pin and tells the delegate.
// - Animated changes reach their end state at once.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/DeviceReadings.h"
#include "ui/View.h"

namespace ui {

class Label;

struct CoordinateSpan {
    double latitudeDelta = 0;
    double longitudeDelta = 0;
};

struct CoordinateRegion {
    base::Coordinate center;
    CoordinateSpan span;
};

// What a map shows at a coordinate.
class MapAnnotation {
public:
    virtual ~MapAnnotation() = default;
    virtual base::Coordinate coordinate() const = 0;
    virtual std::string title() const { return ""; }
};

class AnnotationView : public View {
public:
    static std::shared_ptr<AnnotationView> create(std::shared_ptr<MapAnnotation> annotation,
                                                  const std::string& reuseIdentifier);
    std::string className() const override { return "AnnotationView"; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    std::shared_ptr<MapAnnotation> annotation;
    bool canShowCallout = false;
    bool draggable = false;
    bool isSelected() const { return selected_; }
    // Shows or hides the callout with the annotation's title.
    virtual void setSelected(bool selected);
    const std::shared_ptr<Label>& calloutLabel() const { return callout_; }

protected:
    AnnotationView() = default;
    void setUp(std::shared_ptr<MapAnnotation> target, const std::string& reuseIdentifier);

private:
    std::string reuseIdentifier_;
    bool selected_ = false;
    std::shared_ptr<Label> callout_;
};

enum class PinAnnotationColor { Red, Green, Purple };

// The platform's pin: a coloured head on a needle whose tip marks the point.
class PinAnnotationView : public AnnotationView {
public:
    static std::shared_ptr<PinAnnotationView> create(std::shared_ptr<MapAnnotation> annotation,
                                                     const std::string& reuseIdentifier);
    std::string className() const override { return "PinAnnotationView"; }
    PinAnnotationColor pinColor = PinAnnotationColor::Red;
    bool animatesDrop = false;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

protected:
    PinAnnotationView() = default;
    // Set-up for subclasses' factories: the pin's size, the annotation and the identifier.
    void setUpPin(std::shared_ptr<MapAnnotation> annotation, const std::string& reuseIdentifier);
};

class MapView;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // The view for an annotation; null for the map's own.
    virtual std::shared_ptr<AnnotationView> mapViewViewForAnnotation(MapView&, const std::shared_ptr<MapAnnotation>&) {
        return nullptr;
    }
    virtual void mapViewRegionDidChangeAnimated(MapView&, bool /*animated*/) {}
};

class MapView : public View {
public:
    static std::shared_ptr<MapView> create(const Rect& frame = {});
    std::string className() const override { return "MapView"; }

    const CoordinateRegion& region() const { return region_; }
    void setRegion(const CoordinateRegion& region, bool animated);
    base::Coordinate centerCoordinate() const { return region_.center; }
    void setCenterCoordinate(base::Coordinate center, bool animated);

    void addAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    void removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
    const std::vector<std::shared_ptr<MapAnnotation>>& annotations() const { return annotations_; }
    std::shared_ptr<AnnotationView> viewForAnnotation(const std::shared_ptr<MapAnnotation>& annotation) const;
    std::shared_ptr<AnnotationView> dequeueReusableAnnotationViewWithIdentifier(const std::string& identifier);

    void selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated);
    void deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated);
    std::vector<std::shared_ptr<MapAnnotation>> selectedAnnotations() const;

    // The point in the view of a coordinate under the current region.
    Point convertCoordinateToPoint(base::Coordinate coordinate) const;

    std::weak_ptr<MapViewDelegate> delegate;

    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;

protected:
    MapView() = default;

private:
    CoordinateRegion region_{{0, 0}, {1, 1}};
    std::vector<std::shared_ptr<MapAnnotation>> annotations_;
    std::map<const MapAnnotation*, std::shared_ptr<AnnotationView>> views_;
    std::multimap<std::string, std::shared_ptr<AnnotationView>> reusePool_;
};

}  // namespace ui
