// The theme detail page, in its least form: opened as the page "fmThemeDetail" with its
// `themeId`. The theme's cover, items and toolbar are the brands and themes subsystem's work.
//
// Contract: main thread only; a ZDViewController made with create().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDLeastFormViewController.h"

class ZDLogicModel_Channel;

class ThemeMultiController : public ZDLeastFormViewController {
public:
    static std::shared_ptr<ThemeMultiController> create() { return ZDViewController::create<ThemeMultiController>(); }
    std::string className() const override { return "ThemeMultiController"; }

    int64_t themeId = 0;
    // The list of themes the screen steps through (the opener's own list object); null when
    // opened alone.
    std::shared_ptr<std::vector<std::shared_ptr<ZDLogicModel_Channel>>> availableThemes;

    std::string leastFormTitle() const override { return "主题详情"; }
    std::vector<std::string> leastFormLines() const override { return {"主题 " + std::to_string(themeId)}; }
};
