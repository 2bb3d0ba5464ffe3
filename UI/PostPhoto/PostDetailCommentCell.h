// One comment of a photo post: its text (12-point, wrapped in 288 points), the commenter's nick
// and the date under it, and a divider at the bottom. The row grows with the text: its height
// is the text's height plus 39.5.
//
// Contract: main thread only; made with create(reuseIdentifier).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Logic/Gateway/QueryAlbum/ZOZEAlbumRequests.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

class PostDetailCommentCell : public ui::TableViewCell {
public:
    static std::shared_ptr<PostDetailCommentCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "PostDetailCommentCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    // The comment text's wrapped height; 0 without text.
    static double textHeight(const CommentData& data);
    static double cellHeightWithCellData(const CommentData& data) { return textHeight(data) + 39.5; }
    PostDetailCommentCell& configWithCellData(const CommentData& data);

    std::optional<CommentData> cData;
    std::shared_ptr<ui::View> backgroundPicture;
    std::shared_ptr<ui::ImageView> divider;
    std::shared_ptr<ui::Label> commentLabel, nickLabel, dateLabel;

protected:
    PostDetailCommentCell() = default;
};
