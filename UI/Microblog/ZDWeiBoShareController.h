// The microblog share composer: a text area pre-filled with a share text, a small picture the
// user may swap for another of the item's pictures, a button that inserts an "at" mention of a
// followed account, a counter of the characters left (140 UTF-16 units) and a send button.
// weiboType chooses the service: 0 Sina Weibo, 1 Tencent Weibo (the one it posts to itself).
//
// Contract: main thread, apart from the friend-list fetch and the publish, which run on a
// worker each (started per tap), touch no view and hold no strong reference to the screen:
// the text and picture of a post are taken on the main thread first, every result comes back
// to the main thread, and the screen is always let go of there. Made with
// create(); the sharing screen sets the fields, then pushes it. It pops itself after a
// successful post (1 s later), on back, on a cancelled marketplace login, and at once when the
// app is about to open an outside address.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "UI/Microblog/SinaWeibo.h"
#include "UI/Microblog/TXWeibo.h"
#include "UI/Microblog/ZDWeiBoFriendController.h"
#include "UI/Microblog/ZDWeiBoImageController.h"
#include "ui/TextView.h"

class ZDImageView;
class ZDWeiBoShareController;
class ZOZEGetTinyUrlRequestEx;

namespace ui {
class Button;
class Label;
class WebView;
}

// Every method optional.
class ZDWeiBoShareControllerDelegate {
public:
    virtual ~ZDWeiBoShareControllerDelegate() = default;
    virtual bool postWeiboCompleted() { return false; }
    virtual bool postWeiboCanceled() { return false; }
    // The text to start with once the short link is known; nullopt: not implemented.
    virtual std::optional<std::string> getDefaultText(ZDWeiBoShareController&) { return std::nullopt; }
};

class ZDWeiBoShareController : public ZDViewController,
                               public ui::TextViewDelegate,
                               public ZDWeiboImageDelegate,
                               public ZDWeiBoFriendDelegate,
                               public SinaWeiboDelegate,
                               public TXWeiboDelegate,
                               public ZDPortableLoginDelegate {
public:
    static constexpr int kMostCharacters = 140;
    static constexpr int32_t kLoginInfoTag = 170;
    static constexpr double kPopDelay = 1.0;
    // The app's download page, as a short link, in the default share text.
    static constexpr char kAppDownloadShortLink[] = "http://t.darev.example/app";
    static constexpr char kDefaultTextFormat[] =
        "亲爱的，我发现这件宝贝超有爱【链接：%@】！你也快去下载vozo【链接：%@】，逛起来很爽！";

    static std::shared_ptr<ZDWeiBoShareController> create() {
        return ZDViewController::create<ZDWeiBoShareController>();
    }
    // Cancels the short-link request still under way.
    ~ZDWeiBoShareController() override;
    std::string className() const override { return "ZDWeiBoShareController"; }
    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;
    void schemeEventRestoreUI();

    // User actions.
    void actionChooseImage();
    void actionChooseFriend();
    void actionCommit();
    void actionBack();

    // Callbacks.
    void imageSelected(const std::shared_ptr<ui::Image>& image) override;
    void weiboFriendSelected(const std::string& name) override;
    void getTXWeiboFriendCompleted(const std::vector<std::shared_ptr<WeiboFriend>>& list);
    void txWeiboLoginCompleted(const std::string& nick) override;
    void txWeiboLoginCancelled() override;
    void txWeiboRequestFailed() override;
    bool txWeiboPostCompleted() override;
    void sinaWeiboLoginCompleted(const std::string& accountName) override;
    void sinaWeiboLoginCancelled() override;
    bool sinaWeiboPostCompleted() override;
    void zdPortableLoginSuccess(ZDPortableLogin&) override {}
    void zdPortableLoginCancelled(ZDPortableLogin&) override;
    void zozeGetItemTinyLinkSuccess(ZOZEGetTinyUrlRequestEx& request);
    void zozeGetItemTinyLinkFailed(ZOZEGetTinyUrlRequestEx& request);
    void textViewDidChange(ui::TextView&) override { updateTextViewCount(); }

    // Internal steps.
    void updateTextViewCount();
    void showLoginWebView();
    // The friend-list fetch and the publish, on a worker: they hold the screen only weakly,
    // so a screen that leaves meanwhile goes away on the main thread, and the wrapper's
    // delegate is set on the main thread before they start.
    static void getTXWeiboFriend(const std::weak_ptr<ZDWeiBoShareController>& screen);
    static void publishTXWeibo(const std::string& text, const std::shared_ptr<ui::Image>& image);
    void showPostError();
    void returnToPreviousController();
    void requestGetItemTinyLinkEX();

    std::shared_ptr<ui::TextView> textView;
    std::shared_ptr<ui::Image> sharedImage;
    std::vector<std::shared_ptr<ui::Image>> sharedImages;
    int32_t weiboType = 0;
    std::optional<std::string> sharedGoodName;
    std::string longUrl;
    std::optional<std::string> tinyUrl;
    std::weak_ptr<ZDWeiBoShareControllerDelegate> delegate;

    bool edited = false;
    std::shared_ptr<ZDPortableLogin> portableLogin;
    std::shared_ptr<ui::Button> btnSharedImage;
    std::shared_ptr<ZDImageView> sharedImageView;
    std::shared_ptr<ui::Button> btnAddFriend;
    std::shared_ptr<ui::Label> lblTextCount;
    std::shared_ptr<ui::WebView> loginWebView;
    std::vector<std::shared_ptr<WeiboFriend>> weiboFriends;

private:
    std::shared_ptr<ZDWeiBoShareController> self();
    std::shared_ptr<ui::BarButtonItem> sendButton();
    void buildLayout();
    void giveKeyboardBack();
    std::shared_ptr<ZOZEGetTinyUrlRequestEx> tinyUrlRequest_;
};
