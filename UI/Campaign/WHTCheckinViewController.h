// A shop's daily check-in page, in its least form: opened as the page "checkinPage" with the
// shop's `shopId`. Checking in and its gifts are the campaigns' work.
//
// Contract: main thread only; a ZDViewController made with create().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDLeastFormViewController.h"

class WHTCheckinViewController : public ZDLeastFormViewController {
public:
    static std::shared_ptr<WHTCheckinViewController> create() {
        return ZDViewController::create<WHTCheckinViewController>();
    }
    std::string className() const override { return "WHTCheckinViewController"; }

    std::string shopId;

    std::string leastFormTitle() const override { return "签到领大礼"; }
    std::vector<std::string> leastFormLines() const override { return {shopId.empty() ? "" : "店铺 " + shopId}; }
};
