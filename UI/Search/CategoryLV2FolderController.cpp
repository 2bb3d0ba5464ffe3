#include "UI/Search/CategoryLV2FolderController.h"

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDImage.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace category_lv2 {

constexpr char kLV2CellId[] = "cateLV2Cell";
constexpr char kLV3CellId[] = "cateLV3Cell";
constexpr char kArrowImage[] = "darev_icon_profile_arrowright.png";
const ui::Color kOpenColour = ui::Color::hex(0xEFEFF4);    // a leaf's ground, the selected row, the panel
const ui::Color kClosedColour = ui::Color::hex(0xEBEBEB);  // a row with children that is not selected
const ui::Color kLineColour = ui::Color::hex(0xC6C9C8);

bool hasChildren(const CategoryData& node) { return node.subCategories && !node.subCategories->empty(); }

std::shared_ptr<ui::Label> nameLabel(const ui::Rect& frame) {
    auto label = ui::Label::create(frame);
    label->setTextColor(ui::Color::black());
    label->setFont(ui::Font::named("Helvetica Neue", 15));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

std::shared_ptr<ui::View> line(const ui::Rect& frame) {
    auto view = ui::View::create(frame);
    view->setBackgroundColor(kLineColour);
    return view;
}

}  // namespace category_lv2

// --- rows ----------------------------------------------------------------------------------------

std::shared_ptr<CategoryLV2FolderCell> CategoryLV2FolderCell::create(const std::string& reuseIdentifier) {
    std::shared_ptr<CategoryLV2FolderCell> cell(new CategoryLV2FolderCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void CategoryLV2FolderCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    bgView_ = ui::View::create({0, 0, 320, 50});
    bgView_->setBackgroundColor(category_lv2::kOpenColour);
    setBackgroundView(bgView_);
    nameLabel_ = category_lv2::nameLabel({15, 15, 300, 20});
    contentView()->addSubview(nameLabel_);
    contentView()->addSubview(category_lv2::line({0, 49.5, 320, 0.5}));
}

void CategoryLV2FolderCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    ui::Rect frame = nameLabel_->frame();
    frame.size.width = bounds().width() - 15;
    nameLabel_->setFrame(frame);
}

std::shared_ptr<CategoryLV3FolderCell> CategoryLV3FolderCell::create(const std::string& reuseIdentifier) {
    std::shared_ptr<CategoryLV3FolderCell> cell(new CategoryLV3FolderCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void CategoryLV3FolderCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    nameLabel_ = category_lv2::nameLabel({15, 15, 135, 20});
    contentView()->addSubview(nameLabel_);
    contentView()->addSubview(category_lv2::line({15, 49.5, 320, 0.5}));
}

// --- the third-level panel ---------------------------------------------------------------------------

std::shared_ptr<CategoryLV3FolderController> CategoryLV3FolderController::initWithStyle(ui::TableViewStyle style) {
    auto panel = std::make_shared<CategoryLV3FolderController>();
    panel->style_ = style;
    panel->init();
    return panel;
}

void CategoryLV3FolderController::loadView() {
    auto table = ui::TableView::create({}, style_);
    auto self = std::static_pointer_cast<CategoryLV3FolderController>(sharedFromThis());
    table->setDataSource(self);
    table->setDelegate(self);
    setView(table);
}

std::shared_ptr<ui::TableView> CategoryLV3FolderController::tableView() {
    return std::static_pointer_cast<ui::TableView>(view());
}

void CategoryLV3FolderController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto table = tableView();
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(category_lv2::kOpenColour);
}

void CategoryLV3FolderController::configWithData(const CategoryData::List& list) {
    cateLV3Array = list;
    tableView()->reloadData();
}

int CategoryLV3FolderController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(cateLV3Array.size());
}

std::optional<double> CategoryLV3FolderController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return CategoryLV2FolderController::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> CategoryLV3FolderController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<CategoryLV3FolderCell>(
        table.dequeueReusableCellWithIdentifier(category_lv2::kLV3CellId));
    if (!cell) cell = CategoryLV3FolderCell::create(category_lv2::kLV3CellId);
    const auto row = static_cast<size_t>(path.row);
    if (row < cateLV3Array.size() && cateLV3Array[row])
        cell->nameLabel()->setText(cateLV3Array[row]->name.value_or(""));
    return cell;
}

void CategoryLV3FolderController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    const auto row = static_cast<size_t>(path.row);
    if (row >= cateLV3Array.size()) return;
    selectCateLV3IndexPath = path;
    if (auto delegate = cateLV3FolderCellSelectDelegate.lock()) delegate->onCateLV3CellSelect(*this, cateLV3Array[row]);
}

// --- the second-level folder ---------------------------------------------------------------------------

std::shared_ptr<CategoryLV2FolderController> CategoryLV2FolderController::create() {
    auto folder = std::make_shared<CategoryLV2FolderController>();
    folder->init();
    return folder;
}

CategoryLV2FolderController::~CategoryLV2FolderController() {
    if (tableView_) {
        tableView_->setDataSource(nullptr);
        tableView_->setDelegate(nullptr);
    }
}

void CategoryLV2FolderController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // The title the owner gave before the push shows in the title label the stack gave it.
    if (title()) setTitle(title());
    topInset_ = DeviceSystemMajorVersion() >= 7 && (edgesForExtendedLayout & ui::RectEdgeTop) ? 64 : 0;
    auto self = std::static_pointer_cast<CategoryLV2FolderController>(sharedFromThis());
    tableView_ = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(category_lv2::kOpenColour);
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    tableView_->showsVerticalScrollIndicator = false;
    // Under the top bar the list starts below it, as the platform's automatic inset would
    // place it; this stand-in leaves insets to the screen.
    if (topInset_ > 0) {
        tableView_->setContentInset({topInset_, 0, 0, 0});
        tableView_->setContentOffset({0, -topInset_});
    }
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    view()->addSubview(tableView_);
    view()->setBackgroundColor(category_lv2::kOpenColour);
    configWithData(cateLV2Array);
}

void CategoryLV2FolderController::configWithData(const CategoryData::List& list) {
    cateLV2Array = list;
    if (!tableView_) return;
    tableView_->reloadData();
    if (!cateLV2Array.empty() && cateLV2Array.front() && category_lv2::hasChildren(*cateLV2Array.front())) {
        const ui::IndexPath first{0, 0};
        tableView_->selectRowAtIndexPath(first, false, ui::TableViewScrollPosition::None);
        selectRow(first, *tableView_);
    }
}

int CategoryLV2FolderController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(cateLV2Array.size());
}

std::optional<double> CategoryLV2FolderController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

std::shared_ptr<ui::TableViewCell> CategoryLV2FolderController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<CategoryLV2FolderCell>(
        table.dequeueReusableCellWithIdentifier(category_lv2::kLV2CellId));
    if (!cell) cell = CategoryLV2FolderCell::create(category_lv2::kLV2CellId);
    const auto row = static_cast<size_t>(path.row);
    if (row >= cateLV2Array.size() || !cateLV2Array[row]) return cell;
    const CategoryData& node = *cateLV2Array[row];
    cell->nameLabel()->setText(node.name.value_or(""));
    const bool leaf = !category_lv2::hasChildren(node);
    if (leaf)
        cell->setAccessoryView(ui::ImageView::withImage(ZDImage::imageNamed(category_lv2::kArrowImage)));
    else
        cell->setAccessoryView(nullptr);
    const bool open = leaf || selectCateLV2IndexPath_ == path;
    cell->bgView()->setBackgroundColor(open ? category_lv2::kOpenColour : category_lv2::kClosedColour);
    return cell;
}

void CategoryLV2FolderController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    selectRow(path, table);
}

void CategoryLV2FolderController::setRowBackground(const ui::IndexPath& path, const ui::Color& colour) {
    if (!tableView_) return;
    if (auto cell = std::dynamic_pointer_cast<CategoryLV2FolderCell>(tableView_->cellForRowAtIndexPath(path)))
        cell->bgView()->setBackgroundColor(colour);
}

std::shared_ptr<ui::View> CategoryLV2FolderController::makeSeparatorLine() {
    const double contentHeight = static_cast<double>(cateLV2Array.size()) * kRowHeight;
    auto made = category_lv2::line({kListWidth, topInset_, 0.5, contentHeight});
    view()->addSubview(made);
    return made;
}

// A leaf is reported at once (the panel, if any, stays). A node with children opens its panel
// in place of the one open, unless it is already the selected row.
void CategoryLV2FolderController::selectRow(const ui::IndexPath& path, ui::TableView& table) {
    const auto row = static_cast<size_t>(path.row);
    if (row >= cateLV2Array.size() || !cateLV2Array[row]) return;
    const auto node = cateLV2Array[row];
    if (!category_lv2::hasChildren(*node)) {
        if (selectCateLV2IndexPath_ && *selectCateLV2IndexPath_ != path)
            setRowBackground(*selectCateLV2IndexPath_, category_lv2::kOpenColour);
        selectCateLV2IndexPath_ = path;
        setRowBackground(path, category_lv2::kOpenColour);
        if (auto delegate = cateLV2FolderCellSelectDelegate.lock()) delegate->onCateLV2CellSelect(*this, node, nullptr);
        return;
    }
    table.setBackgroundColor(category_lv2::kClosedColour);
    if (selectCateLV2IndexPath_ == path) return;
    if (selectCateLV2IndexPath_) {
        if (cateLV3FolderCtrl_) {
            cateLV3FolderCtrl_->view()->removeFromSuperview();
            cateLV3FolderCtrl_.reset();
        }
        setRowBackground(*selectCateLV2IndexPath_, category_lv2::kClosedColour);
        selectCateLV2IndexPath_ = path;
        setRowBackground(path, category_lv2::kOpenColour);
    } else {
        ui::Rect frame = tableView_->frame();
        frame.size.width = kListWidth;
        tableView_->setFrame(frame);
        selectCateLV2IndexPath_ = path;
        setRowBackground(path, category_lv2::kOpenColour);
        if (!seperateLine1_) seperateLine1_ = makeSeparatorLine();
        if (!seperateLine2_) seperateLine2_ = makeSeparatorLine();
    }
    updateSeperateLineFrom(path.row, static_cast<double>(node->subCategories->size()) * kRowHeight);

    cateLV3FolderCtrl_ = CategoryLV3FolderController::initWithStyle(ui::TableViewStyle::Plain);
    auto panelTable = cateLV3FolderCtrl_->tableView();
    panelTable->setFrame({kListWidth, 0, kPanelWidth, tableView_->frame().height()});
    panelTable->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    cateLV3FolderCtrl_->cateLV3FolderCellSelectDelegate =
        std::static_pointer_cast<CategoryLV2FolderController>(sharedFromThis());
    cateLV3FolderCtrl_->configWithData(*node->subCategories);
    view()->insertSubviewAtIndex(panelTable, 0);
    adjustForIOS7();
}

void CategoryLV2FolderController::updateSeperateLineFrom(int row, double height) {
    if (!seperateLine1_ || !seperateLine2_) return;
    const double r = row;
    ui::Rect first = seperateLine1_->frame();
    first.size.height = r * kRowHeight;
    seperateLine1_->setFrame(first);
    seperator1Height_ = r * kRowHeight;
    if (row >= 1 && seperateLine1_->isHidden()) seperateLine1_->setHidden(false);

    const double y2 = r * kRowHeight + kRowHeight + topInset_;
    seperator2YOffset_ = y2;
    const double lineHeight = height - y2 + topInset_;
    ui::Rect second = seperateLine2_->frame();
    if (lineHeight > 0) {
        second.origin.y = y2;
        second.size.height = lineHeight;
        seperateLine2_->setFrame(second);
        seperateLine2_->setHidden(false);
        seperator2Height_ = lineHeight;
    } else {
        seperateLine2_->setHidden(true);
        seperator2Height_ = 0;
    }
}

void CategoryLV2FolderController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (!seperateLine1_ || !seperateLine2_ || &scrollView != tableView_.get()) return;
    const double o = scrollView.contentOffset().y;
    const double firstHeight = seperator1Height_ - o - topInset_;
    if (firstHeight > 0) {
        ui::Rect first = seperateLine1_->frame();
        first.size.height = firstHeight;
        seperateLine1_->setFrame(first);
        seperateLine1_->setHidden(false);
    } else {
        seperateLine1_->setHidden(true);
    }
    if (seperator2Height_ > 0) {
        const double top = seperator2YOffset_ - o - topInset_;
        const double secondHeight = seperator2Height_ + o + topInset_;
        if (secondHeight > 0) {
            ui::Rect second = seperateLine2_->frame();
            second.origin.y = top;
            second.size.height = secondHeight;
            seperateLine2_->setFrame(second);
            seperateLine2_->setHidden(false);
        } else {
            seperateLine2_->setHidden(true);
        }
    }
}

void CategoryLV2FolderController::adjustForIOS7() {
    if (topInset_ <= 0) return;
    if (cateLV3FolderCtrl_) {
        auto panelTable = cateLV3FolderCtrl_->tableView();
        panelTable->setContentInset({64, 0, 0, 0});
        panelTable->setContentOffset({0, -64});
    }
    if (tableView_) {
        ui::EdgeInsets insets = tableView_->contentInset();
        insets.top = 64;
        tableView_->setContentInset(insets);
    }
}

void CategoryLV2FolderController::onCateLV3CellSelect(CategoryLV3FolderController&,
                                                      const std::shared_ptr<CategoryData>& lv3Category) {
    if (!selectCateLV2IndexPath_) return;
    const auto row = static_cast<size_t>(selectCateLV2IndexPath_->row);
    if (row >= cateLV2Array.size()) return;
    if (auto delegate = cateLV2FolderCellSelectDelegate.lock())
        delegate->onCateLV2CellSelect(*this, cateLV2Array[row], lv3Category);
}
