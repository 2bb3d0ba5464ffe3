#include "UI/Detail/DetailReviewCell.h"

#include <cstdio>

#include "Assist/ZDImage.h"
#include "Logic/Engine/ZDRateModels.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/DateFormatter.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

namespace {

constexpr uint32_t kCreditBoundaries[20] = {3,     10,     40,     90,      150,     250,     500,
                                            1000,  2000,   5000,   10000,   20000,   50000,   100000,
                                            200000, 500000, 1000000, 2000000, 5000000, 10000000};
constexpr const char* kCreditIcons[4] = {"darev_icon_Detail_heart", "darev_icon_Detail_diamond",
                                         "darev_icon_Detail_crownRed", "darev_icon_Detail_crownpurple"};

const base::DateFormatter& readFormatter() {
    static const base::DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    return formatter;
}

const base::DateFormatter& dayFormatter() {
    static const base::DateFormatter formatter("yyyy-MM-dd");
    return formatter;
}

std::shared_ptr<ui::Label> greyLabel(const ui::Rect& frame) {
    auto label = ui::Label::create(frame);
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::systemFont(12));
    label->setTextColor(ui::Color::hex(0x888888));
    return label;
}

}  // namespace

std::shared_ptr<DetailReviewCell> DetailReviewCell::create(const std::string& reuseIdentifier) {
    std::shared_ptr<DetailReviewCell> cell(new DetailReviewCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void DetailReviewCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setBackgroundColor(ui::Color::hex(0xF6F6F6));
    setBackgroundView(nullptr);
    contentView()->setBackgroundColor(ui::Color::clear());

    contentLabel_ = greyLabel({10, 8, 300, 0});
    contentLabel_->setNumberOfLines(0);
    contentLabel_->setLineBreakMode(ui::LineBreakMode::WordWrap);
    skuDescLable_ = greyLabel({10, 13, 300, 20});
    usernameLable_ = greyLabel({10, 0, 200, 20});
    dateLabel_ = greyLabel({220, 0, 90, 20});
    dateLabel_->setTextAlignment(ui::TextAlignment::Right);
    for (const auto& label : {contentLabel_, skuDescLable_, usernameLable_, dateLabel_})
        contentView()->addSubview(label);
    bottomLine_ = DetailController::addOnePixelLineAtPoint({0, contentView()->bounds().height()}, contentView());
}

DetailReviewCell& DetailReviewCell::configWithReview(std::shared_ptr<RateItem> review) {
    review_ = std::move(review);
    const RateItem empty;
    const RateItem& r = review_ ? *review_ : empty;
    usernameLable_->setText(r.displayUserNick);
    contentLabel_->setText(r.rateContent);
    skuDescLable_->setText(r.auctionSku);
    const auto date = readFormatter().parse(r.rateDate);
    dateLabel_->setText(date ? dayFormatter().format(*date) : "");

    ui::Rect content = contentLabel_->frame();
    content.size.height = ui::sizeWithFont(r.rateContent, contentLabel_->font(), {content.width(), 2000},
                                           contentLabel_->lineBreakMode()).height;
    contentLabel_->setFrame(content);

    double nickY = content.maxY() + 5;
    skuDescLable_->setHidden(r.auctionSku.empty());
    if (!r.auctionSku.empty()) {
        const ui::Font skuFont = ZDNavigationBar::themeLib().fontDetailGray.value_or(ui::Font::systemFont(12));
        const double h = ui::sizeWithFont(r.auctionSku, skuFont, {300, 40}).height;
        skuDescLable_->setNumberOfLines(h > 20 ? 2 : 1);
        skuDescLable_->setFrame({10, content.maxY() + 5, 300, h});
        nickY = skuDescLable_->frame().maxY() + 5;
    }
    const ui::Size nick = ui::sizeWithFont(r.displayUserNick, usernameLable_->font(), {ui::kUnlimited, ui::kUnlimited},
                                           ui::LineBreakMode::TruncateTail);
    usernameLable_->setFrame({10, nickY, nick.width, nick.height});

    ui::Rect dateFrame = dateLabel_->frame();
    dateFrame.origin.y = nickY;
    dateFrame.size.height = ui::sizeWithFont(dateLabel_->text(), dateLabel_->font()).height;
    dateLabel_->setFrame(dateFrame);

    ui::Rect line = bottomLine_->frame();
    line.origin.y = cellHeight() - 1;
    bottomLine_->setFrame(line);
    setNeedsDisplay();
    return *this;
}

double DetailReviewCell::cellHeight() const { return dateLabel_->frame().maxY() + 8; }

double DetailReviewCell::cellHeightWithReview(const std::shared_ptr<RateItem>& review) {
    static std::shared_ptr<DetailReviewCell> prototype;
    if (!prototype)
        prototype = create("");
    return prototype->configWithReview(review).cellHeight();
}

std::string DetailReviewCell::creditIconName(uint32_t creditScore, int& picNum) {
    int index = 20;
    for (int i = 0; i < 20; ++i) {
        if (kCreditBoundaries[i] >= creditScore) {
            index = i;
            break;
        }
    }
    if (index == 0) {
        picNum = 0;
        return {};
    }
    picNum = index % 5 == 0 ? 5 : index % 5;
    return kCreditIcons[(index - 1) / 5];
}

std::shared_ptr<ui::Image> DetailReviewCell::getUserLevel(uint32_t creditScore, int& picNum) {
    const std::string name = creditIconName(creditScore, picNum);
    return name.empty() ? nullptr : ZDImage::imageNamed(name);
}

void DetailReviewCell::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    context.setFillColor(ui::Color::white(246.0 / 255));
    context.fillRect(rect);
    if (!review_)
        return;
    const ui::Rect nick = usernameLable_->frame();
    const double centreY = nick.midY();
    double edge = nick.maxX();
    const uint32_t level = review_->darevSweetLevel;
    if (level >= 1 && level <= 3) {
        char name[40];
        std::snprintf(name, sizeof name, "darev_icon_profile_T%u", level);
        if (auto badge = ZDImage::imageNamed(name))
            context.drawImage(*badge, ui::Point{edge + 7, centreY - 6});
        edge += 20;
    }
    int count = 0;
    auto icon = getUserLevel(review_->displayRateSum, count);
    if (!icon)
        return;
    for (int i = 0; i < count; ++i)
        context.drawImage(*icon, ui::Point{edge + 7 + 17.0 * i, centreY - 7});
}
