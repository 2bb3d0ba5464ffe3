// The add panel of the chat input bar: its three entries, photos from the camera (turned
// upright behind a loading tip when taken sideways), library pictures through the preview,
// and the map of the own position with its place name.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "UI/Chat/RidoIMAccessoryView.h"
#include "UI/Chat/RidoIMImagePreviewController.h"
#include "UI/Chat/RidoIMMapViewController.h"
#include "UI/Kit/ZDLocationService.h"
#include "UI/Kit/ZDShellServices.h"
#include "base/Bundle.h"
#include "support/Golden.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Camera.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImagePickerController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Snapshot.h"
#include "ui/Window.h"

namespace {

class FakeLocation : public ZDLocationService {
public:
    void setLocationDelegate(const std::weak_ptr<LocationAwareDelegate>& target) override { delegate = target; }
    std::shared_ptr<LocationAwareDelegate> locationDelegate() const override { return delegate.lock(); }
    bool startSignficantChangeUpdate() override { return ++starts, enabled; }
    void stopChangeUpdate() override { ++stops; }
    const std::optional<base::Location>& myLocation() const override { return location; }
    const std::optional<base::Placemark>& myPlace() const override { return place; }
    std::weak_ptr<LocationAwareDelegate> delegate;
    bool enabled = true;
    int starts = 0, stops = 0;
    std::optional<base::Location> location;
    std::optional<base::Placemark> place;
};

class Shell : public ZDShellServices {
public:
    std::shared_ptr<ZDLocationService> locationManager() override { return location; }
    std::shared_ptr<FakeLocation> location = std::make_shared<FakeLocation>();
};

class Picked : public RidoIMAccessoryViewDelegate {
public:
    void onSelectImage(const std::shared_ptr<ui::Image>& image) override { images.push_back(image); }
    void onSelectLocation(double latitude, double longitude, const std::string& name) override {
        places.push_back({latitude, longitude, name});
    }
    struct Place {
        double latitude, longitude;
        std::string name;
    };
    std::vector<std::shared_ptr<ui::Image>> images;
    std::vector<Place> places;
};

// A 4 x 2 picture stored sideways when `orientation` is not Up.
std::shared_ptr<ui::Image> photo(ui::ImageOrientation orientation) {
    ui::Bitmap bitmap(4, 2, {200, 40, 40, 255});
    return ui::Image::withBitmap(bitmap, 1, orientation);
}

base::Placemark placeIn(const std::string& city) {
    base::Placemark place;
    place.locality = city;
    return place;
}

bool tipShowing() {
    auto hud = ZDTipsManager::sharedManager()->HUD;
    return hud && hud->isShowing();
}

class AccessoryPanelTest : public testing::Test {
protected:
    void SetUp() override {
        ZDShellServices::install(shell);
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
        panel->delegate = picked;
        panel->parentController = chat;
        env.runUntilIdle();
    }
    void TearDown() override { ZDShellServices::install(nullptr); }

    std::shared_ptr<ui::Button> entry(int tag) {
        for (const auto& view : panel->subviews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(view); button && button->tag == tag) return button;
        return nullptr;
    }
    std::shared_ptr<ui::ImagePickerController> tapEntryForPicker(int tag) {
        entry(tag)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        env.fastForwardBy(1);
        return std::dynamic_pointer_cast<ui::ImagePickerController>(chat->presentedViewController());
    }

    test::TestEnvironment env;
    std::shared_ptr<Shell> shell = std::make_shared<Shell>();
    std::shared_ptr<ui::Window> window = ui::Window::create({0, 0, 320, 480});
    std::shared_ptr<ZDViewController> chat = ZDViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(chat);
    std::shared_ptr<RidoIMAccessoryView> panel = RidoIMAccessoryView::create({0, 0, 320, 216});
    std::shared_ptr<Picked> picked = std::make_shared<Picked>();
};

TEST_F(AccessoryPanelTest, ThreeEntriesTheLastWithoutSeparator) {
    EXPECT_EQ(panel->accessories, 3);
    for (int tag : {0, 1, 2}) {
        auto button = entry(tag);
        ASSERT_TRUE(button) << tag;
        EXPECT_EQ(button->frame(), ui::Rect(0, 72.0 * tag, 320, 72));
    }
    std::vector<double> separators;
    for (const auto& view : panel->subviews())
        if (view->frame().size.height == 2) separators.push_back(view->frame().origin.y);
    EXPECT_EQ(separators, (std::vector<double>{70, 142}));
    auto image = ui::snapshotView(*panel, 2);
    ASSERT_TRUE(image);
    test::expectMatchesGolden(*image, __FILE__, "accessory_panel", 8);
}

TEST_F(AccessoryPanelTest, CameraPhotosArriveUprightAndAtOnceWhenTakenUpright) {
    auto picker = tapEntryForPicker(RidoIMAccessoryView::kEntryCamera);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType, ui::ImagePickerSourceType::Camera);
    auto upright = photo(ui::ImageOrientation::Up);
    picker->choose(upright);
    ASSERT_EQ(picked->images.size(), 1u);
    EXPECT_EQ(picked->images[0], upright);
    EXPECT_FALSE(tipShowing());
    env.fastForwardBy(1);
    EXPECT_FALSE(chat->presentedViewController());

    picker = tapEntryForPicker(RidoIMAccessoryView::kEntryCamera);
    ASSERT_TRUE(picker);
    picker->choose(photo(ui::ImageOrientation::Right));
    EXPECT_TRUE(tipShowing()) << "the loading tip shows while the photo is turned";
    EXPECT_EQ(ZDTipsManager::sharedManager()->HUD->labelText(), base::Bundle::localizedString("common_loading"));
    ASSERT_TRUE(env.runUntil([&] { return picked->images.size() == 2; }));
    EXPECT_EQ(picked->images[1]->orientation(), ui::ImageOrientation::Up);
    EXPECT_EQ(picked->images[1]->size(), ui::Size(2, 4));
    env.fastForwardBy(1);
    EXPECT_FALSE(tipShowing());
    EXPECT_FALSE(chat->presentedViewController());
}

// The camera page films the back camera live; a picture held before the camera is not sent
// until the shutter takes a photo of it, which arrives upright; 取消 closes it sending nothing.
TEST_F(AccessoryPanelTest, TheCameraPageFilmsLiveAndOnlyItsShutterTakesAPhoto) {
    auto picker = tapEntryForPicker(RidoIMAccessoryView::kEntryCamera);
    ASSERT_TRUE(picker);
    std::shared_ptr<ui::Button> shutter, cancel;
    std::function<void(const std::shared_ptr<ui::View>&)> find = [&](const std::shared_ptr<ui::View>& view) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) {
            if (button->accessibilityIdentifier == "shutter") shutter = button;
            if (button->titleForState(ui::ControlStateNormal) == "取消") cancel = button;
        }
        for (const auto& subview : view->subviews()) find(subview);
    };
    find(picker->view());
    ASSERT_TRUE(shutter);
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(picker->navigationBar()->isHidden());

    // A dark card held before the camera shows in the middle of the live picture; nothing is
    // sent while it is only filmed.
    ui::CameraScene::show(ui::Image::withBitmap(ui::Bitmap(100, 100, {20, 20, 24, 255})), {0, 0, 0.5});
    const auto cardShown = [&] {
        auto shown = picker->cameraPreviewImage();
        return shown && shown->bitmap().pixel(120, 160).g < 60;
    };
    for (int frame = 0; frame < 30 && !cardShown(); ++frame) env.fastForwardBy(1.0 / 30);
    ASSERT_TRUE(cardShown());
    EXPECT_GT(picker->cameraPreviewImage()->bitmap().pixel(120, 10).g, 80);  // the room above it
    env.fastForwardBy(2);
    EXPECT_TRUE(picked->images.empty());
    EXPECT_EQ(chat->presentedViewController(), picker);

    shutter->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return picked->images.size() == 1; }));
    const auto sent = picked->images[0];
    EXPECT_EQ(sent->orientation(), ui::ImageOrientation::Up);
    ASSERT_EQ(sent->pixelWidth(), 480);
    ASSERT_EQ(sent->pixelHeight(), 640);
    EXPECT_LT(sent->bitmap().pixel(240, 320).g, 60);
    EXPECT_GT(sent->bitmap().pixel(240, 20).g, 80);
    env.fastForwardBy(1);
    EXPECT_FALSE(chat->presentedViewController());

    picker = tapEntryForPicker(RidoIMAccessoryView::kEntryCamera);
    ASSERT_TRUE(picker);
    cancel = nullptr;
    find(picker->view());
    ASSERT_TRUE(cancel);
    cancel->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.fastForwardBy(1);
    EXPECT_FALSE(chat->presentedViewController());
    EXPECT_EQ(picked->images.size(), 1u);
}

TEST_F(AccessoryPanelTest, LibraryPicturesGoThroughThePreviewAndOnlyItsButtonSends) {
    auto picker = tapEntryForPicker(RidoIMAccessoryView::kEntryPhotoLibrary);
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->sourceType, ui::ImagePickerSourceType::PhotoLibrary);
    picker->choose(photo(ui::ImageOrientation::Left));
    env.fastForwardBy(1);
    auto preview = std::dynamic_pointer_cast<RidoIMImagePreviewController>(picker->topViewController());
    ASSERT_TRUE(preview);
    EXPECT_TRUE(picked->images.empty());
    ASSERT_TRUE(env.runUntil([&] { return preview->preview()->image() != nullptr; }));
    EXPECT_EQ(preview->showImage->orientation(), ui::ImageOrientation::Up) << "shown and sent upright";
    EXPECT_EQ(preview->sendButton()->titleForState(ui::ControlStateNormal), base::Bundle::localizedString("common_ok"));

    preview->sendButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_EQ(picked->images.size(), 1u);
    EXPECT_EQ(picked->images[0], preview->showImage);
    env.fastForwardBy(1);
    EXPECT_FALSE(chat->presentedViewController());

    // Cancel sends nothing.
    picker = tapEntryForPicker(RidoIMAccessoryView::kEntryPhotoLibrary);
    ASSERT_TRUE(picker);
    picker->cancel();
    env.fastForwardBy(1);
    EXPECT_FALSE(chat->presentedViewController());
    EXPECT_EQ(picked->images.size(), 1u);
}

class MapScreenTest : public AccessoryPanelTest {
protected:
    std::shared_ptr<RidoIMMapViewController> openMap() {
        entry(RidoIMAccessoryView::kEntryMap)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        env.fastForwardBy(0.6);
        return std::dynamic_pointer_cast<RidoIMMapViewController>(navigation->topViewController());
    }
    static base::Location at(double latitude, double longitude) {
        base::Location location;
        location.coordinate = {latitude, longitude};
        return location;
    }
};

TEST_F(MapScreenTest, AKnownPositionIsPinnedWithItsPlaceAndSentOnConfirm) {
    shell->location->location = at(31.2304, 121.4737);
    base::Placemark place;
    place.country = "China";
    place.administrativeArea = "";
    place.locality = "Shanghai";
    place.subLocality = "Huangpu";
    place.thoroughfare = "Nanjing Road";
    shell->location->place = place;
    auto map = openMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(shell->location->locationDelegate(), map);
    ASSERT_TRUE(map->mapView());
    ASSERT_TRUE(map->userAnnotation());
    EXPECT_EQ(map->userAnnotation()->title(), "ChinaShanghaiHuangpuNanjing Road");
    EXPECT_EQ(map->mapView()->region().span.latitudeDelta, 0.01);
    EXPECT_EQ(map->mapView()->selectedAnnotations().size(), 1u);
    auto pin = std::dynamic_pointer_cast<AnnotationView>(map->mapView()->viewForAnnotation(map->userAnnotation()));
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->pinColor, ui::PinAnnotationColor::Green);
    EXPECT_TRUE(pin->canShowCallout);
    EXPECT_EQ(pin->reuseIdentifier(), "PinAnnotationView");
    auto image = ui::snapshotView(*map->view(), 2);
    ASSERT_TRUE(image);
    test::expectMatchesGolden(*image, __FILE__, "location_map", 8);

    // A move replaces the pin; the turn-back button centres on it.
    map->locationDidChanged(at(31.2404, 121.4837), placeIn("Shanghai"));
    EXPECT_EQ(map->mapView()->annotations().size(), 1u);
    EXPECT_EQ(map->userAnnotation()->title(), "Shanghai");
    map->mapView()->setCenterCoordinate({0, 0}, false);
    map->backButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_DOUBLE_EQ(map->mapView()->centerCoordinate().latitude, 31.2404);

    map->confirmLocation();
    ASSERT_EQ(picked->places.size(), 1u);
    EXPECT_DOUBLE_EQ(picked->places[0].latitude, 31.2404);
    EXPECT_EQ(picked->places[0].name, "Shanghai");
    env.fastForwardBy(1);
    EXPECT_EQ(navigation->topViewController(), chat);
    EXPECT_FALSE(shell->location->locationDelegate()) << "no longer the service's delegate";
    EXPECT_EQ(shell->location->stops, 1);
}

TEST_F(MapScreenTest, WithoutAPositionConfirmingSendsNothingAndCloses) {
    auto map = openMap();
    ASSERT_TRUE(map);
    EXPECT_TRUE(tipShowing()) << "waiting for the position";
    EXPECT_FALSE(map->mapView());
    map->confirmLocation();
    env.fastForwardBy(1);
    EXPECT_TRUE(picked->places.empty());
    EXPECT_EQ(navigation->topViewController(), chat);
}

TEST_F(MapScreenTest, AFailureAlertsAndForgetsThePin) {
    shell->location->location = at(31.2304, 121.4737);
    auto map = openMap();
    ASSERT_TRUE(map);
    map->locationDidFail();
    env.runUntilIdle();
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), base::Bundle::localizedString("location_error"));
    EXPECT_EQ(map->mapView()->annotations().size(), 1u) << "the old pin stays drawn";
    map->confirmLocation();
    EXPECT_TRUE(picked->places.empty());
}

TEST_F(MapScreenTest, LocationOffClosesTheMapASecondLater) {
    shell->location->enabled = false;
    auto map = openMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(navigation->topViewController(), map);
    env.fastForwardBy(1.5);
    EXPECT_EQ(navigation->topViewController(), chat);
    EXPECT_TRUE(picked->places.empty());
}

TEST(MapPlaceNameTest, PartsAreJoinedSkippingEmptyOnes) {
    base::Placemark place;
    EXPECT_EQ(RidoIMMapViewController::placeName(place), "");
    place.country = "China";
    place.locality = "Hangzhou";
    EXPECT_EQ(RidoIMMapViewController::placeName(place), "ChinaHangzhou");
}

}  // namespace
