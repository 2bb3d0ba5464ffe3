// A review row of the item detail page: the review text, the SKU bought (when any), then the
// reviewer's nick with their member badge and credit icons and, on the right, the day of the
// review. Rows are measured with one shared prototype cell.
//
// Contract: main thread only (the prototype cell and the date formatters are shared).
#pragma once

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Image;
class Label;
}  // namespace ui
class RateItem;

class DetailReviewCell : public ui::TableViewCell {
public:
    static std::shared_ptr<DetailReviewCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "DetailReviewCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    DetailReviewCell& configWithReview(std::shared_ptr<RateItem> review);
    // The date label's bottom + 8.
    double cellHeight() const;
    // The row height of a review, measured with the shared prototype cell.
    static double cellHeightWithReview(const std::shared_ptr<RateItem>& review);
    // The credit icon of a credit score and how many of it to draw (0 and nullptr for 3 or less).
    static std::shared_ptr<ui::Image> getUserLevel(uint32_t creditScore, int& picNum);
    // The image name of the credit icon and the count, without loading it ("" for none).
    static std::string creditIconName(uint32_t creditScore, int& picNum);

    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

    const std::shared_ptr<RateItem>& review() const { return review_; }
    const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
    const std::shared_ptr<ui::Label>& usernameLable() const { return usernameLable_; }
    const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
    const std::shared_ptr<ui::Label>& skuDescLable() const { return skuDescLable_; }
    const std::shared_ptr<ui::View>& bottomLine() const { return bottomLine_; }

protected:
    DetailReviewCell() = default;

private:
    std::shared_ptr<RateItem> review_;
    std::shared_ptr<ui::Label> contentLabel_;
    std::shared_ptr<ui::Label> usernameLable_;
    std::shared_ptr<ui::Label> dateLabel_;
    std::shared_ptr<ui::Label> skuDescLable_;
    std::shared_ptr<ui::View> bottomLine_;
};
