#include "UI/Chat/RidoIMMapViewController.h"

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDShellServices.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

constexpr char kPinReuseId[] = "PinAnnotationView";

}  // namespace

std::shared_ptr<AnnotationView> AnnotationView::create(std::shared_ptr<ui::MapAnnotation> annotation,
                                                       const std::string& reuseIdentifier) {
    auto view = std::shared_ptr<AnnotationView>(new AnnotationView());
    view->setUpPin(std::move(annotation), reuseIdentifier);
    return view;
}

std::string RidoIMMapViewController::placeName(const base::Placemark& place) {
    std::string name;
    for (const std::string* part : {&place.country, &place.administrativeArea, &place.locality, &place.subLocality,
                                    &place.thoroughfare})
        if (!part->empty()) name += *part;
    return name;
}

void RidoIMMapViewController::loadView() {
    ZDViewController::loadView();
    view()->setBackgroundColor(ui::Color::whiteColor());
}

void RidoIMMapViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(base::Bundle::localizedString("PZ_LOCATION"));
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<RidoIMMapViewController> weak = std::static_pointer_cast<RidoIMMapViewController>(sharedFromThis());
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("common_ok"), theme.imgNavBtnNormal, theme.imgNavBtnDown, sharedFromThis(), [weak] {
            if (auto self = weak.lock()) self->confirmLocation();
        }));

    auto service = ZDShellServices::shared().locationManager();
    if (!service) {
        base::dispatchMainAfter(1, [weak] {
            if (auto self = weak.lock()) self->locationDisabled();
        });
        return;
    }
    service->setLocationDelegate(std::static_pointer_cast<RidoIMMapViewController>(sharedFromThis()));
    if (service->startSignficantChangeUpdate()) {
        if (service->myLocation())
            locationDidChanged(*service->myLocation(), service->myPlace().value_or(base::Placemark{}));
        else
            ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    } else {
        // The service has shown why; the screen closes a moment later.
        base::dispatchMainAfter(1, [weak] {
            if (auto self = weak.lock()) self->locationDisabled();
        });
    }
}

void RidoIMMapViewController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    auto service = ZDShellServices::shared().locationManager();
    if (!service) return;
    if (service->locationDelegate().get() == static_cast<LocationAwareDelegate*>(this))
        service->setLocationDelegate({});
    service->stopChangeUpdate();
}

void RidoIMMapViewController::createMapView() {
    auto tips = ZDTipsManager::sharedManager();
    if (tips->maskWindow && !tips->maskWindow->isHidden()) tips->cleanUp(true);
    const ui::Rect bounds = view()->bounds();
    mapView_ = ui::MapView::create({0, 0, bounds.size.width, bounds.size.height});
    mapView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    mapView_->delegate = std::static_pointer_cast<RidoIMMapViewController>(sharedFromThis());
    view()->addSubview(mapView_);

    backButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    const double screenHeight = ui::Screen::mainScreen()->bounds().size.height;
    const double y = bounds.size.height + 20 < screenHeight ? bounds.size.height - 40 : bounds.size.height - 84;
    backButton_->setFrame({bounds.size.width - 40, y, 32, 32});
    backButton_->autoresizingMask = ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleTopMargin;
    backButton_->setBackgroundImage(ZDImage::imageNamed("btn_turn_back_normal"), ui::ControlStateNormal);
    backButton_->setBackgroundImage(ZDImage::imageNamed("btn_turn_back_clicked"), ui::ControlStateHighlighted);
    std::weak_ptr<RidoIMMapViewController> weak = std::static_pointer_cast<RidoIMMapViewController>(sharedFromThis());
    backButton_->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock()) self->backToUserLocation();
    }, ui::ControlEventTouchUpInside);
    view()->addSubview(backButton_);
}

void RidoIMMapViewController::locationDidChanged(const base::Location& location, const base::Placemark& placeInfo) {
    if (!mapView_) createMapView();
    if (userAnnotation_) {
        mapView_->deselectAnnotation(userAnnotation_, false);
        mapView_->removeAnnotation(userAnnotation_);
    }
    userAnnotation_ = Annotation::initWithLocation(location.coordinate);
    mapView_->addAnnotation(userAnnotation_);
    mapView_->setRegion({location.coordinate, {0.01, 0.01}}, false);
    userAnnotation_->setTitle(placeName(placeInfo));
    mapView_->selectAnnotation(userAnnotation_, true);
}

void RidoIMMapViewController::locationDidFail() {
    if (!mapView_) createMapView();
    ui::AlertView::create("", base::Bundle::localizedString("location_error"), nullptr,
                          base::Bundle::localizedString("I_KNOW"))
        ->show();
    // A pin already on the map stays drawn, but there is no position to send any more.
    userAnnotation_.reset();
}

void RidoIMMapViewController::locationDisabled() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void RidoIMMapViewController::backToUserLocation() {
    if (mapView_ && userAnnotation_) mapView_->setCenterCoordinate(userAnnotation_->coordinate(), true);
}

void RidoIMMapViewController::confirmLocation() {
    if (auto target = delegate.lock(); target && userAnnotation_) {
        const base::Coordinate coordinate = userAnnotation_->coordinate();
        target->didSelectLocation(coordinate.latitude, coordinate.longitude, userAnnotation_->title());
    }
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

std::shared_ptr<ui::AnnotationView> RidoIMMapViewController::mapViewViewForAnnotation(
    ui::MapView& map, const std::shared_ptr<ui::MapAnnotation>& annotation) {
    if (!std::dynamic_pointer_cast<Annotation>(annotation)) return nullptr;
    auto reused = std::dynamic_pointer_cast<AnnotationView>(map.dequeueReusableAnnotationViewWithIdentifier(kPinReuseId));
    auto pin = reused ? reused : AnnotationView::create(annotation, kPinReuseId);
    pin->annotation = annotation;
    pin->pinColor = ui::PinAnnotationColor::Green;
    pin->animatesDrop = true;
    pin->canShowCallout = true;
    pin->draggable = false;
    return pin;
}
