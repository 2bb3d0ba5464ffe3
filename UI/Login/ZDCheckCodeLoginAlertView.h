// An alert that asks a fixed user for the password and a check code together: the user id
// in a rounded label, a hidden-entry password field, and a hidden-entry code field with the
// code picture beside it. OK with both texts hands them to the owner; OK with either empty
// keeps the alert open; Cancel tells the owner it was cancelled.
//
// Contract: main thread only. Made with create(userId); the owner (mDelegate) is held weakly.
// Show it through show(), which focuses the password field.
#pragma once

#include <memory>
#include <string>

#include "UI/Login/ZDBaseCheckAlert.h"
#include "ui/AlertView.h"

class ZDCheckCodeImageLoader;
namespace ui {
class ImageView;
class Label;
class TextField;
}  // namespace ui

class ZDCheckCodeLoginAlertView : public ui::AlertView {
public:
    static constexpr double kCodeWidth = 120;

    // initWithUserId:
    static std::shared_ptr<ZDCheckCodeLoginAlertView> create(const std::string& userId);
    ~ZDCheckCodeLoginAlertView() override;
    std::string className() const override { return "ZDCheckCodeLoginAlertView"; }

    // Loads the picture of a code URL into the picture view.
    void refreshCheckCode(const std::string& url);
    void show();
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated) override;

    const std::string& userId() const { return userId_; }
    const std::shared_ptr<ui::Label>& userIdLabel() const { return userIdLabel_; }
    const std::shared_ptr<ui::TextField>& passwordField() const { return passwordField_; }
    const std::shared_ptr<ui::TextField>& codeField() const { return codeField_; }
    const std::shared_ptr<ui::ImageView>& codeImageView() const { return codeImageView_; }

    std::weak_ptr<ZDCheckCodeAlertViewDelegate> mDelegate;

protected:
    ZDCheckCodeLoginAlertView() = default;

private:
    void initWithUserId(const std::string& userId);

    std::string userId_;
    std::shared_ptr<ui::Label> userIdLabel_;
    std::shared_ptr<ui::TextField> passwordField_;
    std::shared_ptr<ui::TextField> codeField_;
    std::shared_ptr<ui::ImageView> codeImageView_;
    std::unique_ptr<ZDCheckCodeImageLoader> imageLoader_;
};
