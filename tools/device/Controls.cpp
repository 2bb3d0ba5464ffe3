#include "device/Controls.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <vector>

#include "base/Application.h"
#include "base/Base64.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Location.h"
#include "base/Microphone.h"
#include "base/AddressBook.h"
#include "base/Motion.h"
#include "base/RunLoop.h"
#include "device/CameraPictures.h"
#include "device/PageEvents.h"
#include "device/PaymentApp.h"
#include "net/Reachability.h"
#include "ui/Camera.h"
#include "ui/ViewController.h"

namespace device {

namespace {

// Who opens a URL or sends a push from the page.
constexpr char kSourceApplication[] = "device.page";

void toForeground() {
    auto app = base::Application::shared();
    if (app->applicationState() == base::ApplicationState::Background)
        app->enterForeground();
    app->becomeActive();
}

// The "users" list of a sandbox's users file; empty when it cannot be read.
base::Json usersOf(const std::string& path) {
    auto bytes = base::readFile(path);
    auto parsed = bytes ? base::parseJson(base::stringFromData(*bytes)) : std::nullopt;
    if (!parsed || !parsed->is_object())
        return base::Json::array();
    auto users = parsed->find("users");
    return users != parsed->end() && users->is_array() ? *users : base::Json::array();
}

}  // namespace

base::Json Controls::sampleAccounts(const std::string& sandboxDataFolder) {
    base::Json shoppers = base::Json::array();
    for (const auto& user : usersOf(base::appendPath(sandboxDataFolder, "gateway/users.json"))) {
        if (!user.is_object() || base::jsonString(user, "nick").empty())
            continue;
        auto checkCode = user.find("needCheckCode");
        shoppers.push_back({{"nick", base::jsonString(user, "nick")},
                            {"password", base::jsonString(user, "password")},
                            {"checkCode", checkCode != user.end() && checkCode->is_boolean() && checkCode->get<bool>()}});
    }
    base::Json microblog = base::Json::array();
    for (const auto& user : usersOf(base::appendPath(sandboxDataFolder, "microblog/users.json"))) {
        if (!user.is_object() || base::jsonString(user, "account").empty())
            continue;
        microblog.push_back({{"account", base::jsonString(user, "account")},
                             {"password", base::jsonString(user, "password")},
                             {"nick", base::jsonString(user, "nick")}});
    }
    return {{"shoppers", shoppers}, {"microblog", microblog}};
}

Controls::Controls(std::function<void(const std::string&)> log, std::function<void()> restart)
    : log_(std::move(log)), restart_(std::move(restart)) {}

bool Controls::handles(const base::Json& event) const {
    static const char* kTypes[] = {"home",    "open-url",       "push",          "network",
                                   "location", "memory-warning", "restart",       "open-notification",
                                   "camera",  "motion",         "microphone",    "payment-app",
                                   "contacts"};
    const std::string type = event.is_object() ? base::jsonString(event, "type") : "";
    for (const char* known : kTypes)
        if (type == known)
            return true;
    return false;
}

bool Controls::apply(const base::Json& event, std::string* error) {
    if (!handles(event))
        return refuseEvent(error, "not a device button");
    const std::string type = base::jsonString(event, "type");
    auto app = base::Application::shared();
    if (type == "home") {
        home();
    } else if (type == "open-url") {
        const std::string url = base::jsonString(event, "url");
        if (url.empty())
            return refuseEvent(error, "no URL to open");
        if (homeTask_)
            base::RunLoop::main().cancel(homeTask_);
        homeTask_ = 0;
        toForeground();
        const bool handled = app->deliverOpenURL(url, kSourceApplication);
        log_("open " + url + (handled ? " (handled)" : " (not handled)"));
    } else if (type == "push") {
        auto payload = event.find("payload");
        if (payload == event.end() || !payload->is_object())
            return refuseEvent(error, "a push payload is a JSON object");
        auto background = event.find("background");
        if (background != event.end() && background->is_boolean() && background->get<bool>()) {
            // It comes through the phone's push service, as a push from a server does: the
            // app away, its banner shows (Notifications) until the person taps it.
            if (homeTask_)
                base::RunLoop::main().cancel(homeTask_);
            homeTask_ = 0;
            app->enterBackground();
            const size_t banners = app->presentedNotifications().size();
            app->receiveRemoteNotification(*payload);
            std::string outcome = " (background: a banner)";
            if (!app->isRegisteredForRemoteNotifications())
                outcome = " (background: dropped, the app has not registered for pushes)";
            else if (app->presentedNotifications().size() == banners)
                outcome = " (background: no banner, the push has no alert text)";
            log_("push " + payload->dump() + outcome);
        } else {
            toForeground();
            app->deliverRemoteNotification(*payload);
            log_("push " + payload->dump());
        }
    } else if (type == "network") {
        const std::string network = base::jsonString(event, "network");
        if (network == "wifi")
            net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi);
        else if (network == "cellular")
            net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWWAN);
        else if (network == "offline")
            net::Reachability::setSimulatedNetwork(net::NetworkStatus::NotReachable);
        else
            return refuseEvent(error, "the network is wifi, cellular or offline");
        log_("network " + network);
    } else if (type == "location") {
        return location(event, error);
    } else if (type == "open-notification") {
        auto id = event.find("id");
        if (id == event.end() || !id->is_number_unsigned())
            return refuseEvent(error, "no banner to open");
        if (homeTask_)
            base::RunLoop::main().cancel(homeTask_);
        homeTask_ = 0;
        if (!app->openNotification(id->get<uint64_t>()))
            return refuseEvent(error, "that banner is no longer shown");
        log_("opened the notification #" + std::to_string(id->get<uint64_t>()));
    } else if (type == "camera") {
        return camera(event, error);
    } else if (type == "motion") {
        const std::string motion = base::jsonString(event, "motion");
        if (motion == "still")
            base::Accelerometer::setPhoneMotion(base::PhoneMotion::Still);
        else if (motion == "shaking")
            base::Accelerometer::setPhoneMotion(base::PhoneMotion::Shaking);
        else if (motion == "shake")
            base::Accelerometer::setPhoneMotion(base::PhoneMotion::Shake);
        else
            return refuseEvent(error, "the phone is still, shaking or shaken");
        log_("phone " + motion);
    } else if (type == "microphone") {
        return microphone(event, error);
    } else if (type == "payment-app") {
        return paymentApp(event, error);
    } else if (type == "contacts") {
        return contacts(event, error);
    } else if (type == "memory-warning") {
        ui::ViewController::simulateMemoryWarning();
        log_("memory warning");
    } else if (type == "restart") {
        log_("restart");
        if (restart_)
            restart_();
    }
    return true;
}

bool Controls::location(const base::Json& event, std::string* error) {
    using base::LocationSimulator;
    const std::string state = base::jsonString(event, "location");
    if (state == "off") {
        LocationSimulator::setServicesEnabled(false);
        log_("location services off");
        return true;
    }
    if (state == "denied") {
        LocationSimulator::setServicesEnabled(true);
        LocationSimulator::setAuthorizationStatus(base::LocationAuthorizationStatus::Denied);
        log_("location denied to the app");
        return true;
    }
    if (state != "point")
        return refuseEvent(error, "the location is off, denied or a point");
    base::Location at;
    std::string named;
    if (const std::string place = base::jsonString(event, "place"); !place.empty()) {
        const auto& places = base::Geocoder::samplePlaces();
        auto found = std::find_if(places.begin(), places.end(), [&](const auto& sample) { return sample.name == place; });
        if (found == places.end())
            return refuseEvent(error, "no sample place is called " + place);
        at.coordinate = found->coordinate;
        named = " (" + place + ")";
    } else {
        auto latitude = event.find("latitude"), longitude = event.find("longitude");
        if (latitude == event.end() || longitude == event.end() || !latitude->is_number() || !longitude->is_number())
            return refuseEvent(error, "a point has a place or a latitude and a longitude");
        at.coordinate = {latitude->get<double>(), longitude->get<double>()};
        if (std::abs(at.coordinate.latitude) > 90 || std::abs(at.coordinate.longitude) > 180)
            return refuseEvent(error, "the latitude is within ±90 and the longitude within ±180");
    }
    at.horizontalAccuracy = 65;
    at.timestamp = base::Date::now();
    LocationSimulator::setServicesEnabled(true);
    LocationSimulator::setAuthorizationStatus(base::LocationAuthorizationStatus::Authorized);
    LocationSimulator::setDevicePosition(at);
    log_("location " + std::to_string(at.coordinate.latitude) + "," + std::to_string(at.coordinate.longitude) + named);
    return true;
}

// The camera: a sample picture, an upload (base64) or nothing, and where the hand holds it;
// or its sensor's noise level (true or false for on or off, or a level's name); or the room's
// light (dim true or false).
bool Controls::camera(const base::Json& event, std::string* error) {
    if (auto noise = event.find("noise"); noise != event.end()) {
        std::optional<ui::CameraScene::Noise> level;
        if (noise->is_boolean())
            level = noise->get<bool>() ? ui::CameraScene::Noise::On : ui::CameraScene::Noise::Off;
        else if (noise->is_string())
            level = sensorNoiseNamed(noise->get<std::string>());
        if (!level)
            return refuseEvent(error, "the camera's noise is off, on, strong or heavy");
        ui::CameraScene::setSensorNoise(*level);
        log_("camera: sensor noise " + sensorNoiseName(*level));
        return true;
    }
    if (auto dim = event.find("dim"); dim != event.end()) {
        if (!dim->is_boolean())
            return refuseEvent(error, "the room is dim (true) or lit (false)");
        ui::CameraScene::setDimRoom(dim->get<bool>());
        log_(std::string("camera: the room ") + (dim->get<bool>() ? "dim" : "lit"));
        return true;
    }
    ui::CameraPlacement placement = ui::CameraScene::placement();
    auto number = [&](const char* key, double& into, double low, double high) {
        auto found = event.find(key);
        if (found != event.end() && found->is_number()) into = std::clamp(found->get<double>(), low, high);
    };
    number("x", placement.offsetX, -480, 480);
    number("y", placement.offsetY, -640, 640);
    number("scale", placement.scale, 0.05, 3);
    number("angle", placement.angle, -360, 360);
    number("tilt", placement.tilt, 0, 0.6);
    const std::string show = base::jsonString(event, "show");
    const std::string upload = base::jsonString(event, "upload");
    if (!upload.empty()) {
        auto bytes = base::base64Decode(upload);
        if (!bytes)
            return refuseEvent(error, "the upload is not base64");
        if (!showUploadToCamera(*bytes, placement, error))
            return false;
        log_("camera: an uploaded picture");
        return true;
    }
    if (show.empty()) {
        moveCameraPicture(placement);
        log_("camera: moved");
        return true;
    }
    if (!showToCamera(show, placement, error))
        return false;
    log_("camera: " + show);
    return true;
}

// Home from the front sends the app to the background and brings it back a moment later;
// pressed again meanwhile, it brings it back at once.
void Controls::home() {
    auto app = base::Application::shared();
    if (app->applicationState() == base::ApplicationState::Background) {
        if (homeTask_)
            base::RunLoop::main().cancel(homeTask_);
        homeTask_ = 0;
        toForeground();
        log_("home: foreground");
        return;
    }
    app->enterBackground();
    log_("home: background");
    homeTask_ = base::RunLoop::main().postDelayed(kHomeAwaySeconds, alive_, [this] {
        homeTask_ = 0;
        if (base::Application::shared()->applicationState() == base::ApplicationState::Background) {
            toForeground();
            log_("home: foreground");
        }
    });
}

bool Controls::microphone(const base::Json& event, std::string* error) {
    const std::string action = base::jsonString(event, "microphone");
    if (action == "hold") {
        auto live = event.find("live");
        if (live != event.end() && live->is_boolean() && live->get<bool>()) {
            base::Microphone::beginLive();
            log_("microphone held (the person's voice)");
        } else {
            base::Microphone::hearSample();
            log_("microphone held (the sample recording)");
        }
    } else if (action == "samples") {
        // 8 kHz mono 16-bit little-endian samples, base64.
        auto bytes = base::base64Decode(base::jsonString(event, "pcm"));
        if (!bytes || bytes->size() % 2 != 0)
            return refuseEvent(error, "microphone samples are base64 of 16-bit samples");
        std::vector<int16_t> samples(bytes->size() / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
        base::Microphone::pushLive(samples);
    } else if (action == "release") {
        base::Microphone::endLive();
        log_("microphone released");
    } else {
        return refuseEvent(error, "the microphone is held, released or given samples");
    }
    return true;
}

bool Controls::paymentApp(const base::Json& event, std::string* error) {
    auto& app = PaymentApp::shared();
    const std::string action = base::jsonString(event, "payment-app");
    if (action == "install" || action == "remove") {
        app.setInstalled(action == "install");
        log_(action == "install" ? "payment app installed" : "payment app removed");
        return true;
    }
    if (action == "pay") {
        if (!app.pay(error))
            return false;
        log_("payment app: paid");
        return true;
    }
    if (action == "cancel") {
        if (!app.cancel(error))
            return false;
        log_("payment app: cancelled");
        return true;
    }
    return refuseEvent(error, "the payment app is installed, removed, or pays or cancels its order");
}

}  // namespace device

namespace device {

std::string Controls::contactsListing() {
    std::string listing;
    for (const auto& person : base::AddressBook::allPeople()) {
        listing += std::to_string(person.recordId) + "  " + base::AddressBook::compositeName(person) + " ";
        const char* separator = " ";
        for (const auto& phone : person.phones) {
            listing += separator + phone.value;
            separator = ", ";
        }
        listing += "\n";
    }
    if (base::AddressBook::authorization() != base::AddressBookAuthorization::Authorized)
        listing = "(the app may not read the address book)\n";
    return listing;
}

bool Controls::contacts(const base::Json& event, std::string* error) {
    const std::string action = base::jsonString(event, "contacts");
    if (action == "add") {
        base::AddressBookPerson person;
        person.firstName = base::jsonString(event, "first");
        person.lastName = base::jsonString(event, "last");
        if (person.firstName.empty() && person.lastName.empty())
            return refuseEvent(error, "a person in the address book has a name");
        if (const auto phone = base::jsonString(event, "phone"); !phone.empty())
            person.phones.push_back({base::AddressBook::kLabelMobile, phone});
        if (const auto email = base::jsonString(event, "email"); !email.empty())
            person.emails.push_back({base::AddressBook::kLabelHome, email});
        const int32_t id = base::AddressBook::addPerson(person);
        if (id == 0)
            return refuseEvent(error, "the address book is closed to the app");
        log_("address book: added " + base::AddressBook::compositeName(person) + " (#" + std::to_string(id) + ")");
    } else if (action == "remove") {
        auto id = event.find("id");
        if (id == event.end() || !id->is_number_integer() || !base::AddressBook::removePerson(id->get<int32_t>()))
            return refuseEvent(error, "no such person in the address book");
        log_("address book: removed #" + std::to_string(id->get<int32_t>()));
    } else if (action == "samples") {
        base::AddressBook::restoreSamples();
        log_("address book: the sample people");
    } else if (action == "allow" || action == "deny") {
        base::AddressBook::setAuthorization(action == "allow" ? base::AddressBookAuthorization::Authorized
                                                              : base::AddressBookAuthorization::Denied);
        log_(action == "allow" ? "address book: the app may read it" : "address book: closed to the app");
    } else {
        return refuseEvent(error, "the address book is added to, removed from, reset, allowed or denied");
    }
    return true;
}

}  // namespace device
