// The pages a brand-logo scan leads to. The success page shows the shop behind the matched
// logo (picture, name, item and like counts, location, service phone; a tap opens the shop)
// and the share card, worded for the brand-scan campaign window when the page opens inside
// it; the failure page shows the not-recognised message and can be opened by name. Both tell
// their delegate when the shopper goes back, so that the scan screen resumes scanning.
//
// Contract: main thread only; made with create(); the success page's shop, logo picture and
// date line are set before its view loads; delegates are not owned.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"

namespace ui {
class Image;
class ImageView;
class Label;
}  // namespace ui

class VariableOrderDownloader;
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

class ZeraLogoSuccessViewController : public ZDViewController {
public:
    static std::shared_ptr<ZeraLogoSuccessViewController> create() {
        return ZDViewController::create<ZeraLogoSuccessViewController>();
    }
    std::string className() const override { return "ZeraLogoSuccessViewController"; }
    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Taps: the shop card opens the shop; back pops and tells the delegate.
    void brandViewTapAction();
    void zeraSuccessBack();
    std::string getShareUrl() const { return ZeraLogoCampaign::pageUrl(); }

    std::shared_ptr<ZOZEQueryShopInfoResultEX> shopInfoResult;
    std::shared_ptr<ui::Image> logoImage;
    std::string dateLocationString;
    std::weak_ptr<ZeraLogoSuccessDelegate> delegate;
    bool isActionStart = false;  // fixed when the view loads

    std::shared_ptr<ui::ImageView> shopImageView, shareImageView;
    std::shared_ptr<ui::Label> shopNameLabel, shopCountLabel, shopLocationLabel, shopPhoneLabel, shareTitleLabel,
        shareBadgeLabel, dateLocationLabel;

private:
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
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
