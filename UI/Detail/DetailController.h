// The item detail page, in the form the shell opens it: made with create(), given the item id
// (setItemID) and, for affiliate links, the affiliate URL it was opened under. It shows the
// item it was given.
//
// Contract: main thread only; a ZDViewController.
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"
#include "ui/Geometry.h"

namespace ui {
class Label;
class View;
}

class DetailController : public ZDViewController {
public:
    static std::shared_ptr<DetailController> create() { return ZDViewController::create<DetailController>(); }
    std::string className() const override { return "DetailController"; }

    const std::string& itemID() const { return itemID_; }
    // The item whose detail the page loads; shown at once when the view exists.
    void setItemID(const std::string& itemID);
    // VaziriBizDelegate: the affiliate URL the page was opened under.
    const std::string& vaziriURL() const { return vaziriURL_; }
    void setVaziriURL(const std::string& url) { vaziriURL_ = url; }

    // The detail pages' hairline: a line of 0xD9D9D9 as wide as the screen, one physical
    // pixel high, ending at `point`'s y, added to `view`.
    static std::shared_ptr<ui::View> addOnePixelLineAtPoint(ui::Point point, const std::shared_ptr<ui::View>& view);

    void viewDidLoad() override;
    const std::shared_ptr<ui::Label>& itemLabel() const { return itemLabel_; }

private:
    std::string itemID_;
    std::string vaziriURL_;
    std::shared_ptr<ui::Label> itemLabel_;
};
