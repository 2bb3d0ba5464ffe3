#include "UI/Search/MainSearchController.h"

#include "Assist/ZDImage.h"
#include "UI/Kit/NSDateEX.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/StringUtil.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationItem.h"
#include "ui/ViewController.h"

std::shared_ptr<MainSearchController> MainSearchController::initWithMode(
    int mode, const std::shared_ptr<ui::ViewController>& host) {
    auto controller = std::make_shared<MainSearchController>();
    controller->mode = mode;
    controller->host_ = host;
    controller->galaDayEnable = NSDateEX::isGalaDay(static_cast<long>(base::Clock::now()));
    controller->searchBar_ = ui::SearchBar::create({0, 0, 200, 44});
    controller->searchBar_->setPlaceholder(base::Bundle::localizedString("search_keyword_placeholder"));
    // The bar lies on the navigation bar: only its field shows, not a bar of its own.
    controller->searchBar_->setBackgroundImage(ZDImage::imageNamed("transparent"));
    controller->searchBar_->setDelegate(controller);
    if (host)
        host->navigationItem()->setTitleView(controller->searchBar_);
    return controller;
}

void MainSearchController::searchBarTextDidBeginEditing(ui::SearchBar&) {
    auto host = host_.lock();
    if (!host)
        return;
    std::weak_ptr<MainSearchController> weak = shared_from_this();
    host->navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withTitle(
        base::Bundle::localizedString("common_cancel"), ui::BarButtonItemStyle::Plain, nullptr,
        [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->cancel();
        }));
}

void MainSearchController::searchBarSearchButtonClicked(ui::SearchBar& bar) {
    const std::string keyword(base::trimWhitespace(bar.text()));
    if (keyword.empty())
        return;
    bar.resignFirstResponder();
    auto listener = delegate();
    if (!listener)
        return;
    listener->onBeginSearch(keyword, searchType == 1 ? 1 : 0);
    // Typing is over: the host gets its own button back.
    listener->searchWillEnd();
}

void MainSearchController::searchBarCancelButtonClicked(ui::SearchBar&) { cancel(); }

void MainSearchController::cancel() {
    searchBar_->setText("");
    searchBar_->resignFirstResponder();
    if (auto listener = delegate())
        listener->searchWillEnd();
}
