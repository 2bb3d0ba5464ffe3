// The special-offer and night-buy modules of the home tab: countdown texts on a virtual
// clock, the rows and columns built from the document, taps handed back to the home page with
// the document's own action strings, and the one-second timer that stops with its module.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "UI/FrontPage/FrontPageModules.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/Timer.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

// The home page as the modules see it.
class HomePage : public FrontPageModuleDelegate {
public:
    std::shared_ptr<ZDSFrontPageItem> frontPageItem() override { return item; }
    void handleSubviewAction(const std::string& action, ui::View&) override { actions.push_back(action); }
    std::shared_ptr<ZDSFrontPageItem> item = std::make_shared<ZDSFrontPageItem>();
    std::vector<std::string> actions;
};

// "yyyy-MM-dd HH:mm" of now plus `seconds`, in the device zone.
std::string endIn(double seconds) {
    return base::formatDate(base::Date(base::Clock::now() + seconds), "yyyy-MM-dd HH:mm");
}

// The clicks that reach the analytics SDK, as "<control> <page>".
class ClickRecorder : public UTExecProxy {
public:
    void ctrlClicked(const std::string& control, const base::Json&, const Text& page) override {
        clicks.push_back(control + " " + page.value_or("-"));
    }
    std::vector<std::string> clicks;
};

std::vector<std::shared_ptr<ui::Button>> buttonsIn(ui::View& view) {
    std::vector<std::shared_ptr<ui::Button>> found;
    for (const auto& child : view.subviews()) {
        if (auto button = std::dynamic_pointer_cast<ui::Button>(child)) found.push_back(button);
        for (auto& inner : buttonsIn(*child)) found.push_back(inner);
    }
    return found;
}

class FrontPageModulesTest : public testing::Test {
protected:
    FrontPageModulesTest() {
        // Whole minutes from now, so that "HH:mm" loses nothing.
        const double now = base::Clock::now();
        env.advanceClock(60 - (now - 60 * static_cast<long long>(now / 60)));
        UT::setExecProxy(tracker);
    }
    ~FrontPageModulesTest() override { UT::setExecProxy(nullptr); }
    std::shared_ptr<SaleBrandView> offers(size_t count) {
        home->item->brandTitle = "特价品牌";
        home->item->brandAction = "jump:page=specialOffer";
        for (size_t at = 0; at < count; ++at)
            home->item->brandItems.push_back({"品牌" + std::to_string(at), endIn(3600.0 * (at + 1)), "3折",
                                              std::nullopt, "shop:id=" + std::to_string(at + 1)});
        auto view = SaleBrandView::create({0, 0, 320, 190});
        view->del = home;
        view->buildViewDetail();
        return view;
    }

    test::TestEnvironment env;
    std::shared_ptr<HomePage> home = std::make_shared<HomePage>();
    std::shared_ptr<ClickRecorder> tracker = std::make_shared<ClickRecorder>();
};

TEST_F(FrontPageModulesTest, CountdownTexts) {
    struct Case {
        double seconds;
        std::string text;
    } cases[] = {
        {59, "已结束"},         {-600, "已结束"},       {59 * 60, "剩余59分钟"}, {60 * 60, "剩余1小时"},
        {1439 * 60, "剩余23小时"}, {1440 * 60, "剩余1天"}, {3 * 1440 * 60 + 5, "剩余3天"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getCountDownStringByMinutes(endIn(c.seconds)), c.text) << c.seconds;
    }
    EXPECT_EQ(getCountDownStringByMinutes("2099/01/01 10:00"), "已结束");
    EXPECT_EQ(getCountDownStringByMinutes(""), "已结束");
}

TEST_F(FrontPageModulesTest, SpecialOffersShowAtMostThreeRowsThatTickAndRouteTheirActions) {
    auto one = offers(1);
    ASSERT_EQ(one->timeArray.size(), 1u);
    ASSERT_TRUE(one->holderView);
    EXPECT_EQ(one->holderView->subviews().size(), 2u);  // the row and its button
    EXPECT_EQ(one->holderView->subviews()[0]->subviews().size(), 5u);  // no top line

    home->item->brandItems.clear();
    auto view = offers(5);
    ASSERT_EQ(view->timeArray.size(), 3u);
    EXPECT_EQ(view->timeArray[0]->text(), "剩余1小时");
    EXPECT_EQ(view->timeArray[2]->text(), "剩余3小时");
    std::vector<int> tags;
    for (auto& button : buttonsIn(*view->holderView)) tags.push_back(button->tag);
    EXPECT_EQ(tags, (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(view->holderView->subviews()[2]->frame().origin.y, 44);
    EXPECT_EQ(view->bgView->frame().origin.y, 42);

    // A minute later the timer has rewritten the texts.
    env.fastForwardBy(61);
    EXPECT_EQ(view->timeArray[0]->text(), "剩余58分钟");

    view->cellBtnClick(200);
    view->cellBtnClick(400);
    view->showAllClick();
    EXPECT_EQ(home->actions, (std::vector<std::string>{"shop:id=2", "jump:page=specialOffer"}));
    EXPECT_EQ(tracker->clicks, (std::vector<std::string>{"Homepage-特价品牌-2 SaleBrandView",
                                                         "Homepage-特价品牌-All SaleBrandView"}));
    // An offer that has ended stays tappable.
    env.fastForwardBy(2 * 3600);
    EXPECT_EQ(view->timeArray[0]->text(), "已结束");
    view->cellBtnClick(100);
    EXPECT_EQ(home->actions.back(), "shop:id=1");
}

TEST_F(FrontPageModulesTest, TheTimerStopsWhenTheModuleLeavesTheScreenOrGoesAway) {
    auto screen = ui::View::create({0, 0, 320, 600});
    auto view = offers(1);
    screen->addSubview(view);
    ASSERT_TRUE(view->countTimer);
    EXPECT_TRUE(view->countTimer->isValid());
    view->removeFromSuperview();
    EXPECT_FALSE(view->countTimer);
    const std::string before = view->timeArray[0]->text();
    env.fastForwardBy(3 * 3600);
    EXPECT_EQ(view->timeArray[0]->text(), before);

    // A module dropped while on its timer is freed: the timer holds it weakly.
    std::weak_ptr<SaleBrandView> gone = offers(2);
    EXPECT_TRUE(gone.expired());
    env.fastForwardBy(5);
    EXPECT_EQ(env.pendingTaskCount(), 0u) << env.describePendingTasks();
}

TEST_F(FrontPageModulesTest, NightBuysShowAColumnPerEntryUpToThree) {
    home->item->bedtimeTitle = "夜间购";
    home->item->bedtimeSubtitle = "22点后";
    home->item->bedtimeItems = {{"A", "¥9", std::nullopt, "item:id=1"}, {"B", "¥8", std::nullopt, "item:id=2"}};
    auto view = BedTimeView::create({0, 0, 320, 207});
    view->del = home;
    view->buildViewDetail();
    ASSERT_TRUE(view->bgView);
    std::vector<int> tags;
    for (auto& button : buttonsIn(*view->bgView)) tags.push_back(button->tag);
    EXPECT_EQ(tags, (std::vector<int>{0, 1}));
    EXPECT_EQ(view->bgView->subviews()[1]->frame().origin.x, 107);
    // Each column's name and price keep a margin from the screen's and the column's edges.
    for (size_t at = 0; at < 2; ++at) {
        const auto& column = view->bgView->subviews()[at];
        int labels = 0;
        for (const auto& sub : column->subviews())
            if (std::dynamic_pointer_cast<ui::Label>(sub)) {
                ++labels;
                EXPECT_GE(sub->frame().x(), 10) << at;
                EXPECT_LE(sub->frame().maxX(), column->frame().width() - 10) << at;
            }
        EXPECT_EQ(labels, 2) << at;
    }
    view->touchBtnClick(1);
    view->touchBtnClick(2);  // no third column
    EXPECT_EQ(home->actions, (std::vector<std::string>{"item:id=2"}));
    EXPECT_EQ(tracker->clicks, (std::vector<std::string>{"Homepage-夜间购-2 BedTimeView"}));
}

}  // namespace
