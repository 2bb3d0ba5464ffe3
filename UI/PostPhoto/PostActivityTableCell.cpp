#include "UI/PostPhoto/PostActivityTableCell.h"

#include <cmath>
#include <utility>

#include "Assist/NSStringEX.h"
#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "SDK/Gateway/NSDateKVSKDFormatString.h"
#include "ui/Color.h"
#include "ui/Font.h"

using UIColorEX::colorWithHexValue;

namespace PostCardText {

std::pair<std::string, std::string> twoLines(const std::string& text, double width) {
    const auto pieces = NSStringEX::splitStringForWidthUseFont(text, static_cast<int>(width), ui::Font::systemFont(14))
                            .value_or(std::vector<std::string>{});
    std::pair<std::string, std::string> lines;
    if (!pieces.empty()) lines.first = pieces[0];
    if (pieces.size() == 2) lines.second = pieces[1];
    if (pieces.size() > 2) lines.second = pieces[1] + pieces[2];
    return lines;
}

std::string shortDate(const std::string& time) {
    const auto date = NSDateKVSKDFormatString::dateFromString(time, std::string("yyyy-MM-dd HH:mm:ss"));
    return date ? NSDateKVSKDFormatString::stringWithFormat(*date, std::string("yyyy.MM.dd")) : time;
}

void centreCounter(double boxWidth, ui::View& icon, ui::Label& number) {
    number.sizeToFit();
    const double numberWidth = number.frame().width();
    const double x = std::trunc((boxWidth - numberWidth - 17) * 0.5);
    icon.setFrame({x, 9, 17, 15});
    number.setFrame({x + 17 + 5, 8, numberWidth, number.frame().height()});
}

}  // namespace PostCardText

std::shared_ptr<PostActivityTableCell> PostActivityTableCell::create(const std::string& reuseIdentifier) {
    std::shared_ptr<PostActivityTableCell> cell(new PostActivityTableCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void PostActivityTableCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto& content = *contentView();

    auto card = ui::View::create({0, 0, 304, 174.5});
    card->setBackgroundColor(ui::Color::whiteColor());
    content.addSubview(card);
    auto strip = ui::View::create({0, 174.5, 304, 35});
    strip->setBackgroundColor(colorWithHexValue(0xBCBCBC));
    content.addSubview(strip);

    // What lies on the white card is drawn on it.
    // Posts' photos keep their shape: a square photo in the wide banner stands whole in its
    // middle rather than stretched across it.
    bannerView = ZDImageView::create({5, 5, 294, 98});
    bannerView->setStyle(ZDImageViewStyleAspectFit);
    card->addSubview(bannerView);
    for (size_t i = 0; i < thumbViews.size(); ++i) {
        thumbViews[i] = ZDImageView::create({5 + 98.0 * static_cast<double>(i), 5, 98, 98});
        thumbViews[i]->setStyle(ZDImageViewStyleAspectFit);
        card->addSubview(thumbViews[i]);
    }

    ruleButton = ui::Button::create({270, 0, 30, 44});
    std::weak_ptr<PostActivityTableCell> weak = std::static_pointer_cast<PostActivityTableCell>(sharedFromThis());
    ruleButton->addTarget(
        sharedFromThis(), [weak](ui::Control&, unsigned) {
            if (auto cell = weak.lock()) cell->ruleButtonPress();
        },
        ui::ControlEventTouchUpInside);
    content.addSubview(ruleButton);

    auto line = [&card](ui::Rect frame, uint32_t colour) {
        auto label = ui::Label::create(frame);
        label->setFont(ui::Font::systemFont(14));
        label->setTextColor(colorWithHexValue(colour));
        label->setBackgroundColor(ui::Color::clear());
        card->addSubview(label);
        return label;
    };
    nameLine1 = line({5, 113, 294, 15}, 0x333333);
    nameLine2 = line({5, 130, 294, 15}, 0x333333);
    dateLine = line({5, 150, 294, 15}, 0x888888);

    const ui::Rect boxes[] = {{0, 175, 101.5, 34}, {102, 175, 101.5, 34}, {204, 175, 101, 34}};
    const char* icons[] = {"icon_pic", "icon_people", "icon_heart"};
    for (size_t i = 0; i < counterBoxes.size(); ++i) {
        counterBoxes[i] = ui::View::create(boxes[i]);
        counterBoxes[i]->setBackgroundColor(colorWithHexValue(0xF5F5F5));
        counterIcons[i] = ui::ImageView::create({0, 9, 17, 15});
        counterIcons[i]->setImage(ZDImage::imageNamed(icons[i]));
        counterLabels[i] = ui::Label::create({0, 8, 0, 0});
        counterLabels[i]->setFont(ui::Font::systemFont(14));
        counterLabels[i]->setTextColor(colorWithHexValue(0xBCBCBC));
        counterLabels[i]->setBackgroundColor(ui::Color::clear());
        counterBoxes[i]->addSubview(counterIcons[i]);
        counterBoxes[i]->addSubview(counterLabels[i]);
        content.addSubview(counterBoxes[i]);
    }
}

std::string PostActivityTableCell::dateRange(const std::string& start, const std::string& end) {
    return PostCardText::shortDate(start) + "-" + PostCardText::shortDate(end);
}

PostActivityTableCell& PostActivityTableCell::configWithCellData(const QueryAlbumSetsData& data) {
    albumData = data;
    auto cache = ZDURLCache::sharedCache();
    if (data.firstThreePic.size() < 3) {
        bannerView->setImage(data.showCasePhoto.empty() ? nullptr : cache->imageWithUrl(data.showCasePhoto));
        for (auto& thumb : thumbViews) thumb->setImage(nullptr);
    } else {
        bannerView->setImage(nullptr);
        for (size_t i = 0; i < thumbViews.size(); ++i) thumbViews[i]->setImage(cache->imageWithUrl(data.firstThreePic[i]));
    }
    const auto [first, second] = PostCardText::twoLines(data.name, nameLine1->frame().width());
    nameLine1->setText(first);
    nameLine2->setText(second);
    dateLine->setText(dateRange(data.startTime, data.endTime));
    const int32_t numbers[] = {data.photoNum, data.userNum, data.loveNum};
    for (size_t i = 0; i < counterLabels.size(); ++i) {
        counterLabels[i]->setText(std::to_string(numbers[i]));
        PostCardText::centreCounter(counterBoxes[i]->frame().width(), *counterIcons[i], *counterLabels[i]);
    }
    return *this;
}

void PostActivityTableCell::setRuleIconByRowNum(int row) {
    static const char* const kTags[] = {"tag_green", "tag_blue", "tag_pink", "tag_yellow"};
    ruleButton->setImage(ZDImage::imageNamed(kTags[((row % 4) + 4) % 4]), ui::ControlStateNormal);
    for (const auto& sub : ruleButton->subviews())
        if (dynamic_cast<ui::Label*>(sub.get())) sub->removeFromSuperview();
    const std::pair<const char*, double> captions[] = {{"活动", 8}, {"规则", 22}};
    for (const auto& [text, y] : captions) {
        auto caption = ui::Label::create({0, y, 30, 11});
        caption->setText(text);
        caption->setFont(ui::Font::systemFont(11));
        caption->setTextColor(colorWithHexValue(0xFFFFFF));
        caption->setTextAlignment(ui::TextAlignment::Center);
        caption->setBackgroundColor(ui::Color::clear());
        ruleButton->addSubview(caption);
    }
}

void PostActivityTableCell::ruleButtonPress() {
    auto target = delegate.lock();
    if (target && albumData) target->pressRuleButton(albumData->memo);
}
