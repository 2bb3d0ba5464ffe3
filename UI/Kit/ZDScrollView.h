// A plain scroll view of the kit (the purchase sheet scrolls in one); it adds nothing to the
// platform's scroll view.
#pragma once

#include <memory>

#include "ui/ScrollView.h"

class ZDScrollView : public ui::ScrollView {
public:
    static std::shared_ptr<ZDScrollView> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDScrollView"; }

protected:
    ZDScrollView() = default;
};
