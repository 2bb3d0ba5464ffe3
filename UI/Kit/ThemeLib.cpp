#include "UI/Kit/ThemeLib.h"

#include "Assist/UIColorEX.h"

void ThemeLib::LoadThemeLib(int flag) {
    if (flag != 0)
        return;
    config_ = {
        .fNavBtnDefWidth = 50,
        .fNavBtnDefHeight = 31,
        .fNavBGLeftCap = 2,
        .fNavBGTopCap = 30,
        .fNavBackBtnLeftCap = 20,
        .fNavBackBtnTopCap = 4,
        .fNavBackBtnMaxWidth = 150,
        .fNavBtnLeftCap = 10,
        .fNavBtnTopCap = 10,
        .fNavBtnMaxWidth = 150,
        .fTabBarDefHeight = 22,
        .fTabBarDefLeftCap = 19,
        .fTabBarDefTopCap = 11,
        .fTabBarBKLeftCap = 2,
        .fTabBarBKTopCap = 30,
    };
    intlBrands = "IntlBrand.json";
    fileCategory = "Category.json";
    imgBgFurley = "darev_bg_furley";
    imgBgGrayWhite = "darev_bg_Detail_bg";
    imgDefault520 = "darev_default_520";
    imgNavBG = "darev_bg_topbar";
    imgNavBackBtnNormal = "darev_btn_nav_back_nor";
    imgNavBackBtnDown = "darev_btn_nav_back_press";
    imgNavBtnNormal = "darev_btn_nav_function_nor";
    imgNavBtnDown = "darev_btn_nav_function_press";
    imgNavCommonBtnNormal = "darev_btn_nav_nor";
    imgNavCommonBtnDown = "darev_btn_nav_press";
    imgTabBarBG = "darev_bg_menubar";
    imgTabHomePageNormal = "darev_icon_menu_hp_nor";
    imgTabHomePageSelected = "darev_icon_menu_hp_selected";
    imgTabFocusPageNormal = "darev_icon_menu_x_nor";
    imgTabFocusPageSelected = "darev_icon_menu_x_selected";
    imgTabCategoryNormal = "darev_icon_menu_cat_nor";
    imgTabCategorySelected = "darev_icon_menu_cat_selected";
    imgTabShopCartNormal = "darev_icon_menu_shopcart_nor";
    imgTabShopCartSelected = "darev_icon_menu_shopcart_selected";
    imgTabMyDarevNormal = "darev_icon_menu_profile_nor";
    imgTabMyDarevSelected = "darev_icon_menu_profile_selected";
    imgCategoryCellBg = "darev_bg_main";
    imgCategoryCellCutLine = "darev_cutline_cat_gw";
    imgItemListItemBg = "darev_bg_list_thumbnailbg";
    fontDetailTitle = ui::Font::boldSystemFont(14);
    fontDetailNormal = ui::Font::systemFont(14);
    fontDetailGray = ui::Font::systemFont(12);
    colorWhite = ui::Color::whiteColor();
    colorDetailNormal = UIColorEX::colorWithHexValue(0x333333);
    colorDetailGray = UIColorEX::colorWithHexValue(0x888888);
    colorDetailShadow = UIColorEX::colorWithHexValue(0xF9F9F9);
    colorPurchaseGray = UIColorEX::colorWithHexValue(0xCCCCCC);
}
