// The theme table: names of the package's pictures and data files, three fonts, five colours
// and the layout numbers every screen reads. The application delegate makes one at launch,
// fills it with LoadThemeLib(0) before any layer or screen exists, and keeps it for the life
// of the process (objThemeLib); nothing replaces the entries afterwards.
//
// Contract: main thread only. Picture entries are resource names without extension; readers
// load the picture themselves. A fresh table is empty: texts empty, fonts and colours absent,
// every layout number 0.
#pragma once

#include <optional>
#include <string>

#include "ui/Color.h"
#include "ui/Font.h"

class ThemeLib {
public:
    // The layout record: stretch caps and default sizes. Of these, the custom tab bar reads
    // fTabBarBKLeftCap and fTabBarBKTopCap as its background's caps.
    struct _tagSUIConfig {
        float fNavBtnDefWidth = 0;
        float fNavBtnDefHeight = 0;
        float fNavBGLeftCap = 0;
        float fNavBGTopCap = 0;
        float fNavBackBtnLeftCap = 0;
        float fNavBackBtnTopCap = 0;
        float fNavBackBtnMaxWidth = 0;
        float fNavBtnLeftCap = 0;
        float fNavBtnTopCap = 0;
        float fNavBtnMaxWidth = 0;
        float fTabBarDefHeight = 0;
        float fTabBarDefLeftCap = 0;
        float fTabBarDefTopCap = 0;
        float fTabBarBKLeftCap = 0;
        float fTabBarBKTopCap = 0;

        bool operator==(const _tagSUIConfig&) const = default;
    };

    // Flag 0 sets every entry to the app's theme (the record first, then the table's order);
    // any other flag leaves the table as it is.
    void LoadThemeLib(int flag);

    const _tagSUIConfig& config() const { return config_; }
    void setConfig(const _tagSUIConfig& config) { config_ = config; }

    std::string intlBrands;
    std::string fileCategory;
    std::string imgBgFurley;
    std::string imgBgGrayWhite;
    std::string imgDefault520;
    std::string imgNavBG;
    std::string imgNavBackBtnNormal;
    std::string imgNavBackBtnDown;
    std::string imgNavBtnNormal;
    std::string imgNavBtnDown;
    std::string imgNavCommonBtnNormal;
    std::string imgNavCommonBtnDown;
    std::string imgTabBarBG;
    std::string imgTabHomePageNormal;
    std::string imgTabHomePageSelected;
    std::string imgTabFocusPageNormal;
    std::string imgTabFocusPageSelected;
    std::string imgTabCategoryNormal;
    std::string imgTabCategorySelected;
    std::string imgTabShopCartNormal;
    std::string imgTabShopCartSelected;
    std::string imgTabMyDarevNormal;
    std::string imgTabMyDarevSelected;
    std::string imgCategoryCellBg;
    std::string imgCategoryCellCutLine;
    std::string imgItemListItemBg;
    std::optional<ui::Font> fontDetailTitle;
    std::optional<ui::Font> fontDetailNormal;
    std::optional<ui::Font> fontDetailGray;
    std::optional<ui::Color> colorWhite;
    std::optional<ui::Color> colorDetailNormal;
    std::optional<ui::Color> colorDetailGray;
    std::optional<ui::Color> colorDetailShadow;
    std::optional<ui::Color> colorPurchaseGray;

private:
    _tagSUIConfig config_;
};
