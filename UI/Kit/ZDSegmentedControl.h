// The platform segmented control with a flat, tint-coloured look on old systems (major
// version 6 or less): a rounded 4-point border, clear segments, a filled selected segment, and
// a 29-point height. On newer systems it is the platform control, never shorter than 29 points
// in its intrinsic size.
//
// Contract: main thread only. The system version is read once per process (DeviceSystemMajorVersion).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/SegmentedControl.h"

class ZDSegmentedControl : public ui::SegmentedControl {
public:
    static std::shared_ptr<ZDSegmentedControl> create(const ui::Rect& frame = {});
    static std::shared_ptr<ZDSegmentedControl> withItems(const std::vector<ui::SegmentItem>& items);
    std::string className() const override { return "ZDSegmentedControl"; }

    // On old systems a height of 1 or less becomes 29 and a width of 1 or less 80 per segment + 1.
    void setFrame(const ui::Rect& frame) override;
    void setTintColor(const ui::Color& color);
    // The fitting size with the height raised to at least 29.
    ui::Size intrinsicContentSize() const;
    void initWithFrame(const ui::Rect& frame) override;

    static bool isOldSystem();

protected:
    ZDSegmentedControl() = default;

private:
    void segmentedControlInit();
    void tintColorUpdated();
    void backgroundColorUpdated();
};

// A view that refuses a fully transparent background colour and keeps the one it had.
class ZDNonClearBgColorView : public ui::View {
public:
    static std::shared_ptr<ZDNonClearBgColorView> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDNonClearBgColorView"; }
    void setBackgroundColor(const ui::Color& color) override;

protected:
    ZDNonClearBgColorView() = default;
};
