// Sharing a theme or one of its items to the microblog: a short link for the shared page from
// the gateway, then the text and picture handed to the microblog's app; a completed microblog
// login opens the app's own composer instead. Every share is recorded for the share scene.
#include "UI/Brand/ThemeMultiController.h"

#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/FMDetailModel.h"
#include "Logic/Gateway/ZOZEGetTinyUrlRequestEx.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/MyCenter/ZDSettingManager.h"
#include "base/Bundle.h"
#include "base/Utf16.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"

namespace theme_share {

constexpr char kItemText[] = "亲爱的，我发现这件宝贝超有爱【链接：%@】！你也快去下载vozo【链接：%@】，逛起来很爽！";
constexpr char kThemeText[] = "这个主题很有爱：《%@》%@ 大家也来安装尊达客户端一起逛吧！%@";
constexpr size_t kIntroLimit = 35;

std::string fill(std::string format, const std::vector<std::string>& values) {
    size_t from = 0;
    for (const std::string& value : values) {
        const size_t at = format.find("%@", from);
        if (at == std::string::npos)
            break;
        format.replace(at, 2, value);
        from = at + value.size();
    }
    return format;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace theme_share

std::string ThemeMultiController::shortenedIntro(const std::string& intro) {
    if (base::utf16Length(intro) <= theme_share::kIntroLimit)
        return intro;
    return base::utf16Substring(intro, 0, theme_share::kIntroLimit) + "……";
}

std::string ThemeMultiController::themeShareText() const {
    return theme_share::fill(theme_share::kThemeText,
                             {albumName, shortenedIntro(albumIntro), ZDWeiBoShareController::kAppDownloadShortLink});
}

std::string ThemeMultiController::getShareUrl() const {
    return sharingTheme ? std::string(kThemeSharePage) : std::string(kItemPagePrefix) + std::to_string(currentItemId) + ".htm";
}

void ThemeMultiController::showShareSheet() {
    shareSheet_ = ui::ActionSheet::create("", self(), base::Bundle::localizedString("common_cancel"), std::nullopt,
                                          {base::Bundle::localizedString("detail_share_sina")});
    shareSheet_->showInView(view());
}

void ThemeMultiController::actionShareTheme() {
    base::Json args;
    if (themeId > 0 && !albumName.empty())
        args = {{"themeID", themeId}, {"themeName", albumName}};
    UserTrackManagerV2::ctrlClicked("Button-FMTheme-Share", UTPage(*this), args);
    sharingTheme = true;
    showShareSheet();
    sharedImage = ZDURLCache::sharedCache()->imageWithUrl(albumImageUrl, false, false);
    currentItemId = themeId;
}

void ThemeMultiController::shareItem(MChannelItemView& card) {
    sharingTheme = false;
    showShareSheet();
    sharedImage = card.imageView ? card.imageView->image() : nullptr;
    const auto* item = card.detailModel ? std::any_cast<std::shared_ptr<ZDLogicModel_ChannelItem>>(&card.detailModel->userInfo)
                                        : nullptr;
    currentItemId = item && *item ? (*item)->itemId : 0;
    base::Json args;
    if (themeId > 0)
        args = {{"itemID", currentItemId}, {"themeID", themeId}, {"themeName", albumName}};
    UserTrackManagerV2::ctrlClicked("Button-FMChannel-ItemShare", UTPage(*this), args);
}

void ThemeMultiController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
    if (buttonIndex != 0)
        return;
    startShare();
}

void ThemeMultiController::startShare() {
    if (ZAPI::isLoggedIn()) {
        requestGetItemTinyLinkEX();
        return;
    }
    portableLogin = ZDPortableLogin::create();
    portableLogin->infoTag = kShareLoginTag;
    portableLogin->delegate = self();
    portableLogin->showLoginBox();
}

void ThemeMultiController::requestGetItemTinyLinkEX() {
    shareUrl_ = getShareUrl();
    auto request = ZOZEGetTinyUrlRequestEx::create();
    request->url = UserTrackManagerV2::formatShareUrlForBackflow(shareUrl_, kShareScene, kMicroblogPlatform);
    request->setDelegate(self());
    request->requestDidFinishSelector = VADODServer::selector(&ThemeMultiController::zozeGetItemTinyLinkSuccess);
    request->requestDidFailedSelector = VADODServer::selector(&ThemeMultiController::zozeGetItemTinyLinkFailed);
    tinyUrlRequests_.push_back(request);
    request->sendRequest();
}

void ThemeMultiController::zozeGetItemTinyLinkSuccess(ZOZEGetTinyUrlRequestEx& request) {
    auto keep = self();
    const std::string tinyUrl = request.getTinyUrl().value_or("");
    std::erase_if(tinyUrlRequests_, [&request](const auto& kept) { return kept.get() == &request; });
    auto weibo = SinaWeibo::shareInstance();
    weibo->weiboDel = keep;
    std::string text;
    if (theme_share::startsWith(shareUrl_, kItemPagePrefix)) {
        text = theme_share::fill(theme_share::kItemText, {tinyUrl, ZDWeiBoShareController::kAppDownloadShortLink});
        UserTrackManagerV2::sendActionRecordtoUserTrack(userTrackRecordV2, "share_新浪微博", "item_id",
                                                        std::to_string(currentItemId), "主题页分享宝贝", UTPage(*this));
        weibo->publishWeibo(text, sharedImage, 1, std::to_string(currentItemId));
    } else {
        text = themeShareText();
        UserTrackManagerV2::sendActionRecordtoUserTrack(userTrackRecordV2, "share_新浪微博", "theme_id",
                                                        std::to_string(themeId), "分享主题", UTPage(*this));
        weibo->publishWeibo(text, sharedImage, 2, std::to_string(themeId));
    }
    UserTrackManagerV2::sharedInstance()->shareContent(text, shareUrl_, kShareScene, kMicroblogPlatform);
}

void ThemeMultiController::zozeGetItemTinyLinkFailed(ZOZEGetTinyUrlRequestEx& request) {
    auto keep = self();
    auto error = request.responseError();
    std::erase_if(tinyUrlRequests_, [&request](const auto& kept) { return kept.get() == &request; });
    ZDTipsManager::sharedManager()->postError(error ? error->errorString().value_or("") : std::string());
}

void ThemeMultiController::sinaWeiboLoginCompleted(const std::string& accountName) {
    ZDSettingManager::setSinaWeiboAccount(accountName);
    const std::string url = getShareUrl();
    auto composer = ZDWeiBoShareController::create();
    composer->sharedImage = sharedImage;
    composer->weiboType = 0;
    composer->longUrl = UserTrackManagerV2::formatShareUrlForBackflow(url, kShareScene, kMicroblogPlatform).value_or(url);
    composer->delegate = self();
    if (auto navigation = navigationController())
        navigation->pushViewController(composer, true);
    UserTrackManagerV2::sharedInstance()->shareContent(
        base::Bundle::localizedString(sharingTheme ? "detail_share_theme" : "detail_share_item"), url, kShareScene,
        kMicroblogPlatform);
}

std::optional<std::string> ThemeMultiController::getDefaultText(ZDWeiBoShareController& composer) {
    if (theme_share::startsWith(composer.longUrl, kItemPagePrefix))
        return theme_share::fill(theme_share::kItemText,
                                 {composer.tinyUrl.value_or(""), ZDWeiBoShareController::kAppDownloadShortLink});
    if (theme_share::startsWith(composer.longUrl, kThemeSharePage))
        return themeShareText();
    return std::string();
}
