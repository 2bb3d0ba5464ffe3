// The pages a brand-logo scan leads to. The success page shows the shop behind the matched
// logo (picture, name, item and like counts, location, service phone; a tap opens the shop)
// and the share card: a picture of the scanned logo with the date and place of the scan,
// posted to the microblog. Inside the brand-scan campaign window the post carries a short
// link to the campaign page and the share is tracked; outside it a fixed text is posted. A
// bottom link opens the scanner's own app, or its page in the app store. The failure page
// shows the not-recognised message and can be opened by name. Both tell their delegate when
// the shopper goes back, so that the scan screen resumes scanning.
//
// Contract: main thread only; made with create(); the success page's shop, logo picture and
// date line are set before its view loads; delegates are not owned.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"
#include "UI/Microblog/SinaWeibo.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"

namespace ui {
class Image;
class ImageView;
class Label;
}  // namespace ui

class VariableOrderDownloader;
class ZDCacheObject;
class ZOZEGetTinyUrlRequestEx;
class ZOZEQueryShopInfoResultEX;

class ZeraLogoSuccessDelegate {
public:
    virtual ~ZeraLogoSuccessDelegate() = default;
    // Optional: false when not implemented.
    virtual bool exitZeraLogoSuccessController() { return false; }
};

class ZeraLogoFailedDelegate {
public:
    virtual ~ZeraLogoFailedDelegate() = default;
    virtual bool exitZeraLogoFailedController() { return false; }
};

// The brand-scan campaign: the 27 days before the sale day (not the day itself).
namespace ZeraLogoCampaign {
bool isRunning(int64_t serverTime);
// The campaign page on the marketplace's mobile site.
std::string pageUrl();
}  // namespace ZeraLogoCampaign

class ZeraLogoSuccessViewController : public ZDViewController, public SinaWeiboDelegate {
public:
    static constexpr char kTinyUrlScene[] = "ShareScene-Detail";
    static constexpr char kShareScene[] = "ShareScene-ZeraBrand";
    static constexpr int kMicroblogPlatform = 1;
    static constexpr char kShareTextFormat[] = "【活动链接：%s】#盛促日我看见你了#@尊达@(请输入品牌官方微博名）";
    static constexpr char kScannerAppUrl[] = "lumeno://";
    ~ZeraLogoSuccessViewController() override;
    static std::shared_ptr<ZeraLogoSuccessViewController> create() {
        return ZDViewController::create<ZeraLogoSuccessViewController>();
    }
    std::string className() const override { return "ZeraLogoSuccessViewController"; }
    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Taps: the shop card opens the shop; the share card posts the share picture; the bottom
    // link opens the scanner's app; back pops and tells the delegate.
    void brandViewTapAction();
    void shareViewTapAction();
    void bottomViewTapAction();
    void zeraSuccessBack();
    std::string getShareUrl() const { return ZeraLogoCampaign::pageUrl(); }
    // The campaign's post: the campaign page's short link first.
    void requestGetItemTinyLinkEX();
    void zozeGetItemTinyLinkSuccess(ZOZEGetTinyUrlRequestEx& request);
    void zozeGetItemTinyLinkFailed(ZOZEGetTinyUrlRequestEx& request);
    // The share picture: the logo in its frame on the campaign's background, under the
    // header, with the date and place of the scan.
    std::shared_ptr<ui::Image> generateShareImage() const;
    // The post's text outside the campaign window.
    static std::string fixedShareText();
    static std::shared_ptr<ui::Label> generateUILabel(const ui::Font& font, const ui::Color& color,
                                                      const ui::Rect& rect);
    // The shop picture arrived.
    void loadImageFinished(const ZDCacheObject& object, const std::any& userInfo);
    // The microblog's login outcome changes nothing here.
    void sinaWeiboLoginCompleted(const std::string&) override {}
    void sinaWeiboLoginCancelled() override {}

    std::shared_ptr<ZOZEQueryShopInfoResultEX> shopInfoResult;
    std::shared_ptr<ui::Image> logoImage;
    std::string dateLocationString;
    std::weak_ptr<ZeraLogoSuccessDelegate> delegate;
    bool isActionStart = false;  // fixed when the view loads

    std::shared_ptr<ui::Image> shareImage;
    std::shared_ptr<ui::ImageView> shopImageView, shareImageView;
    std::shared_ptr<ui::Label> shopNameLabel, shopCountLabel, shopLocationLabel, shopPhoneLabel, shareTitleLabel,
        shareBadgeLabel;
    std::shared_ptr<ui::View> brandView, shareView, bottomView;

private:
    std::shared_ptr<ZeraLogoSuccessViewController> self();
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
    std::shared_ptr<ZOZEGetTinyUrlRequestEx> tinyUrlRequest_;
};

class ZeraLogoFailedViewController : public ZDViewController {
public:
    static constexpr char kMessage[] = "亲，您扫的图像未能识别或识别的LOGO未参加此次活动。";
    static std::shared_ptr<ZeraLogoFailedViewController> create() {
        return ZDViewController::create<ZeraLogoFailedViewController>();
    }
    std::string className() const override { return "ZeraLogoFailedViewController"; }
    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void zeraFailedBack();

    std::weak_ptr<ZeraLogoFailedDelegate> delegate;
};
