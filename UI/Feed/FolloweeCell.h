// The row of an account the shopper can follow: the avatar, the name, the description and, when
// the follow state is shown, a mark telling whether the account is followed. With the toggle
// on, a tap anywhere on the row flips the followed state and tells the delegate.
//
// Contract: main thread only. Made with create() under the reuse name "FolloweeCell". The
// delegate is held weakly. The avatar view is the owner's to fill (a downloader, say).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/TableViewCell.h"

class Followee;
class FolloweeCell;
class ZDImageView;
namespace ui {
class Image;
class ImageView;
class Label;
}  // namespace ui

// The centred square of an image (the bitmap cut by its size in points); nullptr for none.
std::shared_ptr<ui::Image> cropAvatar2Square(const std::shared_ptr<ui::Image>& image);

class FolloweeCellDelegate {
public:
    virtual ~FolloweeCellDelegate() = default;
    // The shopper flipped the row's followed state.
    virtual void followeeCellToggled(FolloweeCell& cell) = 0;
};

class FolloweeCell : public ui::TableViewCell {
public:
    static constexpr char kReuseIdentifier[] = "FolloweeCell";
    static constexpr double kHeight = 90;

    static std::shared_ptr<FolloweeCell> create();
    std::string className() const override { return "FolloweeCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    static constexpr char kNoDescription[] = "暂无描述";

    // The follower count's text: none below 1, "%.1f万人关注" above 9999, else "%ld人关注".
    static std::optional<std::string> followersText(int64_t followNumber);

    // Shows the account's name and description (the avatar is left as it is).
    void setFollowee(const Followee& followee);
    // Fills the row: the cached avatar (squared), the name, the description (an account
    // without one is given kNoDescription, on the record itself) and the follower count.
    void configCell(Followee& followee);
    void setFollowed(bool followed);
    bool followed() const { return followed_; }
    // Whether the follow mark shows, and whether a tap flips it.
    void setShowFollowState(bool show);
    bool toggleOnTap = false;
    int rowIndex = 0;
    std::weak_ptr<FolloweeCellDelegate> delegate;

    const std::shared_ptr<ZDImageView>& avatarView() const { return avatarView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
    const std::shared_ptr<ui::Label>& followersLabel() const { return followersLabel_; }
    const std::shared_ptr<ui::ImageView>& followMark() const { return followMark_; }

    void prepareForReuse() override;

protected:
    FolloweeCell() = default;

private:
    void toggle();

    std::shared_ptr<ZDImageView> avatarView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> descriptionLabel_;
    std::shared_ptr<ui::Label> followersLabel_;
    std::shared_ptr<ui::ImageView> followMark_;
    bool followed_ = false;
};
