#include "UI/Search/SearchResultListController.h"

#include "ui/Color.h"
#include "ui/Label.h"

std::shared_ptr<SearchResultListController> SearchResultListController::initItemShopListWith(
    const std::string& keyword, const std::optional<std::string>& brandId, bool isItem) {
    auto page = create();
    page->keyword = keyword;
    page->brandId = brandId;
    page->isItem = isItem;
    return page;
}

void SearchResultListController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the navigation bar
    // A title given before the push shows now that the stack gave the page its title label.
    if (title())
        setTitle(title());
    view()->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    setTitle(keyword);
    searchLabel_ = ui::Label::create(ui::Rect(10, 10, view()->bounds().size.width - 20, 30));
    searchLabel_->setText(keyword);
    view()->addSubview(searchLabel_);
}
