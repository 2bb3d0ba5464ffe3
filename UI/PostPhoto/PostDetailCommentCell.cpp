#include "UI/PostPhoto/PostDetailCommentCell.h"

#include "Assist/UIColorEX.h"
#include "Assist/UIImageEX.h"
#include "UI/PostPhoto/PostListCell.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TextLayout.h"

using UIColorEX::colorWithHexValue;

std::shared_ptr<PostDetailCommentCell> PostDetailCommentCell::create(const std::string& reuseIdentifier) {
    std::shared_ptr<PostDetailCommentCell> cell(new PostDetailCommentCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void PostDetailCommentCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    TableViewCell::initWithStyle(style, reuseIdentifier);
    setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setFrame({0, 0, 304, 54.5});
    auto& content = *contentView();
    backgroundPicture = ui::View::create({0, 0, 304, 54});
    divider = ui::ImageView::create({0, 54, 304, 0.5});
    commentLabel = PostCard::makeLabel({9, 8, 280, 15}, 12, 0x333333);
    nickLabel = PostCard::makeLabel({9, 33, 280, 15}, 12, 0x888888);
    dateLabel = PostCard::makeLabel({200, 33, 95, 15}, 12, 0x888888);
    dateLabel->setTextAlignment(ui::TextAlignment::Right);
    content.addSubview(backgroundPicture);
    content.addSubview(divider);
    // The texts lie on the white background.
    for (const auto& label : {commentLabel, nickLabel, dateLabel}) backgroundPicture->addSubview(label);
}

double PostDetailCommentCell::textHeight(const CommentData& data) {
    if (data.comment.empty()) return 0;
    return ui::sizeWithFont(data.comment, ui::Font::systemFont(12), {288, ui::kUnlimited}, ui::LineBreakMode::WordWrap)
        .height;
}

PostDetailCommentCell& PostDetailCommentCell::configWithCellData(const CommentData& data) {
    cData = data;
    const double h = textHeight(data);
    const double height = h + 39.5;
    auto frame = commentLabel->frame();
    commentLabel->setFrame({frame.origin.x, frame.origin.y, frame.width(), h});
    commentLabel->setNumberOfLines(0);
    commentLabel->setTextAlignment(ui::TextAlignment::Left);
    commentLabel->setText(data.comment);
    setFrame({0, 0, 304, height});
    backgroundPicture->setBackgroundColor(ui::Color::whiteColor());
    backgroundPicture->setFrame({0, 0, 304, height - 0.5});
    nickLabel->setText(data.nick);
    nickLabel->setFrame({9, h + 18, 280, 15});
    dateLabel->setText(data.date);
    dateLabel->setFrame({200, h + 18, 95, 15});
    divider->setImage(UIImageEX::imageWithColorSize(colorWithHexValue(0xD9D9D9), {304, 0.5}));
    divider->setFrame({0, height - 0.5, 304, 0.5});
    return *this;
}
