#include "UI/Search/SearchKeywordsViewController.h"

#include "Assist/UIColorEX.h"
#include "UI/Search/ItemListController.h"
#include "base/Bundle.h"
#include "base/StringUtil.h"
#include "ui/NavigationController.h"

std::shared_ptr<SearchKeywordsViewController> SearchKeywordsViewController::create() {
    return ZDViewController::create<SearchKeywordsViewController>();
}

void SearchKeywordsViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    setTitle(base::Bundle::localizedString("tabbar_category_title"));
}

void SearchKeywordsViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(UIColorEX::colorWithHexValue(0xF2F2F2));
    keywordField_ = ui::TextField::create({10, 12, view()->bounds().size.width - 20, 36});
    keywordField_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    keywordField_->setPlaceholder(base::Bundle::localizedString("search_keyword_placeholder"));
    keywordField_->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    keywordField_->setDelegate(std::static_pointer_cast<SearchKeywordsViewController>(sharedFromThis()));
    view()->addSubview(keywordField_);
}

std::optional<bool> SearchKeywordsViewController::textFieldShouldReturn(ui::TextField& field) {
    if (searchKeyword(field.text()))
        field.resignFirstResponder();
    return false;
}

bool SearchKeywordsViewController::searchKeyword(const std::string& keyword) {
    const std::string trimmed(base::trimWhitespace(keyword));
    auto navigation = navigationController();
    if (trimmed.empty() || !navigation)
        return false;
    auto list = ItemListController::create();
    list->setKeyword(trimmed);
    list->setTitle(trimmed);
    list->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(list, true);
    return true;
}
