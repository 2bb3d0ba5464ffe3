// The shake-for-a-red-packet page, in its least form: opened as the page "sendBonus" with a
// `bonusId` (the sender's page) or as "receiveBonus" without one (the receiver's page). The
// shaking, the split and its service calls are the campaigns' work.
//
// Contract: main thread only; a ZDViewController made with create().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDLeastFormViewController.h"

class ShakeGiftViewController : public ZDLeastFormViewController {
public:
    static std::shared_ptr<ShakeGiftViewController> create() {
        return ZDViewController::create<ShakeGiftViewController>();
    }
    std::string className() const override { return "ShakeGiftViewController"; }

    int64_t bonusId = 0;

    std::string leastFormTitle() const override { return bonusId != 0 ? "红包裂变" : "接收裂变红包"; }
    std::vector<std::string> leastFormLines() const override {
        return {bonusId != 0 ? "红包 " + std::to_string(bonusId) : std::string()};
    }
};
