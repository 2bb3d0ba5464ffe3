// The activity item list page, in the form the shell opens it: made for an activity id
// (init), it asks the app server for the activity and takes its title; until then it shows
// the id it was given.
//
// Contract: main thread only; a ZDViewController. The request goes out when the view loads.
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"

namespace ui {
class Label;
}

class BannerListController : public ZDViewController {
public:
    static std::shared_ptr<BannerListController> create() { return ZDViewController::create<BannerListController>(); }
    // init: with the activity id.
    static std::shared_ptr<BannerListController> init(const std::string& activityId);
    using ZDViewController::init;
    std::string className() const override { return "BannerListController"; }

    std::string activityId;
    // Set when the page opens from outside (a push, a splash picture): no pulling to the
    // neighbouring activities.
    bool notNeededRefresh = false;

    void viewDidLoad() override;
    const std::shared_ptr<ui::Label>& activityLabel() const { return activityLabel_; }

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

private:
    std::shared_ptr<ui::Label> activityLabel_;
};
