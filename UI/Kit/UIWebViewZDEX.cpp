#include "UI/Kit/UIWebViewZDEX.h"

#include "ui/ImageView.h"
#include "ui/WebView.h"

namespace UIWebViewZDEX {

std::shared_ptr<ui::ScrollView> getScrollView(const std::shared_ptr<ui::View>& webView) {
    if (!webView)
        return nullptr;
    if (auto web = std::dynamic_pointer_cast<ui::WebView>(webView))
        return web->scrollView();
    for (const auto& subview : webView->subviews())
        if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(subview))
            return scroll;
    return nullptr;
}

void hideBouncesShadow(const std::shared_ptr<ui::View>& webView) {
    auto scroll = getScrollView(webView);
    if (!scroll)
        return;
    for (const auto& subview : scroll->subviews())
        if (std::dynamic_pointer_cast<ui::ImageView>(subview))
            subview->setHidden(true);
}

}  // namespace UIWebViewZDEX
