// The gifts of a presale on the purchase sheet: one line per buyer-number tier ("第1-10位顾客 "
// and the gift), the tier the next buyer falls into highlighted (only the first such tier).
//
// Contract: main thread only. Made only for an item with a presale record. Each line is laid
// out at its fitted height with 3 points between lines, the same sum calculateHeight gives,
// so a view sized by it holds all its lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/AttributedString.h"
#include "ui/View.h"

class ZDDetail;
class ZDDetailGift;

class MultiLabelGiftView : public ui::View {
public:
    // nullptr for a detail without a presale record.
    static std::shared_ptr<MultiLabelGiftView> create(const ui::Rect& frame, std::shared_ptr<ZDDetail> detail);
    std::string className() const override { return "MultiLabelGiftView"; }

    static double calculateHeight(const std::vector<std::shared_ptr<ZDDetailGift>>& gifts);
    ui::AttributedString getGiftTitle(const ZDDetailGift& gift);
    // "第%@-%@位顾客 " or "第%@位顾客 " of a tier.
    static std::string giftPrefix(const ZDDetailGift& gift);

    const std::shared_ptr<ZDDetail>& itemDetail() const { return itemDetail_; }
    bool isGiftHightlight() const { return isGiftHightlight_; }

protected:
    MultiLabelGiftView() = default;

private:
    std::shared_ptr<ZDDetail> itemDetail_;
    bool isGiftHightlight_ = false;
};
