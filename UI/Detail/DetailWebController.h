// The description page of an item: the seller's HTML description, asked of the open platform
// and shown in a web view. The description is outside HTML: it is shown sanitised, under a
// content policy without scripts, and nothing in it may navigate (only the first load goes).
//
// Contract: main thread only. Made by create(itemId, title), nullptr for an empty item id.
// The description is asked for once, when the view loads; a reply after the page has gone is
// dropped (the base screen cancels its requests).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UI/Kit/ZDViewController.h"
#include "ui/WebView.h"

class ZAPIQueryItemDescRequestEX;

class DetailWebController : public ZDViewController, public ui::WebViewDelegate {
public:
    // initWithItemId:title:
    static std::shared_ptr<DetailWebController> create(const std::string& itemId, const std::string& title);
    ~DetailWebController() override;
    std::string className() const override { return "DetailWebController"; }

    void viewDidLoad() override;
    void loadWebDetailData();
    void loadWebDetailDataSuccess(ZAPIQueryItemDescRequestEX& request);
    void loadWebDetailDataFail(ZAPIQueryItemDescRequestEX& request);

    std::optional<bool> webViewShouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest&,
                                                          ui::WebViewNavigationType) override;

    const std::string& itemId() const { return itemId_; }
    const std::string& pageTitle() const { return pageTitle_; }
    const std::shared_ptr<ui::WebView>& webView() const { return webView_; }
    // The document last handed to the web view.
    const std::string& shownDocument() const { return shownDocument_; }

private:
    std::shared_ptr<DetailWebController> self() {
        return std::static_pointer_cast<DetailWebController>(shared_from_this());
    }

    std::string itemId_;
    std::string pageTitle_;
    std::shared_ptr<ZAPIQueryItemDescRequestEX> request_;
    std::shared_ptr<ui::WebView> webView_;
    std::string shownDocument_;
    bool inited_ = false;
};
