// One album set of a shop's photo-show activity as a card: a banner (the showcase photo) or
// the first three photos, the rule tag, the name on two lines, the date range and the
// counters of photos, shoppers and likes. The rule tag's colour follows the row; tapping it
// hands the album set's rules (an HTML text) to the delegate.
//
// Contract: main thread only; made with create(reuseIdentifier). The delegate is held weakly.
// Pictures are taken from the URL cache when the card is filled; the owner refills the card
// when more arrive.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "Logic/Gateway/QueryAlbum/ZOZEAlbumRequests.h"
#include "UI/Kit/ZDImageView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

class PostActivityTableCellDelegate {
public:
    virtual ~PostActivityTableCellDelegate() = default;
    virtual void pressRuleButton(const std::string& html) = 0;
};

class PostActivityTableCell : public ui::TableViewCell {
public:
    static constexpr double kCellHeight = 216;

    static std::shared_ptr<PostActivityTableCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "PostActivityTableCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    static double cellHeightWithCellData(const QueryAlbumSetsData&) { return kCellHeight; }
    PostActivityTableCell& configWithCellData(const QueryAlbumSetsData& data);
    // The tag picture by row (green, blue, pink, yellow) with its two captions.
    void setRuleIconByRowNum(int row);
    void ruleButtonPress();

    std::optional<QueryAlbumSetsData> albumData;
    std::weak_ptr<PostActivityTableCellDelegate> delegate;

    std::shared_ptr<ZDImageView> bannerView;
    std::array<std::shared_ptr<ZDImageView>, 3> thumbViews;
    std::shared_ptr<ui::Button> ruleButton;
    std::shared_ptr<ui::Label> nameLine1, nameLine2, dateLine;
    // Photos, shoppers, likes: the box, its icon and its number.
    std::array<std::shared_ptr<ui::View>, 3> counterBoxes;
    std::array<std::shared_ptr<ui::ImageView>, 3> counterIcons;
    std::array<std::shared_ptr<ui::Label>, 3> counterLabels;

    // "yyyy.MM.dd-yyyy.MM.dd" of two "yyyy-MM-dd HH:mm:ss" times; a time that does not read
    // as one is shown as it came.
    static std::string dateRange(const std::string& start, const std::string& end);

protected:
    PostActivityTableCell() = default;
};

// Shared by the photo-post cards: a text split into the lines that fit `width` in the
// 14-point system font, shown as line 1 and line 2 (the second and third pieces joined).
namespace PostCardText {
std::pair<std::string, std::string> twoLines(const std::string& text, double width);
// "yyyy.MM.dd" of a "yyyy-MM-dd HH:mm:ss" time; the text as it came when it does not read.
std::string shortDate(const std::string& time);
// Places an icon and a number label centred in a box: icon 17 × 15 at y 9, the number
// (sized to fit) 5 points after it at y 8.
void centreCounter(double boxWidth, ui::View& icon, ui::Label& number);
}  // namespace PostCardText
