// A channel's page, in its least form: opened as the page "fmChannel" with its `channelId`
// (the themes of one channel). The theme list is the brands and themes subsystem's work.
//
// Contract: main thread only; a ZDViewController made with create().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDLeastFormViewController.h"

class ZDChannelThemeListController : public ZDLeastFormViewController {
public:
    static std::shared_ptr<ZDChannelThemeListController> create() {
        return ZDViewController::create<ZDChannelThemeListController>();
    }
    std::string className() const override { return "ZDChannelThemeListController"; }

    int64_t channelId = 0;

    std::string leastFormTitle() const override { return "频道"; }
    std::vector<std::string> leastFormLines() const override { return {"频道 " + std::to_string(channelId)}; }
};
