#include "UI/Activity/MyPlanDetailViewController.h"

#include "Assist/ZDImage.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Calendar/DataManager.h"
#include "SDK/Calendar/DateUtilsForCalendar.h"
#include "SDK/Calendar/Plan.h"
#include "UI/Activity/CalendarViewController.h"
#include "UI/Activity/MyPlanViewController.h"
#include "base/Application.h"
#include "base/NotificationCenter.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/BarButtonItem.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

const ui::Color kPanel = ui::Color::hex(0xF2F2F2);
const ui::Color kText = ui::Color::hex(0x3C3C3C);

std::string formText(const base::Json& form, const char* key) {
    auto found = form.find(key);
    return found != form.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::shared_ptr<ui::Button> infoRow(const ui::Rect& frame) {
    auto row = ui::Button::create(frame);
    row->setBackgroundColor(kPanel);
    row->setTitleColor(kText, ui::ControlStateNormal);
    row->setTitleColor(kText, ui::ControlStateHighlighted);
    row->titleLabel()->setFont(ui::Font::named("Helvetica", 15));
    return row;
}

}  // namespace

const base::Json& MyPlanDetailViewController::planDic() {
    if (!planDic_) planDic_ = plan && !deleted_ ? Plan(plan).converToDictionary() : base::Json::object();
    return *planDic_;
}

std::string MyPlanDetailViewController::startText(const base::Json& form) {
    auto found = form.find("start_time");
    if (found == form.end()) return "";
    const auto start = base::dateFromJson(*found);
    if (!start) return "";
    if (form.value("is_all_day", false)) return DateUtilsForCalendar::dateToStrByFormat(*start, "yyyy-MM-dd");
    return DateUtilsForCalendar::localizeDayPeriod(DateUtilsForCalendar::dateToStrByFormat(*start, "yyyy-MM-dd a hh:mm"));
}

void MyPlanDetailViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    auto self = std::static_pointer_cast<MyPlanDetailViewController>(shared_from_this());
    std::weak_ptr<MyPlanDetailViewController> weak = self;
    edgesForExtendedLayout = ui::RectEdgeNone;
    base::NotificationCenter::defaultCenter().addObserver(
        self, kRefreshPlansDataNotification, nullptr,
        [weak](const base::Notification&) { if (auto s = weak.lock()) s->refreshPlansData(); });

    auto back = ui::Button::create({0, 0, 50, 30});
    back->setImage(ZDImage::imageNamed("back"), ui::ControlStateNormal);
    back->setTitle("返回", ui::ControlStateNormal);
    back->titleLabel()->setFont(ui::Font::named("Helvetica", 13));
    back->setTitleEdgeInsets({0, 10, 0, 0});
    back->addTarget(self, [weak](ui::Control&, unsigned) {
        auto s = weak.lock();
        if (s && s->navigationController()) s->navigationController()->popViewControllerAnimated(true);
    }, ui::ControlEventTouchUpInside);
    // The bar keeps its items at its own margin from the screen's edges; a fixed space of -12
    // before them would lay 返回 and 编辑 on the edges themselves.
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(back));
    auto title = ui::Label::create({173, 13, 67, 17});
    title->setText("查看事件");
    title->setFont(ui::Font::named("Helvetica", 16));
    title->setTextColor(ui::Color::whiteColor());
    title->setBackgroundColor(ui::Color::clear());
    navigationItem()->setTitleView(title);
    auto edit = ui::Button::create({0, 0, 40, 30});
    edit->setTitle("编辑", ui::ControlStateNormal);
    edit->titleLabel()->setFont(ui::Font::named("Helvetica", 14));
    edit->addTarget(self, [weak](ui::Control&, unsigned) { if (auto s = weak.lock()) s->editPlan(); },
                    ui::ControlEventTouchUpInside);
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withCustomView(edit));

    const double width = view()->bounds().size.width;
    view()->setBackgroundColor(kPanel);
    planDetailContainer = ui::View::create({0, 0, width, 260});
    planDetailContainer->setBackgroundColor(kPanel);
    view()->addSubview(planDetailContainer);
    planTitle = infoRow({0, 15, width, 50});
    planTitle->setEnabled(false);
    planDetailContainer->addSubview(planTitle);
    planStartTime = infoRow({0, 70, width, 50});
    planStartTime->setEnabled(false);
    planDetailContainer->addSubview(planStartTime);
    planRemind = infoRow({15, 135, width - 30, 44});
    planRemind->layer()->setBorderWidth(1);
    planRemind->layer()->setBorderColor(ui::Color::hex(0xCCCCCC));
    planRemind->setBackgroundImage(ZDImage::imageNamed("remindBtn.png"), ui::ControlStateHighlighted);
    planDetailContainer->addSubview(planRemind);
    detailsBtn = ui::Button::create({15, 200, width - 30, 44});
    detailsBtn->setTitle("查看活动页面", ui::ControlStateNormal);
    detailsBtn->setTitleColor(kText, ui::ControlStateNormal);
    detailsBtn->setBackgroundColor(ui::Color::whiteColor());
    detailsBtn->layer()->setBorderWidth(1);
    detailsBtn->layer()->setBorderColor(ui::Color::hex(0xCCCCCC));
    detailsBtn->layer()->setCornerRadius(5);
    detailsBtn->addTarget(self, [weak](ui::Control&, unsigned) { if (auto s = weak.lock()) s->detailsLook(); },
                          ui::ControlEventTouchUpInside);
    view()->addSubview(detailsBtn);
    planDeleteBtn = ui::Button::create({15, 260, width - 30, 44});
    planDeleteBtn->setTitle("删除事件", ui::ControlStateNormal);
    planDeleteBtn->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    planDeleteBtn->setBackgroundColor(ui::Color::rgba(0.7, 0.09, 0, 1));
    planDeleteBtn->layer()->setCornerRadius(5);
    planDeleteBtn->addTarget(self, [weak](ui::Control&, unsigned) { if (auto s = weak.lock()) s->deletePlan(); },
                             ui::ControlEventTouchUpInside);
    view()->addSubview(planDeleteBtn);
    showDetailPlanInfo();
}

void MyPlanDetailViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    UT::pageEnter("calendar_detail");
}

void MyPlanDetailViewController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    UT::pageLeave("calendar_detail");
}

void MyPlanDetailViewController::showDetailPlanInfo() {
    if (!planTitle) return;
    const base::Json& form = planDic();
    planTitle->setTitle(formText(form, "title"), ui::ControlStateNormal);
    planStartTime->setTitle(startText(form), ui::ControlStateNormal);
    const auto remind = form.find("remind_time");
    planRemind->setTitle(Plan::remindText(remind != form.end() && remind->is_number() ? remind->get<int64_t>() : -1),
                         ui::ControlStateNormal);
    // A plan the shopper made has no event page, and an opener without a callback opens none:
    // the button shows only when its tap opens something, the delete button taking its place.
    const bool opensPage = !formText(form, "url").empty() && detailsClickBlock;
    detailsBtn->setHidden(!opensPage);
    ui::Rect deleteFrame = planDeleteBtn->frame();
    deleteFrame.origin.y = opensPage ? detailsBtn->frame().maxY() + 16 : detailsBtn->frame().y();
    planDeleteBtn->setFrame(deleteFrame);
}

void MyPlanDetailViewController::refreshPlansData() {
    if (deleted_) return;
    planDic_.reset();
    showDetailPlanInfo();
}

void MyPlanDetailViewController::editPlan() {
    if (!plan || deleted_) return;
    auto editor = MyPlanViewController::create();
    editor->completeAction = "update";
    editor->userId = userId;
    editor->plan = plan;
    if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

void MyPlanDetailViewController::detailsLook() {
    const base::Json& form = planDic();
    UT::ctrlClicked("event_detail", base::Json{{"title", formText(form, "title")}, {"link", formText(form, "url")}});
    if (detailsClickBlock) detailsClickBlock(formText(form, "url"));
}

void MyPlanDetailViewController::deletePlan() {
    if (!plan || deleted_) return;
    const base::Json form = planDic();
    UT::ctrlClicked("event_delete", base::Json{{"title", formText(form, "title")}, {"link", formText(form, "url")}});
    auto& manager = DataManager::sharedInstance();
    auto context = manager.managedObjectContext();
    if (!context) return;
    const std::string planId = plan->stringForKey("id");
    context->deleteObject(plan);
    // A delete the store refuses is rolled back, so no later save commits it; the plan and
    // its reminders stay.
    if (manager.saveContext()) {
        ui::AlertView::create("删除失败", "", nullptr, std::string("确定"))->show();
        return;
    }
    deleted_ = true;
    Plan::cancelReminder(planId);
    base::NotificationCenter::defaultCenter().postNotificationName(kRefreshPlansDataNotification);
    auto navigation = navigationController();
    if (!navigation) return;
    auto suck = ui::Transition::create("suckEffect");
    suck->duration = 0.5;
    suck->timingFunction = ui::MediaTimingFunction::easeInEaseOut();
    navigation->view()->layer()->addAnimation(suck, "suckEffect");
    navigation->popViewControllerAnimated(true);
}

bool MyPlanDetailViewController::showPlanOfReminder(const base::Json& notification,
                                                    const std::shared_ptr<ui::NavigationController>& navigation) {
    if (!navigation || !notification.is_object()) return false;
    const base::Json& userInfo = notification.value(base::kLocalNotificationUserInfoKey, base::Json::object());
    if (!userInfo.is_object() || userInfo.value(kPlanReminderOwnerKey, std::string()) != kPlanReminderOwner) return false;
    const std::string planId = userInfo.value(kPlanReminderEventIDKey, std::string());
    if (planId.empty()) return false;
    const auto plans = DataManager::sharedInstance().fetchPlans("id = %@", {planId});
    if (plans.empty()) return false;
    auto detail = create();
    detail->plan = plans.front();
    detail->userId = plans.front()->stringForKey("user_id");
    navigation->pushViewController(detail, true);
    return true;
}
