// The SKU cascade picker: levels and their buttons, a single-node first level chosen at once,
// the enabling of levels as choices are made, the picker panel's contents and closing, the
// path reported only once every level holds a choice, and a new choice clearing the deeper
// levels so the path never mixes branches.
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVCascadeInfo.h"
#include "UI/Detail/SKUCascadeView.h"
#include "UI/Kit/ZDPickerToolbar.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/PickerView.h"
#include "ui/ScrollView.h"
#include "ui/Window.h"

namespace {

// Root property 1 over three levels: province (pid 1) → city (pid 2) → district (pid 3).
constexpr char kCascade[] = R"({
  "casPropDepthMap": {"1": 3, "7": 2},
  "skuCascadeMap": {
    "1": [{"valueId": "a", "propertyValueId": "1:10", "propertyText": "省", "actualValueText": "浙江"},
          {"valueId": "b", "propertyValueId": "1:11", "propertyText": "省", "actualValueText": "江苏"}],
    "a": [{"valueId": "a1", "propertyValueId": "2:20", "propertyText": "市", "actualValueText": "杭州"},
          {"valueId": "a2", "propertyValueId": "2:21", "propertyText": "市", "actualValueText": "宁波"}],
    "b": [{"valueId": "b1", "propertyValueId": "2:22", "propertyText": "市", "actualValueText": "南京"}],
    "a1": [{"valueId": "x", "propertyValueId": "3:30", "propertyText": "区", "actualValueText": "西湖"}],
    "a2": [{"valueId": "y", "propertyValueId": "3:31", "propertyText": "区", "actualValueText": "海曙"}],
    "b1": [{"valueId": "z", "propertyValueId": "3:32", "propertyText": "区", "actualValueText": "玄武"}],
    "7": [{"valueId": "s", "propertyValueId": "7:70", "propertyText": "版本", "actualValueText": "标准版"}],
    "s": [{"valueId": "t", "propertyValueId": "8:80", "propertyText": "颜色", "actualValueText": "黑"}]}})";

class RecordingHost : public SKUCascadeViewDelegate {
public:
    std::optional<bool> shouldChangeSkuCascadeView(SKUCascadeView&) override { return allow; }
    void didChangeSelectedSkuCascadeView(SKUCascadeView& view) override { paths.push_back(view.getPath().value_or("")); }
    std::optional<bool> allow = true;
    std::vector<std::string> paths;
};

class SKUCascadeViewTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        window->addSubview(scroll);
        cascade = SKUCascadeView::initWithCascadeProperty(KVModel::modelWithJSON<KVCascadeInfo>(base::Json::parse(kCascade)), "1");
        cascade->parentView = scroll;
        cascade->cascadeDelegate = host;
        scroll->addSubview(cascade);
    }
    // Opens the level's picker, turns it to `row` and confirms.
    void choose(int level, int row) {
        cascade->showPicker(*cascade->levelButton(level));
        env.runUntilIdle();
        ASSERT_TRUE(cascade->pickerSkuView());
        cascade->pickerSkuView()->selectRow(row, 0, false);
        cascade->handleConfirmButtonPressed();
        env.fastForwardBy(1);
    }
    std::string title(int level) { return cascade->levelButton(level)->currentTitle().value_or(""); }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ScrollView> scroll = ui::ScrollView::create({0, 0, 320, 480});
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::shared_ptr<SKUCascadeView> cascade;
};

TEST_F(SKUCascadeViewTest, LevelsOpenOneAfterAnotherAndThePathComesOnlyWhenAllAreChosen) {
    ASSERT_EQ(cascade->depth(), 3);
    ASSERT_TRUE(cascade->levelButton(2));
    EXPECT_EQ(title(0), SKUCascadeView::kChooseTitle);
    EXPECT_TRUE(cascade->levelButton(0)->isEnabled());
    EXPECT_FALSE(cascade->levelButton(1)->isEnabled());
    EXPECT_FALSE(cascade->levelButton(2)->isEnabled());
    EXPECT_FALSE(cascade->getPath());

    choose(0, 0);
    EXPECT_EQ(title(0), "浙江");  // the first level shows its confirmed value too
    EXPECT_TRUE(cascade->levelButton(1)->isEnabled());
    EXPECT_FALSE(cascade->levelButton(2)->isEnabled());
    choose(1, 1);
    EXPECT_FALSE(cascade->isAllSelected());
    EXPECT_TRUE(host->paths.empty());
    choose(2, 0);
    EXPECT_TRUE(cascade->isAllSelected());
    EXPECT_EQ(cascade->getPath(), "1:10;2:21;3:31");
    EXPECT_EQ(host->paths, std::vector<std::string>{"1:10;2:21;3:31"});
    EXPECT_TRUE(scroll->scrollEnabled);
    EXPECT_FALSE(cascade->maskView());  // the panel went at the end of its closing
    EXPECT_EQ(cascade->currentSelectLevel(), -1);

    // Another province clears the city and district chosen under the first one.
    choose(0, 1);
    EXPECT_FALSE(cascade->getPath());
    EXPECT_EQ(title(1), SKUCascadeView::kChooseTitle);
    EXPECT_FALSE(cascade->levelButton(2)->isEnabled());
    choose(1, 0);
    choose(2, 0);
    EXPECT_EQ(cascade->getPath(), "1:11;2:22;3:32");
}

TEST_F(SKUCascadeViewTest, ThePickerListsTheLevelsValuesAndCancellingChangesNothing) {
    cascade->showPicker(*cascade->levelButton(0));
    env.runUntilIdle();
    ASSERT_TRUE(cascade->maskView());
    EXPECT_FALSE(scroll->scrollEnabled);
    EXPECT_EQ(cascade->pickerSkuView()->numberOfRowsInComponent(0), 2);
    auto row = std::dynamic_pointer_cast<ui::Label>(
        cascade->pickerViewViewForRow(*cascade->pickerSkuView(), 1, 0, nullptr));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(), "江苏");
    ASSERT_TRUE(cascade->pickerToolbar());
    EXPECT_FALSE(cascade->pickerToolbar()->cancelButton->isHidden());
    cascade->pickerSkuView()->selectRow(1, 0, false);
    cascade->cancelSelectProperties();
    env.fastForwardBy(1);
    EXPECT_EQ(title(0), SKUCascadeView::kChooseTitle);
    EXPECT_FALSE(cascade->levelButton(1)->isEnabled());

    // A tap outside the picker closes it the same way.
    cascade->showPicker(*cascade->levelButton(0));
    env.runUntilIdle();
    cascade->didTouchMask(*cascade->maskView());
    env.fastForwardBy(1);
    EXPECT_FALSE(cascade->maskView());
    EXPECT_FALSE(cascade->isAllSelected());
}

TEST_F(SKUCascadeViewTest, ASingleNodeLevelIsChosenAtOnceAndTheHostMayHoldTheNotice) {
    // Root 7: its first level offers one node, so it is chosen from the start.
    auto single = SKUCascadeView::initWithCascadeProperty(KVModel::modelWithJSON<KVCascadeInfo>(base::Json::parse(kCascade)), "7");
    single->cascadeDelegate = host;
    EXPECT_EQ(single->levelButton(0)->currentTitle(), "标准版");
    EXPECT_TRUE(single->levelButton(1)->isEnabled());
    host->allow = false;
    window->addSubview(single);
    single->showPicker(*single->levelButton(1));
    env.runUntilIdle();
    single->pickerSkuView()->selectRow(0, 0, false);
    single->handleConfirmButtonPressed();
    env.fastForwardBy(1);
    EXPECT_EQ(single->getPath(), "7:70;8:80");
    EXPECT_TRUE(host->paths.empty());

    // No first-level nodes: no levels, height 10.
    auto empty = SKUCascadeView::initWithCascadeProperty(KVModel::modelWithJSON<KVCascadeInfo>(base::Json::parse(kCascade)), "9");
    EXPECT_EQ(empty->frame().height(), 10);
    EXPECT_FALSE(empty->levelButton(0));
}

}  // namespace
