#include "UI/Search/ItemCategorySiftView.h"

#include "Logic/Gateway/KVItemListEX.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDSegmentedControl.h"
#include "UI/Search/SiftLook.h"
#include "ui/Color.h"
#include "ui/Label.h"

namespace category_sift {

constexpr uint32_t kTextColour = 0xBCBCBC;
constexpr uint32_t kShadowColour = 0x242424;

void shade(ui::Label& label) {
    label.shadowColor = ui::Color::hex(kShadowColour);
    label.shadowOffset = {0, 1};
}

}  // namespace category_sift

// --- ItemCategorySiftCell --------------------------------------------------------------------

std::shared_ptr<ItemCategorySiftCell> ItemCategorySiftCell::create() {
    std::shared_ptr<ItemCategorySiftCell> cell(new ItemCategorySiftCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, kReuseIdentifier);
    return cell;
}

void ItemCategorySiftCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::black().withAlpha(0.3));
    setSelectedBackgroundView(sift_look::pressedBackground({300, kHeight}));
    nameLabel_ = sift_look::label({65, 2, 235, 40}, category_sift::kTextColour, 15);
    contentView()->addSubview(nameLabel_);
}

// --- ItemCategorySiftView --------------------------------------------------------------------

std::shared_ptr<ItemCategorySiftView> ItemCategorySiftView::create(const ui::Rect& frame,
                                                                   const SiftConditions& categories) {
    std::shared_ptr<ItemCategorySiftView> view(new ItemCategorySiftView);
    view->initWithFrame(frame);
    view->setUp(categories);
    return view;
}

ItemCategorySiftView::~ItemCategorySiftView() {
    delegate.reset();
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
}

void ItemCategorySiftView::setUp(const SiftConditions& categories) {
    categories_ = categories;
    showsHistory_ = false;
    const double w = bounds().size.width, h = bounds().size.height;
    auto me = std::static_pointer_cast<ItemCategorySiftView>(sharedFromThis());

    titleLbl_ = sift_look::label({25, 0, 154, 44}, 0xFFFFFF, 14);
    category_sift::shade(*titleLbl_);
    titleLbl_->setText(currentTitle());
    addSubview(titleLbl_);

    switcher_ = ZDSegmentedControl::withItems({"当前", "历史"});
    switcher_->setFrame({w - 120 - 8, 7, 120, 30});
    switcher_->setTintColor(ui::Color::hex(0x9A9AA0));
    switcher_->setSelectedSegmentIndex(0);
    std::weak_ptr<ItemCategorySiftView> weak = me;
    switcher_->addTarget(me, [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock()) self->switchCategoryList();
    }, ui::ControlEventValueChanged);
    addSubview(switcher_);

    tableView_ = sift_look::plainTable({0, 45, w, h - 45}, me);
    addSubview(tableView_);
    addSubview(sift_look::line({20, h - 0.5, w - 40, 0.5}, 0xFFFFFF, 0.4));
}

std::string ItemCategorySiftView::currentTitle() const {
    const std::string name = selectedCategory_ ? selectedCategory_->sName : sift_look::text("sift_all_category");
    return sift_look::text("sift_category") + " " + name;
}

std::shared_ptr<ui::View> ItemCategorySiftView::noCategoryView() const {
    return noCategoryView_ && noCategoryView_->superview() ? noCategoryView_ : nullptr;
}

void ItemCategorySiftView::reloadCategoryView() {
    titleLbl_->setText(currentTitle());
    showsHistory_ = categories_.empty();
    switcher_->setSelectedSegmentIndex(showsHistory_ ? 1 : 0);
    tableView_->reloadData();
}

void ItemCategorySiftView::switchCategoryList() {
    if (switcher_->selectedSegmentIndex() == 1) {
        UserTrackManagerV2::ctrlClicked("Button-HistoryCategory", UTPage(*this));
        showsHistory_ = true;
        titleLbl_->setText("历史类目");
    } else {
        UserTrackManagerV2::ctrlClicked("Button-CurrentCategory", UTPage(*this));
        showsHistory_ = false;
        titleLbl_->setText(currentTitle());
    }
    tableView_->reloadData();
}

int ItemCategorySiftView::tableViewNumberOfRowsInSection(ui::TableView& table, int) {
    const auto count = static_cast<int>(datasource().size());
    if (count == 0 && !noCategoryView()) {
        if (!noCategoryView_) {
            noCategoryView_ = ui::View::create({10, 10, 240, 100});
            noCategoryView_->setBackgroundColor(ui::Color::clear());
            const std::pair<double, const char*> lines[] = {{40, "sift_no_category_line1"},
                                                            {57, "sift_no_category_line2"}};
            for (const auto& [y, key] : lines) {
                auto label = sift_look::label({0, y, 240, 15}, category_sift::kTextColour, 13, ui::TextAlignment::Center);
                category_sift::shade(*label);
                label->setText(sift_look::text(key));
                noCategoryView_->addSubview(label);
            }
        }
        table.addSubview(noCategoryView_);
    } else if (count > 0 && noCategoryView_) {
        noCategoryView_->removeFromSuperview();
    }
    return count;
}

std::shared_ptr<ui::TableViewCell> ItemCategorySiftView::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                       const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ItemCategorySiftCell>(
        table.dequeueReusableCellWithIdentifier(ItemCategorySiftCell::kReuseIdentifier));
    if (!cell) cell = ItemCategorySiftCell::create();
    const auto row = static_cast<size_t>(path.row);
    const auto& list = datasource();
    cell->nameLabel()->setText(row < list.size() && list[row] ? list[row]->sName : std::string());
    return cell;
}

std::optional<double> ItemCategorySiftView::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return ItemCategorySiftCell::kHeight;
}

void ItemCategorySiftView::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    const auto row = static_cast<size_t>(path.row);
    const SiftConditions list = datasource();  // the delegate may refill the lists
    if (row < list.size())
        if (auto listener = delegate.lock()) listener->onCategorySiftConfirmed(list[row]);
}
