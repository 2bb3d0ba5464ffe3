// The item's property list on the detail page's parameter section: per property its name, a
// separator and its values, each property a wrapped grey text block; "暂无产品属性" centred when
// the item has none. One routine measures and draws (drawInContext with no context measures).
//
// Contract: main thread only; the detail is read when the view measures or draws.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

class ZDDetail;

class DetailPropsView : public ui::View {
public:
    static constexpr char kNoPropsText[] = "暂无产品属性";

    static std::shared_ptr<DetailPropsView> create(const ui::Rect& frame);
    std::string className() const override { return "DetailPropsView"; }

    // Keeps the detail and takes the measured height (origin and width stay).
    void configWithData(std::shared_ptr<ZDDetail> itemDetail);
    double drawInContext(ui::GraphicsContext* context);
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    std::optional<std::string> dumpText() const override;

    const std::shared_ptr<ZDDetail>& itemDetail() const { return itemDetail_; }

protected:
    DetailPropsView() = default;

private:
    std::shared_ptr<ZDDetail> itemDetail_;
    std::vector<std::string> lines_;
};
