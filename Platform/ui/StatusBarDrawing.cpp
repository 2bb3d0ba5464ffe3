// The status bar's picture: what the phone paints in the strip above the app.
#include <cmath>
#include <cstdio>

#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/Device.h"
#include "base/DeviceReadings.h"
#include "ui/GraphicsContext.h"
#include "ui/StatusBar.h"
#include "ui/TextLayout.h"

namespace ui {

namespace {

constexpr double kBarMargin = 6;
constexpr double kSignalDot = 5.5;
constexpr double kSignalGap = 1;
constexpr double kBatteryWidth = 24;
constexpr double kBatteryHeight = 10;
const Font kBarFont = Font::systemFont(12);
const Font kBarTimeFont = Font::boldSystemFont(12);

const char* cellularName(base::DataNetworkType type) {
    switch (type) {
    case base::DataNetworkType::Network2G: return "E";
    case base::DataNetworkType::Network3G: return "3G";
    case base::DataNetworkType::Network4G: return "4G";
    case base::DataNetworkType::LTE: return "LTE";
    default: return "";
    }
}

// One line of bar text with its left edge at x, centred in the bar's height; answers its width.
double drawBarText(GraphicsContext& context, const std::string& text, double x, const Font& font, const Color& color) {
    AttributedString string(text, {.font = font, .foregroundColor = color});
    TextLayout layout(string);
    const Size size = layout.size();
    layout.draw(context, {x, (kStatusBarHeight - size.height) / 2});
    return size.width;
}

double barTextWidth(const std::string& text, const Font& font) {
    return TextLayout(AttributedString(text, {.font = font})).size().width;
}

// Five dots: filled while the phone has a signal, rings without one.
double drawSignal(GraphicsContext& context, double x, bool signal, const Color& color) {
    const double y = (kStatusBarHeight - kSignalDot) / 2;
    context.setFillColor(color);
    context.setStrokeColor(color);
    context.setLineWidth(1);
    for (int i = 0; i < 5; ++i) {
        const Rect dot(x + i * (kSignalDot + kSignalGap), y, kSignalDot, kSignalDot);
        if (signal)
            context.fillEllipseInRect(dot);
        else
            context.strokeEllipseInRect(dot.insetBy(0.5, 0.5));
    }
    return 5 * kSignalDot + 4 * kSignalGap;
}

// The Wi-Fi fan: a dot and two arcs opening upwards.
double drawWiFi(GraphicsContext& context, double x, const Color& color) {
    constexpr double kWidth = 14;
    const Point centre{x + kWidth / 2, kStatusBarHeight / 2 + 4.5};
    context.setFillColor(color);
    context.beginPath();
    context.moveTo(centre);
    context.addArc(centre, 2.5, -M_PI * 3 / 4, -M_PI / 4, ArcDirection::Clockwise);
    context.closePath();
    context.fillPath();
    context.setStrokeColor(color);
    context.setLineWidth(1.6);
    for (double radius : {5.5, 8.5}) {
        context.beginPath();
        context.addArc(centre, radius, -M_PI * 3 / 4, -M_PI / 4, ArcDirection::Clockwise);
        context.strokePath();
    }
    return kWidth;
}

// The battery: an outline with its nub, filled to the level.
void drawBattery(GraphicsContext& context, double x, std::optional<double> level, const Color& color) {
    const Rect body(x, (kStatusBarHeight - kBatteryHeight) / 2, kBatteryWidth - 2, kBatteryHeight);
    context.setStrokeColor(color);
    context.setLineWidth(1);
    context.beginPath();
    context.addRoundedRect(body.insetBy(0.5, 0.5), 2);
    context.strokePath();
    context.setFillColor(color);
    context.fillRect({body.maxX(), body.midY() - 2, 1.5, 4});
    if (level && *level > 0) {
        const Rect inside = body.insetBy(2, 2);
        context.fillRect({inside.x(), inside.y(), inside.width() * *level, inside.height()});
    }
}

}  // namespace

void StatusBar::draw(GraphicsContext& context) {
    const Rect bar = frame();
    if (bar.isEmpty() || bar.width() < bar.height())
        return;
    const bool defaultStyle = style() == StatusBarStyle::Default;
    const bool ownBackground = base::Device::systemMajorVersion() < 7;
    const Color ink = defaultStyle ? Color::black() : Color::whiteColor();
    GraphicsStateSaver saver(context);
    context.translate(bar.x(), bar.y());
    const double width = bar.width();
    if (ownBackground) {
        context.setFillColor(defaultStyle ? Color::white(0.85) : Color::black());
        context.fillRect({0, 0, width, kStatusBarHeight});
    }

    // Left: the signal, the carrier and the data network.
    const auto network = base::DeviceReadings::dataNetworkItem();
    const bool connected = network && *network != base::DataNetworkType::None;
    double x = kBarMargin;
    x += drawSignal(context, x, connected, ink) + 4;
    if (!connected) {
        drawBarText(context, "无服务", x, kBarFont, ink);
    } else {
        const auto carrier = base::Device::current().carrier;
        if (carrier && carrier->carrierName && !carrier->carrierName->empty())
            x += drawBarText(context, *carrier->carrierName, x, kBarFont, ink) + 4;
        if (*network == base::DataNetworkType::WiFi)
            drawWiFi(context, x, ink);
        else
            drawBarText(context, cellularName(*network), x, kBarFont, ink);
    }

    // Middle: the time.
    const std::string time = base::formatDate(base::Date::now(), "HH:mm");
    drawBarText(context, time, (width - barTextWidth(time, kBarTimeFont)) / 2, kBarTimeFont, ink);

    // Right: the level in per cent, then the battery.
    const auto level = base::DeviceReadings::batteryCharge();
    const double batteryX = width - kBarMargin - kBatteryWidth;
    drawBattery(context, batteryX, level, ink);
    if (level) {
        char percent[8];
        std::snprintf(percent, sizeof percent, "%d%%", static_cast<int>(std::lround(*level * 100)));
        drawBarText(context, percent, batteryX - 3 - barTextWidth(percent, kBarFont), kBarFont, ink);
    }
}

}  // namespace ui
