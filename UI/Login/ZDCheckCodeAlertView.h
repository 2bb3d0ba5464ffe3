// The check-code alert of systems before major version 7: the code picture as a button (a
// tap fetches a new code through the login engine) and a hidden-entry code field, laid over
// the room an empty message makes. OK with an empty code keeps the alert open; OK with a code
// hands it to the owner; Cancel tells the owner it was cancelled.
//
// Contract: main thread only. Made with create(); the owner (mDelegate) is held weakly and
// keeps the alert. Show it through show() of ZDBaseCheckAlert, which focuses the field.
// Freed, it drops its picture downloads and clears the engine's delegate only when it is the
// alert.
#pragma once

#include <memory>
#include <string>

#include "SDK/Gateway/KVLoginEngine.h"
#include "UI/Login/ZDBaseCheckAlert.h"
#include "ui/AlertView.h"

class ZDCheckCodeImageLoader;
namespace ui {
class Button;
class TextField;
}  // namespace ui

class ZDCheckCodeAlertView : public ui::AlertView,
                             public ZDBaseCheckAlert,
                             public KVLoginEngineDelegate {
public:
    static std::shared_ptr<ZDCheckCodeAlertView> create();
    ~ZDCheckCodeAlertView() override;
    std::string className() const override { return "ZDCheckCodeAlertView"; }

    // ZDBaseCheckAlert.
    void refreshCheckCode(const std::string& url) override;
    std::shared_ptr<KVCheckCode> checkCode() const override { return checkCode_; }
    void setCheckCode(std::shared_ptr<KVCheckCode> checkCode) override { checkCode_ = std::move(checkCode); }
    void show() override;
    ui::AlertView& alertView() override { return *this; }

    // Index 0: the owner hears of the cancellation, then the alert closes. Index 1: an empty
    // code keeps it open; otherwise the owner gets the code, then it closes.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated) override;

    // The code picture's action: fetches a new code through the login engine.
    void actionRefresh();
    // KVLoginEngineDelegate: a new code replaces the model's id and URL and is loaded.
    void kvLoginEngineCheckcode(KVLoginEngine& engine, const std::string& codeId,
                                const std::string& codeUrl) override;

    std::weak_ptr<ZDCheckCodeAlertViewDelegate> mDelegate;
    const std::shared_ptr<ui::TextField>& userTextField() const { return userTextField_; }
    const std::shared_ptr<ui::Button>& codeButton() const { return codeButton_; }

protected:
    ZDCheckCodeAlertView() = default;

private:
    void init();
    std::shared_ptr<ZDCheckCodeAlertView> self();

    std::shared_ptr<KVCheckCode> checkCode_;
    std::shared_ptr<ui::TextField> userTextField_;
    std::shared_ptr<ui::Button> codeButton_;
    std::unique_ptr<ZDCheckCodeImageLoader> imageLoader_;
    bool askedEngine_ = false;
};
