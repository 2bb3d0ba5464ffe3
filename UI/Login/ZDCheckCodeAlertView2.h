// The check-code alert of system version 7 and later: a system-styled alert with one hidden
// entry field. The code picture is a button laid in the key window over the alert's message
// (a tap fetches a new code through the login engine), there from show() until postDismiss()
// or the alert's dismissal, whichever comes first. The owner is the alert's system delegate:
// it hears the buttons and reads the code from textFieldAtIndex(0).
//
// Contract: main thread only. Made with create() (the factory does); show it through show()
// of ZDBaseCheckAlert (ui::AlertView::show would leave the picture out). Freed, it takes the
// picture button off the window, drops its downloads and clears the engine's delegate only
// when it is the alert.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVLoginEngine.h"
#include "UI/Login/ZDBaseCheckAlert.h"
#include "ui/AlertView.h"

class ZDCheckCodeImageLoader;
namespace ui {
class Button;
}

class ZDCheckCodeAlertView2 : public ui::AlertView,
                              public ZDBaseCheckAlert,
                              public KVLoginEngineDelegate {
public:
    static constexpr double kCodeButtonFadeDuration = 0.5;
    static ui::Rect codeButtonFrame() { return {37.5, 133, 245, 30}; }  // key-window coordinates

    static std::shared_ptr<ZDCheckCodeAlertView2> create(
        const std::string& title, const std::string& message,
        const std::shared_ptr<ui::AlertViewDelegate>& delegate,
        const std::optional<std::string>& cancelButtonTitle,
        const std::vector<std::string>& otherButtonTitles);
    ~ZDCheckCodeAlertView2() override;
    std::string className() const override { return "ZDCheckCodeAlertView2"; }

    // ZDBaseCheckAlert. The first refresh also makes the picture button.
    void refreshCheckCode(const std::string& url) override;
    std::shared_ptr<KVCheckCode> checkCode() const override { return checkCode_; }
    void setCheckCode(std::shared_ptr<KVCheckCode> checkCode) override { checkCode_ = std::move(checkCode); }
    // Shows the alert, puts the picture button on top of it in the key window and fades it in.
    void show() override;
    // Takes the picture button off the window and lets it go.
    void postDismiss() override;
    ui::AlertView& alertView() override { return *this; }

    // Takes the picture button away, then closes as the system alert does.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated) override;

    void actionRefresh();
    void kvLoginEngineCheckcode(KVLoginEngine& engine, const std::string& codeId,
                                const std::string& codeUrl) override;

    // The picture button; null before the first refresh and after postDismiss().
    const std::shared_ptr<ui::Button>& codeButton() const { return codeButton_; }

protected:
    ZDCheckCodeAlertView2() = default;

private:
    std::shared_ptr<ZDCheckCodeAlertView2> self();

    std::shared_ptr<KVCheckCode> checkCode_;
    std::shared_ptr<ui::Button> codeButton_;
    std::unique_ptr<ZDCheckCodeImageLoader> imageLoader_;
    bool askedEngine_ = false;
};
