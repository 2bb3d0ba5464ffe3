// The theme table: the app's theme after loading with flag 0, nothing with any other flag.
#include "UI/Kit/ThemeLib.h"

#include <gtest/gtest.h>

#include "Assist/UIColorEX.h"

namespace {

TEST(ThemeLibTest, FlagZeroLoadsTheThemeAndLoadingAgainChangesNothing) {
    ThemeLib theme;
    theme.LoadThemeLib(0);
    EXPECT_EQ(theme.imgNavBackBtnNormal, "darev_btn_nav_back_nor");
    EXPECT_EQ(theme.imgTabMyDarevSelected, "darev_icon_menu_profile_selected");
    EXPECT_EQ(theme.fileCategory, "Category.json");
    EXPECT_EQ(theme.config().fTabBarBKLeftCap, 2);
    EXPECT_EQ(theme.config().fTabBarBKTopCap, 30);
    EXPECT_EQ(theme.config().fNavBackBtnMaxWidth, 150);
    ASSERT_TRUE(theme.fontDetailTitle);
    EXPECT_EQ(*theme.fontDetailTitle, ui::Font::boldSystemFont(14));
    ASSERT_TRUE(theme.colorDetailGray);
    EXPECT_EQ(*theme.colorDetailGray, UIColorEX::colorWithHexValue(0x888888));

    ThemeLib again = theme;
    again.LoadThemeLib(0);
    EXPECT_EQ(again.config(), theme.config());
    EXPECT_EQ(again.imgTabBarBG, theme.imgTabBarBG);
    EXPECT_EQ(again.colorPurchaseGray, theme.colorPurchaseGray);
}

TEST(ThemeLibTest, AnyOtherFlagLeavesAFreshTableEmpty) {
    ThemeLib theme;
    theme.LoadThemeLib(1);
    EXPECT_TRUE(theme.imgNavBG.empty());
    EXPECT_TRUE(theme.intlBrands.empty());
    EXPECT_FALSE(theme.fontDetailNormal);
    EXPECT_FALSE(theme.colorWhite);
    EXPECT_EQ(theme.config(), ThemeLib::_tagSUIConfig{});
}

}  // namespace
