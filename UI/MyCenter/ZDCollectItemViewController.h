// The liked-items page, in its least form: opened as the page "likeItem" with its `entryType`
// (0 the shopper's own list, 1 picking an item for WeChat, which asked the client for
// content). The list itself and the answer to WeChat are the personal centre's work.
//
// Contract: main thread only; a ZDViewController made with create().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDLeastFormViewController.h"
#include "base/Bundle.h"

class ZDCollectItemViewController : public ZDLeastFormViewController {
public:
    static std::shared_ptr<ZDCollectItemViewController> create() {
        return ZDViewController::create<ZDCollectItemViewController>();
    }
    std::string className() const override { return "ZDCollectItemViewController"; }

    int entryType = 0;

    std::string leastFormTitle() const override { return base::Bundle::localizedString("MyLike_title"); }
    std::vector<std::string> leastFormLines() const override {
        return {entryType == 1 ? base::Bundle::localizedString("MyLike_pick_for_weixin") : std::string()};
    }
};
