// The header of a followee's feed page: the account's avatar in a frame, its name, its
// follower count ("关注者：…", in units of ten thousand from 10000 on; hidden below 1), its
// description (or a placeholder) and the follow button with its state under it. The button
// asks the page to follow or unfollow.
//
// Contract: main thread only; made with create(frame), 92 points high. The page is held
// weakly. An avatar not in the memory cache is downloaded once per fill and put in as it
// arrives; the downloader stops talking to the header when the header goes away.
#pragma once

#include <any>
#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"

class Followee;
class FolloweeDetailController;
class VariableOrderDownloader;
class ZDCacheObject;
namespace ui {
class Button;
class Image;
class ImageView;
class Label;
}  // namespace ui

class FolloweeDetailHeaderView : public ZDView {
public:
    static constexpr double kHeight = 92;

    static std::shared_ptr<FolloweeDetailHeaderView> create(const ui::Rect& frame);
    ~FolloweeDetailHeaderView() override;
    std::string className() const override { return "FolloweeDetailHeaderView"; }

    // The follower line's text: nullopt below 1, "关注者：%.1f万" from 10000, else "关注者：%ld".
    static std::optional<std::string> followersText(int64_t followNumber);

    void uiFillData(const Followee& followee);
    void updateFollowStatus(bool followed);
    // The centred square of the image (the image itself when nearly square is the caller's
    // choice).
    static std::shared_ptr<ui::Image> cropAvatar(const std::shared_ptr<ui::Image>& image);

    std::weak_ptr<FolloweeDetailController> detailController;

    const std::shared_ptr<ui::ImageView>& avatarView() const { return avatarView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& followersLabel() const { return followersLabel_; }
    const std::shared_ptr<ui::Label>& descLabel() const { return descLabel_; }
    const std::shared_ptr<ui::Button>& followBtn() const { return followBtn_; }
    const std::shared_ptr<ui::Label>& followLabel() const { return followLabel_; }
    bool followed() const { return followed_; }

private:
    void build();
    void onChangeFollowState();
    void loadImageFinished(const ZDCacheObject& object, const std::any& info);

    std::shared_ptr<ui::ImageView> avatarView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Label> followersLabel_;
    std::shared_ptr<ui::Label> descLabel_;
    std::shared_ptr<ui::Button> followBtn_;
    std::shared_ptr<ui::Label> followLabel_;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
    bool followed_ = false;
};
