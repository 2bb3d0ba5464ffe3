#include "UI/Search/ItemListController.h"

#include "ui/Color.h"
#include "ui/Label.h"

void ItemListController::setKeyword(const std::string& keyword) {
    keyword_ = keyword;
    showSearch();
}

void ItemListController::setCategoryId(const std::string& categoryId) {
    categoryId_ = categoryId;
    showSearch();
}

void ItemListController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the navigation bar
    // A title given before the push shows now that the stack gave the page its title label.
    if (title())
        setTitle(title());
    view()->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    searchLabel_ = ui::Label::create(ui::Rect(10, 10, view()->bounds().size.width - 20, 30));
    view()->addSubview(searchLabel_);
    showSearch();
}

void ItemListController::showSearch() {
    if (!searchLabel_)
        return;
    std::string text = keyword_;
    if (!categoryId_.empty())
        text += (text.empty() ? "" : " ") + std::string("cat:") + categoryId_;
    searchLabel_->setText(text);
}
