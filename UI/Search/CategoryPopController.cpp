#include "UI/Search/CategoryPopController.h"

#include "Logic/Engine/ZDCategoryResponse.h"
#include "Logic/Engine/ZDLogicEngine_Category.h"
#include "UI/Search/ItemListController.h"
#include "base/Bundle.h"
#include "ui/BarButtonItem.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableViewCell.h"

namespace category_pop {

// The categories under a top category; none when it has no list.
const std::vector<std::shared_ptr<ZDLogicModel_CategoryLV2>>& categoriesOf(const ZDLogicModel_CategoryLV1& module) {
    static const std::vector<std::shared_ptr<ZDLogicModel_CategoryLV2>> none;
    return module.categories ? *module.categories : none;
}

}  // namespace category_pop

void CategoryPopController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the table starts below the navigation bar
    view()->setBackgroundColor(ui::Color::whiteColor());
    setTitle(base::Bundle::localizedString("category_all_title"));
    std::weak_ptr<CategoryPopController> weak = std::static_pointer_cast<CategoryPopController>(sharedFromThis());
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withTitle(
        base::Bundle::localizedString("common_close"), ui::BarButtonItemStyle::Plain, nullptr,
        [weak](ui::BarButtonItem&) {
            if (auto page = weak.lock())
                page->dismissViewController(true);
        }));

    auto self = std::static_pointer_cast<CategoryPopController>(sharedFromThis());
    table_ = ui::TableView::create(view()->bounds());
    table_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    table_->setDataSource(self);
    table_->setDelegate(self);
    view()->addSubview(table_);
    // The base cancels the call when the screen goes.
    ZDLogicEngine_Category::sharedEngine()->getCategoryWithDelegate(std::static_pointer_cast<ZDViewController>(self));
}

void CategoryPopController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&,
                                                 const std::shared_ptr<ZDResponse>& data) {
    auto tree = std::dynamic_pointer_cast<ZDCategoryResponse>(data);
    if (!tree)
        return;
    modules_ = tree->modules;
    if (table_)
        table_->reloadData();
}

std::optional<int> CategoryPopController::numberOfSectionsInTableView(ui::TableView&) {
    return static_cast<int>(modules_.size());
}

std::optional<std::string> CategoryPopController::tableViewTitleForHeaderInSection(ui::TableView&, int section) {
    if (section < 0 || static_cast<size_t>(section) >= modules_.size())
        return std::nullopt;
    return modules_[static_cast<size_t>(section)]->moduleName.value_or("");
}

int CategoryPopController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    if (section < 0 || static_cast<size_t>(section) >= modules_.size())
        return 0;
    return static_cast<int>(category_pop::categoriesOf(*modules_[static_cast<size_t>(section)]).size());
}

std::shared_ptr<ui::TableViewCell> CategoryPopController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) {
    static const std::string kIdentifier = "CategoryRow";
    auto cell = table.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kIdentifier);
    const auto& categories = category_pop::categoriesOf(*modules_.at(static_cast<size_t>(path.section)));
    cell->textLabel()->setText(categories.at(static_cast<size_t>(path.row))->name.value_or(""));
    return cell;
}

void CategoryPopController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    auto navigation = navigationController();
    if (!navigation || static_cast<size_t>(path.section) >= modules_.size())
        return;
    const auto& categories = category_pop::categoriesOf(*modules_[static_cast<size_t>(path.section)]);
    if (static_cast<size_t>(path.row) >= categories.size())
        return;
    const auto& category = *categories[static_cast<size_t>(path.row)];
    // The catalogue's search finds a category's goods by the category's keyword.
    auto list = ItemListController::create();
    list->setKeyword(category.keyWord.value_or(category.name.value_or("")));
    list->setTitle(category.name.value_or(""));
    navigation->pushViewController(list, true);
}
