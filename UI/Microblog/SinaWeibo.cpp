#include "UI/Microblog/SinaWeibo.h"

#include "UI/TestingReset.h"
#include "base/AppSettings.h"
#include "base/JsonRead.h"
#include "base/SharedInstance.h"
#include "share/WeiboSDK.h"
#include "ui/Image.h"

std::string SinaWeibo::redirectURI() {
    const base::Json keys = base::AppSettings::value("shareKeys");
    return base::jsonString(base::jsonObject(keys, "txWeibo"), "redirectURI");
}

namespace {
base::SharedInstance<SinaWeibo>& sharedSinaWeibo() {
    static auto* slot = new base::SharedInstance<SinaWeibo>();
    return *slot;
}
}  // namespace

std::shared_ptr<SinaWeibo> SinaWeibo::shareInstance() {
    return sharedSinaWeibo().get([] { return std::make_shared<SinaWeibo>(); });
}

void resetSinaWeiboForTesting() { sharedSinaWeibo().resetForTesting(); }

void SinaWeibo::sinaWeiboLogin() {
    share::WBAuthorizeRequest request;
    request.redirectURI = redirectURI();
    request.scope = "email,direct_messages_write";
    request.userInfo = {{"From", "4"}};
    share::WeiboSDK::sendRequest(request);
}

void SinaWeibo::publishWeibo(const std::optional<std::string>& text, const std::shared_ptr<ui::Image>& image,
                             int32_t page, const std::string& objectID) {
    share::WBSendMessageToWeiboRequest request;
    if (text) request.message.text = *text;
    if (image) {
        if (auto jpeg = image->jpegData(0.7)) request.message.imageObject = share::WBImageObject{*jpeg};
    }
    request.userInfo = {{"From", std::to_string(page)}, {"oid", objectID}};
    share::WeiboSDK::sendRequest(request);
}
