// A shop's activities (its photo-show album sets), in their least form: opened as the page
// "shopActivityList" with the shop's `shopId`. The album sets and their posts are the photo
// posts' work.
//
// Contract: main thread only; a ZDViewController made with create().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDLeastFormViewController.h"

class PostActivityController : public ZDLeastFormViewController {
public:
    static std::shared_ptr<PostActivityController> create() {
        return ZDViewController::create<PostActivityController>();
    }
    std::string className() const override { return "PostActivityController"; }

    std::string shopId;

    std::string leastFormTitle() const override { return "晒图活动"; }
    std::vector<std::string> leastFormLines() const override { return {shopId.empty() ? "" : "店铺 " + shopId}; }
};
