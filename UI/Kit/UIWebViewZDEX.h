// Web view helpers: the inner scroll view on every system version, and hiding the shadow
// pictures a web view shows while its page bounces.
//
// Contract: main thread only. A null view gives nullptr / does nothing.
#pragma once

#include <memory>

#include "ui/ScrollView.h"
#include "ui/View.h"

namespace UIWebViewZDEX {

// A web view that answers scrollView(): its answer; any other view (a web view of a system
// that does not answer it) the first direct subview that is a scroll view; nullptr when none.
std::shared_ptr<ui::ScrollView> getScrollView(const std::shared_ptr<ui::View>& webView);
// Hides every direct subview of that scroll view that is an image view.
void hideBouncesShadow(const std::shared_ptr<ui::View>& webView);

}  // namespace UIWebViewZDEX
