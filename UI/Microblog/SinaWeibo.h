// The Sina Weibo wrapper: hands an authorise request or a message (text and an optional
// picture) to the service's sharing SDK, which passes it to the service's own app. The answer
// comes back later through the app's URL hand-over and the logic layer's response handler;
// this wrapper reports nothing to its delegate.
//
// Contract: main thread only; one instance for the process (shareInstance()).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class WeiboFriend;

namespace ui {
class Image;
}

// What a screen implements for a Sina Weibo login, friend-list or post outcome. Nothing in
// the client sends these today; the screens implement them for the service's answers.
class SinaWeiboDelegate {
public:
    virtual ~SinaWeiboDelegate() = default;
    virtual void sinaWeiboLoginCompleted(const std::string& accountName) = 0;
    virtual void sinaWeiboLoginCancelled() = 0;
    virtual bool getFriendCompleted(const std::vector<std::shared_ptr<WeiboFriend>>&) { return false; }
    virtual bool sinaWeiboPostCompleted() { return false; }
};

class SinaWeibo final {
public:
    // The redirect address registered with both microblog services.
    static std::string redirectURI();

    static std::shared_ptr<SinaWeibo> shareInstance();

    // The authorise request: the redirect address, scope "email,direct_messages_write" and the
    // user information {"From": "4"}.
    void sinaWeiboLogin();
    // A message with the text (when given) and the picture as JPEG at quality 0.7 (when
    // given), its user information {"From": page, "oid": objectID}.
    void publishWeibo(const std::optional<std::string>& text, const std::shared_ptr<ui::Image>& image,
                      int32_t page, const std::string& objectID);

    std::weak_ptr<SinaWeiboDelegate> weiboDel;
    const std::string& accountName() const { return accountName_; }
    void setAccountName(const std::string& name) { accountName_ = name; }

private:
    std::string accountName_;
};
