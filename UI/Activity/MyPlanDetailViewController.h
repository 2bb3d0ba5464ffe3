// One calendar plan, read only: its title, start and reminder, a button that hands the plan's
// link to the opener's callback (shown only for a plan with a link and an opener with a
// callback), a delete button, and "编辑", which opens the plan editor on
// it. The screen shows the plan again whenever plans change ("refreshPlansData"). A delete
// removes the record, cancels the plan's reminders, posts "refreshPlansData" and closes; a
// delete the store refuses is rolled back, reported in an alert, and the screen stays.
//
// Contract: main thread only. Made with create(); the opener sets plan, userId and
// detailsClickBlock, then pushes it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "UI/Kit/ZDViewController.h"
#include "base/Json.h"
#include "store/ManagedObject.h"
#include "ui/Button.h"
#include "ui/View.h"

namespace ui {
class NavigationController;
}

class MyPlanDetailViewController : public ZDViewController {
public:
    static std::shared_ptr<MyPlanDetailViewController> create() {
        return ZDViewController::create<MyPlanDetailViewController>();
    }
    std::string className() const override { return "MyPlanDetailViewController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    std::shared_ptr<store::ManagedObject> plan;
    std::string userId = "0";
    std::function<void(const std::string&)> detailsClickBlock;
    const base::Json& planDic();

    void showDetailPlanInfo();
    void refreshPlansData();
    void editPlan();
    void detailsLook();
    void deletePlan();

    // The detail of the plan a calendar reminder names, pushed on `navigation`; false when the
    // notification is no calendar reminder or its plan is gone.
    static bool showPlanOfReminder(const base::Json& notification,
                                   const std::shared_ptr<ui::NavigationController>& navigation);

    // The start row's text: "yyyy-MM-dd" for all-day plans, else "yyyy-MM-dd 下午 hh:mm".
    static std::string startText(const base::Json& planDictionary);

    std::shared_ptr<ui::View> planDetailContainer;
    std::shared_ptr<ui::Button> planTitle;
    std::shared_ptr<ui::Button> planStartTime;
    std::shared_ptr<ui::Button> planRemind;
    std::shared_ptr<ui::Button> detailsBtn;
    std::shared_ptr<ui::Button> planDeleteBtn;

private:
    std::optional<base::Json> planDic_;
    bool deleted_ = false;
};
