// The row of an account the shopper can follow: the avatar, the name, the description and, when
// the follow state is shown, a mark telling whether the account is followed. With the toggle
// on, a tap anywhere on the row flips the followed state and tells the delegate.
//
// Contract: main thread only. Made with create() under the reuse name "FolloweeCell". The
// delegate is held weakly. The avatar view is the owner's to fill (a downloader, say).
#pragma once

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

class Followee;
class FolloweeCell;
class ZDImageView;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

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

    // Shows the account's name and description (the avatar is left as it is).
    void setFollowee(const Followee& followee);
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
    const std::shared_ptr<ui::ImageView>& followMark() const { return followMark_; }

    void prepareForReuse() override;

protected:
    FolloweeCell() = default;

private:
    void toggle();

    std::shared_ptr<ZDImageView> avatarView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> descriptionLabel_;
    std::shared_ptr<ui::ImageView> followMark_;
    bool followed_ = false;
};
