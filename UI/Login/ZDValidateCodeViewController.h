// The full-screen check-code page the login screen presents in a navigation controller: the
// prompt, the code picture with a spinning refresh button beside it, the code field and an
// OK button. OK (or Return) hands the typed code to the delegate and leaves the page open;
// the login screen closes it after the next login result. Refresh fetches a new code through
// the login engine, which makes the page the engine's delegate.
//
// Contract: main thread only. Made with create(code, prompt). The delegate is held weakly.
// Every way the page closes by itself is told to the delegate: Cancel dismisses the page and
// calls zdValidateCodeViewControllerCancelled. A page that goes away stops the spin at once,
// drops its picture downloads and clears the engine's delegate only when it is the page.
#pragma once

#include <memory>
#include <string>

#include "SDK/Gateway/KVLoginEngine.h"
#include "ui/TextField.h"
#include "ui/ViewController.h"

class KVCheckCode;
class ZDCheckCodeImageLoader;
class ZDRefreshView;
class ZDValidateCodeViewController;
namespace ui {
class Button;
class ImageView;
}  // namespace ui

class ZDValidateCodeViewControllerDelegate {
public:
    virtual ~ZDValidateCodeViewControllerDelegate() = default;
    // The shopper submitted a code: `checkCode` has it in its checkCode field.
    virtual void zdValidateCodeViewControllerDone(ZDValidateCodeViewController& page,
                                                  const std::shared_ptr<KVCheckCode>& checkCode) = 0;
    // The shopper cancelled the page (it is being dismissed).
    virtual void zdValidateCodeViewControllerCancelled(ZDValidateCodeViewController& /*page*/) {}
};

class ZDValidateCodeViewController : public ui::ViewController,
                                     public ui::TextFieldDelegate,
                                     public KVLoginEngineDelegate {
public:
    static constexpr double kImageWidth = 100;
    static constexpr double kImageHeight = 30;
    static constexpr double kImageTopGap = 22;  // below the prompt
    static constexpr double kRefreshSize = 30;
    static constexpr double kRefreshGap = 13;  // right of the picture
    static constexpr double kFieldWidth = 140;
    static constexpr double kFieldFontSize = 18;
    static constexpr double kTextBoxRowHeight = 42;
    static constexpr double kOkGap = 15;  // below the text-box row

    // initWithCheckCode:msg:
    static std::shared_ptr<ZDValidateCodeViewController> create(std::shared_ptr<KVCheckCode> checkCode,
                                                                const std::string& msg);
    ~ZDValidateCodeViewController() override;
    std::string className() const override { return "ZDValidateCodeViewController"; }

    void loadView() override;
    void viewDidAppear(bool animated) override;

    // The buttons' and the field's actions.
    void actionOk();
    void actionRefresh();
    void actionCancel();
    // Fetches a new code through the login engine.
    void requestFefreshCode();
    // Loads the picture of a URL; an empty one does nothing.
    void refreshCheckCode(const std::string& url);

    // ui::TextFieldDelegate: Return submits the code.
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
    // KVLoginEngineDelegate.
    void kvLoginEngineFail(KVLoginEngine& engine,
                           const std::shared_ptr<VADODErrorResponse>& error) override;
    void kvLoginEngineCheckcode(KVLoginEngine& engine, const std::string& codeId,
                                const std::string& codeUrl) override;

    const std::string& promptMsg() const { return promptMsg_; }
    void setPromptMsg(const std::string& prompt) { promptMsg_ = prompt; }
    const std::shared_ptr<KVCheckCode>& checkCode() const { return checkCode_; }
    void setCheckCode(std::shared_ptr<KVCheckCode> checkCode) { checkCode_ = std::move(checkCode); }
    std::shared_ptr<ZDValidateCodeViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ZDValidateCodeViewControllerDelegate>& delegate) {
        delegate_ = delegate;
    }
    const std::shared_ptr<ZDRefreshView>& refreshBtn() const { return refreshBtn_; }
    void setRefreshBtn(std::shared_ptr<ZDRefreshView> button) { refreshBtn_ = std::move(button); }

    // The controls (null before the view is loaded).
    const std::shared_ptr<ui::ImageView>& codeImageView() const { return codeImageView_; }
    const std::shared_ptr<ui::TextField>& codeField() const { return codeField_; }
    const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }

protected:
    ZDValidateCodeViewController() = default;

private:
    void initWithCheckCode(std::shared_ptr<KVCheckCode> checkCode, const std::string& msg);
    std::shared_ptr<ZDValidateCodeViewController> self();

    std::string promptMsg_;
    std::shared_ptr<KVCheckCode> checkCode_;
    std::weak_ptr<ZDValidateCodeViewControllerDelegate> delegate_;
    std::shared_ptr<ZDRefreshView> refreshBtn_;
    std::shared_ptr<ui::ImageView> codeImageView_;
    std::shared_ptr<ui::TextField> codeField_;
    std::shared_ptr<ui::Button> okButton_;
    std::unique_ptr<ZDCheckCodeImageLoader> imageLoader_;  // made on first use
    bool askedEngine_ = false;  // whether the page ever made itself the engine's delegate
};
