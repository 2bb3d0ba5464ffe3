// The package's pictures of the drawn controls, as they show: the quantity box in its three
// skins, check and radio buttons in both states, the check box, a delete badge and the tab
// bar's selected row. One golden snapshot of the app package's own files.
#include <gtest/gtest.h>

#include "support/Golden.h"

#include "Assist/ZDImage.h"
#include "UI/Kit/ZDButton.h"
#include "UI/Kit/ZDGridLayoutScrollView.h"
#include "UI/Kit/ZDQuantityInputBox.h"
#include "UI/Kit/ZDVerticalTabBar.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Snapshot.h"
#include "ui/TabBar.h"

namespace {

TEST(KitPicturesTest, ControlsShowThePackagePictures) {
    test::TestEnvironment env;
    const char* names[] = {"checked", "unchecked", "radio", "unradio", "darev_checkbox_no", "darev_checkbox_yes",
                           "darev_button_order_quantity_btn_left", "darev_button_order_quantity_btn_right",
                           "darev_button_order_quantity_input", "darev_button_order_quantity_dec_icon",
                           "darev_button_order_quantity_inc_icon", "darev_cart_quantity_box_gray",
                           "darev_icon_order_-", "darev_icon_order_+", "sku_button_minus_normal",
                           "sku_button_minus_down", "sku_Inputbox", "sku_button_plus_normal", "sku_button_plus_down",
                           "close", "selectionIndicatorImage"};
    for (const char* name : names)
        ASSERT_TRUE(ZDImage::imageNamed(name)) << name;

    auto screen = ui::View::create({0, 0, 240, 250});
    screen->setBackgroundColor(ui::Color::white(0.93));
    auto order = ZDQuantityInputBox::create({10, 10, 120, 30});
    order->setQuantityValue(3);
    screen->addSubview(order);
    auto cart = ZDQuantityInputBox2::create({140, 10, 90, 30});
    screen->addSubview(cart);
    auto sheet = ZDQuantityInputBox3::create({10, 50, 154, 40});
    sheet->setQuantityValue(12);
    screen->addSubview(sheet);

    for (int i = 0; i < 4; ++i) {
        auto b = ZDButton::create({10 + i * 30.0, 100, 24, 24});
        b->icon = ui::ImageView::create({2, 2, 20, 20});
        b->addSubview(b->icon);
        b->label()->setHidden(true);
        b->setStyle(i < 2 ? 0 : 2);
        b->setChecked(i % 2 == 0);
        screen->addSubview(b);
    }
    for (int i = 0; i < 2; ++i) {
        auto box = ZDCheckBox::create({130 + i * 30.0, 100, 24, 24});
        box->setChecked(i == 1);
        screen->addSubview(box);
    }

    // A grid view in edit mode wears its delete badge.
    auto grid = ZDGridLayoutScrollView::create({10, 135, 120, 60}, 0, 2, 60, 60);
    for (int i = 0; i < 2; ++i) {
        auto tile = ui::View::create({0, 0, 44, 44});
        tile->setBackgroundColor(ui::Color::hex(i == 0 ? 0x7FB3E6 : 0xF2B36B));
        grid->addGridView(tile);
    }
    grid->animatable = false;
    grid->layoutIfNeeded();
    grid->beginEdit();
    screen->addSubview(grid);

    // The tab bar's rows, the second selected.
    auto bar = ZDVerticalTabBar::create({150, 130, 60, 110});
    bar->rowHeight = 55;
    auto icon = ui::Image::filled({20, 20}, ui::Color::hex(0x999999));
    bar->setItems({ui::TabBarItem::create("one", icon), ui::TabBarItem::create("two", icon)});
    screen->addSubview(bar);
    bar->layoutIfNeeded();
    bar->setSelectedItem(bar->items()[1]);

    env.runUntilIdle();
    auto image = ui::snapshotView(*screen, 2);
    ASSERT_TRUE(image);
    test::expectMatchesGolden(*image, __FILE__, "kit_pictures", 8);
}

}  // namespace
