// The map of the own position, to send it into a chat: it finds the position through the
// app-wide location service, pins it with its place name as the callout, and on confirm hands
// latitude, longitude and name to its delegate and closes. With location off or refused it
// closes itself a second after the service's message; after a failure it stays open without a
// pin (confirming then sends nothing).
//
// Contract: main thread. The delegate is not retained. The screen is the location service's
// delegate from viewDidLoad until viewWillDisappear. The map exists from the first position or
// failure on.
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDLocationService.h"
#include "UI/Kit/ZDViewController.h"
#include "ui/MapView.h"

namespace ui {
class Button;
}

// The pin of the user's position.
class Annotation final : public ui::MapAnnotation {
public:
    explicit Annotation(base::Coordinate coordinate) : coordinate_(coordinate) {}
    static std::shared_ptr<Annotation> initWithLocation(base::Coordinate coordinate) {
        return std::make_shared<Annotation>(coordinate);
    }
    base::Coordinate coordinate() const override { return coordinate_; }
    void setCoordinate(base::Coordinate coordinate) { coordinate_ = coordinate; }
    std::string title() const override { return title_; }
    void setTitle(const std::string& title) { title_ = title; }

private:
    base::Coordinate coordinate_;
    std::string title_;
};

// The system pin, nothing added.
class AnnotationView final : public ui::PinAnnotationView {
public:
    static std::shared_ptr<AnnotationView> create(std::shared_ptr<ui::MapAnnotation> annotation,
                                                  const std::string& reuseIdentifier);
    std::string className() const override { return "AnnotationView"; }

private:
    AnnotationView() = default;
};

class RidoIMMapViewControllerDelegate {
public:
    virtual ~RidoIMMapViewControllerDelegate() = default;
    virtual void didSelectLocation(double latitude, double longitude, const std::string& name) = 0;
};

class RidoIMMapViewController : public ZDViewController, public LocationAwareDelegate, public ui::MapViewDelegate {
public:
    std::string className() const override { return "RidoIMMapViewController"; }
    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void confirmLocation();
    void backToUserLocation();
    void createMapView();
    // The pin's title: country, area, city, district and street, each when not empty, joined
    // without separators.
    static std::string placeName(const base::Placemark& place);

    void locationDidChanged(const base::Location& location, const base::Placemark& placeInfo) override;
    void locationDidFail() override;
    void locationDisabled() override;
    std::shared_ptr<ui::AnnotationView> mapViewViewForAnnotation(ui::MapView& map,
                                                                 const std::shared_ptr<ui::MapAnnotation>& annotation) override;

    const std::shared_ptr<ui::MapView>& mapView() const { return mapView_; }
    const std::shared_ptr<Annotation>& userAnnotation() const { return userAnnotation_; }
    const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
    std::weak_ptr<RidoIMMapViewControllerDelegate> delegate;

private:
    std::shared_ptr<ui::MapView> mapView_;
    std::shared_ptr<Annotation> userAnnotation_;
    std::shared_ptr<ui::Button> backButton_;
};
