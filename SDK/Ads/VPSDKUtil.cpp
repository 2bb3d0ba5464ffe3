#include "SDK/Ads/VPSDKUtil.h"

#include <cmath>
#include <cstdlib>

#include "SDK/Ads/IdentifierAdditionVantelP4P.h"
#include "SDK/Ads/VPSDKFtkn.h"
#include "SDK/Analytics/UT.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/Device.h"
#include "base/DeviceReadings.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Random.h"
#include "base/StringUtil.h"
#include "ui/Screen.h"
#include "ui/StatusBar.h"

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// The system version's number value, as the platform reads a number from the start of a
// text ("7.0.4" reads as 7.0).
double systemVersionNumber() {
    return std::strtod(base::Device::systemVersion().c_str(), nullptr);
}

}  // namespace

std::string VPSDKUtil::getClickId() {
    std::string id = newUUIDString() + std::to_string(currentTimeInseconds()) +
                     std::to_string(base::Random::next32() % 1000);
    VPSDKFtkn::uploadClickId(id);
    return id;
}

std::string VPSDKUtil::newUUIDString() {
    std::string identifier = IdentifierAdditionVantelP4P::vantelIdentifier();
    return identifier.size() < 4 ? "0000" : identifier.substr(0, 4);
}

std::string VPSDKUtil::getLocation() {
    base::Coordinate location = base::DeviceReadings::lastKnownLocation().value_or(base::Coordinate{});
    char text[96];
    std::snprintf(text, sizeof text, "%f, %f", location.longitude, location.latitude);
    return text;
}

std::optional<std::pair<base::Data, base::Data>> VPSDKUtil::getLocationData() {
    std::vector<std::string> parts = split(getLocation(), ',');
    if (parts.size() != 2) return std::nullopt;
    auto longitude = locationToData(parts[0]);
    auto latitude = locationToData(parts[1]);
    if (!longitude || !latitude) return std::nullopt;
    return std::make_pair(*longitude, *latitude);
}

std::optional<base::Data> VPSDKUtil::locationToData(const std::string& coordinate) {
    std::vector<std::string> pieces = split(coordinate, '.');
    if (pieces.size() != 2) return std::nullopt;
    // The degrees keep their sign; the minutes come from the digits after the point alone.
    int degrees = static_cast<int>(std::strtol(pieces[0].c_str(), nullptr, 10));
    double fraction = std::strtod(("0." + pieces[1]).c_str(), nullptr);
    int minutes = static_cast<int>(fraction * 60);
    auto value = static_cast<uint16_t>(((degrees + 180) << 6) | (minutes & 0x3F));
    return base::Data{static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value & 0xFF)};
}

std::string VPSDKUtil::deviceIdentifierForAdvertising() { return UT::utdid().value_or(""); }

float VPSDKUtil::getBatteryLevel() {
    base::DeviceReadings::setBatteryMonitoringEnabled(true);
    double level = base::DeviceReadings::batteryLevel();
    return level < 0 ? 100.0f : static_cast<float>(level * 100);
}

int VPSDKUtil::getAppNums() {
    const std::string folder = "/var/mobile/Applications/";
    if (!base::isDirectory(folder)) return 0;
    return static_cast<int>(base::contentsOfDirectory(folder).size());
}

int64_t VPSDKUtil::currentTimeInMilliseconds() {
    double now = base::Clock::now();
    auto seconds = static_cast<int64_t>(std::floor(now));
    auto micros = static_cast<int64_t>((now - static_cast<double>(seconds)) * 1e6);
    return seconds * 1000 + micros / 1000;
}

int32_t VPSDKUtil::currentTimeInseconds() {
    return static_cast<int32_t>(static_cast<int64_t>(std::floor(base::Clock::now())));
}

int VPSDKUtil::newtworkType() {
    // The status bar's data network item; a hidden bar shows none.
    std::optional<base::DataNetworkType> item;
    if (!ui::StatusBar::isHidden()) item = base::DeviceReadings::dataNetworkItem();
    switch (item ? static_cast<int>(*item) : 0) {
    case 1: return 2;
    case 2: return 3;
    case 3:
    case 4: return 0;
    case 5: return 1;
    default: return -1;
    }
}

std::pair<float, float> VPSDKUtil::getResolution() {
    auto screen = ui::Screen::mainScreen();
    ui::Rect bounds = screen->bounds();
    double scale = screen->scale();
    return {static_cast<float>(bounds.size.width * scale), static_cast<float>(bounds.size.height * scale)};
}

float VPSDKUtil::getDpi() {
    return base::Device::userInterfaceIdiom() == base::UserInterfaceIdiom::Tablet ? 132.0f : 163.0f;
}

float VPSDKUtil::getBrightness() {
    if (systemVersionNumber() > 5.0)
        return static_cast<float>(ui::Screen::mainScreen()->brightness() * 100);
    return 0;
}

int VPSDKUtil::getSystemVersion() {
    // A small allowance so that versions such as 6.1 are not read as 60.999….
    return static_cast<int>(systemVersionNumber() * 10 + 1e-9);
}

std::string VPSDKUtil::appPackageNameString() { return base::Bundle::identifier(); }

uint32_t VPSDKUtil::CRC32Value(const base::Data& data) { return base::crc32(data); }
