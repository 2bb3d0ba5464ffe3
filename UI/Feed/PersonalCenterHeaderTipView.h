// The feed tab's login tip for a shopper who is not logged in: a 320 x 84 strip with an icon,
// two lines of text and a login button, which asks its responsor to start a login.
//
// Contract: main thread. The responsor is held weakly.
#pragma once

#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

// What the tip's login button asks for.
class PersonalCenterHeaderTipResponsor {
public:
    virtual ~PersonalCenterHeaderTipResponsor() = default;
    virtual void trigLogin() = 0;
};

class PersonalCenterHeaderTipView : public ui::View {
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 84;

    static std::shared_ptr<PersonalCenterHeaderTipView> create(const ui::Rect& frame);
    std::string className() const override { return "PersonalCenterHeaderTipView"; }
    void initWithFrame(const ui::Rect& frame) override;

    std::weak_ptr<PersonalCenterHeaderTipResponsor> responsor;

    const std::shared_ptr<ui::Label>& tip1Label() const { return tip1Label_; }
    const std::shared_ptr<ui::Label>& tip2Label() const { return tip2Label_; }
    const std::shared_ptr<ui::Button>& loginBtn() const { return loginBtn_; }

protected:
    PersonalCenterHeaderTipView() = default;

private:
    void onLoginClicked();

    std::shared_ptr<ui::ImageView> imageBackgroundView_;
    std::shared_ptr<ui::ImageView> iconImageView_;
    std::shared_ptr<ui::Label> tip1Label_;
    std::shared_ptr<ui::Label> tip2Label_;
    std::shared_ptr<ui::Button> loginBtn_;
};
