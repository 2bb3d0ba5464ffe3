// The cart's price toolbar and group header: the saving line with and without a weight, the
// tap area acting as the check, the header's check and clear button by the group's validity,
// the title's place, and the marquee stopping when the descriptions go.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "UI/Cart/BagGroupHeader.h"
#include "UI/Cart/BagModels.h"
#include "UI/Cart/BagText.h"
#include "UI/Cart/PriceToolbarView.h"
#include "UI/Cart/ZDBagCellDelegate.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace {

class ViewsRecorder : public ZDBagCellDelegate {
public:
    void onSelectAllBtnClicked(ui::Button&) override { ++selectAll; }
    void onHeaderCheckBtnClicked(ui::Button&, const std::shared_ptr<BagGroupModel>& group) override {
        reported = group;
    }
    void clearInvalidItems() override { ++clears; }
    int selectAll = 0;
    int clears = 0;
    std::shared_ptr<BagGroupModel> reported;
};

TEST(PriceToolbarTest, TheSavingLineShowsAWeightOnlyWhenThereIsOneAndTheTapAreaActsAsTheCheck) {
    test::TestEnvironment env;
    auto bar = PriceToolbarView::create({0, 0, 320, 50});
    bar->setTotalPrice(12.5, 3, 0);
    EXPECT_EQ(bar->totalPriceLbl->text(), bag_text::coin() + "12.50");
    EXPECT_EQ(bar->savedPriceLbl->text(),
              bag_text::format(bag_text::localized("ShopCart_saved_price_fmt"), {bag_text::coin(), 3.0}));
    bar->setTotalPrice(12.5, 3, 1500);
    EXPECT_EQ(bar->savedPriceLbl->text(), bag_text::format(bag_text::localized("ShopCart_saved_price_weight_fmt"),
                                                           {bag_text::coin(), 3.0, std::string("1.5")}));

    auto recorder = std::make_shared<ViewsRecorder>();
    bar->cellDelegate = recorder;
    bar->tapSelect();
    bar->checkBtn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(recorder->selectAll, 2);

    int settled = 0;
    bar->setAction([&] { ++settled; });
    bar->setAction([&] { settled += 10; });  // replaces the first
    bar->balanceBtn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(settled, 10);
}

TEST(BagGroupHeaderTest, TheCheckClearButtonTitleAndMarqueeFollowTheGroup) {
    test::TestEnvironment env;
    auto recorder = std::make_shared<ViewsRecorder>();
    auto header = BagGroupHeader::create({0, 0, 320, 50});
    header->cellDelegate = recorder;

    auto invalid = std::make_shared<BagGroupModel>();
    invalid->isValid = false;
    header->setGroupModel(invalid);
    EXPECT_TRUE(header->checkBtn->isHidden());
    ASSERT_TRUE(header->clearBtn);
    EXPECT_FALSE(header->clearBtn->isHidden());
    header->clearBtn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(recorder->clears, 1);

    auto shop = std::make_shared<BagGroupModel>();
    shop->isValid = true;
    shop->groupTitle = "店";
    header->setGroupModel(shop);
    EXPECT_FALSE(header->checkBtn->isHidden());
    EXPECT_TRUE(header->clearBtn->isHidden());
    EXPECT_GT(header->titleY(), 8);  // centred: no descriptions, no hint
    header->coverBtn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(recorder->reported, shop);

    shop->groupDescriptions = {"满100减10", "满200减30"};
    header->setGroupModel(shop);
    ASSERT_TRUE(header->marquee);
    EXPECT_FALSE(header->marquee->isHidden());
    EXPECT_DOUBLE_EQ(header->titleY(), 8);
    shop->groupDescriptions.clear();
    header->setGroupModel(shop);
    EXPECT_TRUE(header->marquee->isHidden());

    // The group owns its header; the header does not keep the group.
    shop->headerView = header;
    std::weak_ptr<BagGroupModel> gone = shop;
    shop.reset();
    recorder->reported.reset();
    EXPECT_FALSE(gone.lock());
    EXPECT_FALSE(header->groupModel());
}

}  // namespace
