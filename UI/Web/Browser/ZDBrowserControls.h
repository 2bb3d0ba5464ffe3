// The native controls of a dynamic page: one tappable image view per image element and one
// tappable clear view per panel, nested like the view tree. A control refers to its element
// weakly and takes its frame (already scaled, in points) from it; a single tap on a control
// travels up the element tree to the nearest element with a click action
// (ZDBrowserEventUtil). Each control carries its element's id as accessibility identifier.
//
// Contract: main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/ImageView.h"
#include "ui/View.h"

class ZDBrowserView;

class ZDBrowserViewControl {
public:
    virtual ~ZDBrowserViewControl() = default;
    // Keeps the element and takes its frame.
    virtual void setLogicView(const std::shared_ptr<ZDBrowserView>& view) = 0;
    virtual std::shared_ptr<ZDBrowserView> getLogicView() const = 0;
    // -1: clear; else the colour 0xRRGGBB.
    virtual void setBgColor(int64_t color) = 0;
};

class ZDBrowserImageControl final : public ui::ImageView, public ZDBrowserViewControl {
public:
    static std::shared_ptr<ZDBrowserImageControl> create();
    std::string className() const override { return "ZDBrowserImageControl"; }

    void setLogicView(const std::shared_ptr<ZDBrowserView>& view) override;
    std::shared_ptr<ZDBrowserView> getLogicView() const override { return logicView_.lock(); }
    void setBgColor(int64_t color) override;
    // Hands the URL to the page's picture binder (not tiled); nothing for an empty URL.
    void setImageUrl(const std::string& url);
    void onClick();

private:
    ZDBrowserImageControl() = default;
    std::weak_ptr<ZDBrowserView> logicView_;
};

class ZDBrowserPanelControl final : public ui::View, public ZDBrowserViewControl {
public:
    static std::shared_ptr<ZDBrowserPanelControl> create();
    std::string className() const override { return "ZDBrowserPanelControl"; }

    void setLogicView(const std::shared_ptr<ZDBrowserView>& view) override;
    std::shared_ptr<ZDBrowserView> getLogicView() const override { return logicView_.lock(); }
    void setBgColor(int64_t color) override;
    // Later children are above earlier ones.
    void addChild(const std::shared_ptr<ui::View>& control) { addSubview(control); }
    void onClick();

private:
    ZDBrowserPanelControl() = default;
    std::weak_ptr<ZDBrowserView> logicView_;
};

class ZDBrowserUIFactory {
public:
    virtual ~ZDBrowserUIFactory() = default;
    // New controls with a zero frame.
    virtual std::shared_ptr<ZDBrowserImageControl> getImage();
    virtual std::shared_ptr<ZDBrowserPanelControl> getPanel();
};

class ZDBrowserEventUtil final {
public:
    // Asks the control's element, then its ancestors, to handle the trigger type; stops at
    // the first that does. Nothing for no control.
    static void handleEvent(int triggerType, ZDBrowserViewControl* control);
};
