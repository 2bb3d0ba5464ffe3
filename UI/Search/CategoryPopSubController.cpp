#include "UI/Search/CategoryPopSubController.h"

#include "Assist/ZDImage.h"
#include "UI/Search/ItemListController.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace category_pop_sub {

constexpr char kCellIdentifier[] = "CategoryCellIdentifier";

class SubTableCell final : public ui::TableViewCell {
public:
    static std::shared_ptr<SubTableCell> create(double width) {
        std::shared_ptr<SubTableCell> cell(new SubTableCell);
        cell->initWithStyle(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setAccessoryView(ui::ImageView::withImage(ZDImage::imageNamed("darev_icon_profile_arrowright.png")));
        cell->subCell = CategoryPopSubCell::create({0, 0, width, 50});
        cell->contentView()->addSubview(cell->subCell);
        return cell;
    }
    std::string className() const override { return "CategoryPopSubTableCell"; }
    std::shared_ptr<CategoryPopSubCell> subCell;

private:
    SubTableCell() = default;
};

}  // namespace category_pop_sub

std::shared_ptr<CategoryPopSubCell> CategoryPopSubCell::create(const ui::Rect& frame) {
    auto cell = std::make_shared<CategoryPopSubCell>();
    cell->initWithFrame(frame);
    return cell;
}

void CategoryPopSubCell::refreshCellView() {
    if (!nameLabel_) {
        const ui::Rect box = bounds();
        nameLabel_ = ui::Label::create({10, 0, box.width() - 10, 50});
        nameLabel_->setTextColor(ui::Color::white(0.5));
        nameLabel_->setBackgroundColor(ui::Color::clear());
        addSubview(nameLabel_);
        const ui::Rect label = nameLabel_->frame();
        bottomLine_ = ui::View::create({label.x(), label.y() + label.height() - 0.5, label.width(), 0.5});
        bottomLine_->setBackgroundColor(ui::Color::hex(0xDDDDDD));
        addSubview(bottomLine_);
    }
    bottomLine_->setHidden(!showBottomline);
    nameLabel_->setText(cate ? cate->name.value_or("") : "");
}

void CategoryPopSubController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;
    view()->setBackgroundColor(ui::Color::whiteColor());
    setTitle(std::string("所有商品分类"));
    const ui::Rect bounds = view()->bounds();
    tableView_ = ui::TableView::create({0, 0, bounds.width(), bounds.height() - 44}, ui::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(ui::Color::clear());
    if (tableView_->backgroundView()) tableView_->backgroundView()->setHidden(true);
    tableView_->showsVerticalScrollIndicator = false;
    tableView_->setContentInset({});
    tableView_->setClipsToBounds(false);
    auto self = std::static_pointer_cast<CategoryPopSubController>(sharedFromThis());
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    view()->addSubview(tableView_);
}

int CategoryPopSubController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(datas.size());
}

std::optional<double> CategoryPopSubController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return 50;
}

std::shared_ptr<ui::TableViewCell> CategoryPopSubController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                           const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<category_pop_sub::SubTableCell>(
        table.dequeueReusableCellWithIdentifier(category_pop_sub::kCellIdentifier));
    if (!cell) cell = category_pop_sub::SubTableCell::create(table.bounds().width());
    const auto row = static_cast<size_t>(path.row);
    cell->subCell->cate = row < datas.size() ? datas[row] : nullptr;
    cell->subCell->showBottomline = row + 1 < datas.size();
    cell->subCell->refreshCellView();
    return cell;
}

void CategoryPopSubController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    const auto row = static_cast<size_t>(path.row);
    if (row >= datas.size() || !datas[row]) return;
    const CategoryData& node = *datas[row];
    auto list = ItemListController::create();
    list->setTitle(node.name.value_or(""));
    list->setCategoryId(node.categoryId.value_or(""));
    if (node.keyword && !node.keyword->empty()) list->setKeyword(*node.keyword);
    if (node.para.is_object()) {
        auto prop = node.para.find("prop");
        if (prop != node.para.end() && prop->is_string()) list->setProp(prop->get<std::string>());
    }
    list->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController()) navigation->pushViewController(list, true);
}
