#include "UI/Brand/CategoryListController.h"

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDChannelResponses.h"
#include "Logic/Engine/ZDLogicEngine_Channel.h"
#include "Logic/Engine/ZDLogicModel_Channel.h"
#include "Logic/Engine/ZDResponse.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TableViewCell.h"

namespace category_list {

constexpr char kCellIdentifier[] = "lineCell_theme";
constexpr double kSlotX[] = {0, 97, 194};

std::shared_ptr<ZDLogicModel_ChannelCategory> madeEntry(int32_t id, const std::string& name) {
    auto entry = std::make_shared<ZDLogicModel_ChannelCategory>();
    entry->categoryId = id;
    entry->name = name;
    entry->flag = 0;
    return entry;
}

}  // namespace category_list

// --- CategoryCellView ------------------------------------------------------------------------

std::shared_ptr<CategoryCellView> CategoryCellView::create(const ui::Rect& frame) {
    auto view = std::make_shared<CategoryCellView>();
    view->setFrame(frame);
    return view;
}

void CategoryCellView::loadCellView() {
    setBackgroundColor(ui::Color::clear());
    while (!subviews().empty()) subviews().back()->removeFromSuperview();
    const std::shared_ptr<ZDLogicModel_ChannelCategory> entries[] = {category1, category2, category3};
    for (int at = 0; at < 3; ++at) {
        if (!entries[at]) continue;
        auto slot = ui::View::create({category_list::kSlotX[at], 0, 90, 40});
        slot->setBackgroundColor(ui::Color::clear());
        slot->tag = at;
        slot->setClipsToBounds(false);
        createCellView(*slot, *entries[at]);
        addSubview(slot);
    }
}

void CategoryCellView::createCellView(ui::View& slot, const ZDLogicModel_ChannelCategory& category) {
    auto name = ui::Label::create({0, 13, 90, 15});
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setFont(ui::Font::systemFont(15));
    name->setTextColor(ui::Color::hex(0xEEEEEE));
    name->shadowColor = ui::Color::black();
    name->shadowOffset = {0, 1};
    name->setBackgroundColor(ui::Color::clear());
    name->setText(category.name.value_or(""));
    slot.addSubview(name);

    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({0, 0, 90, 40});
    button->tag = slot.tag;
    auto list = del.lock();
    const bool selected = list && list->isSelected(category);
    button->setBackgroundImage(ZDImage::imageNamed(selected ? "darev_button_radio_tag_down" : "darev_button_radio_tag"),
                               ui::ControlStateNormal);
    std::weak_ptr<CategoryCellView> weak = std::static_pointer_cast<CategoryCellView>(sharedFromThis());
    const int tag = slot.tag;
    button->addTarget(sharedFromThis(), [weak, tag](ui::Control&, unsigned) {
        if (auto self = weak.lock()) self->btnCellClick(tag);
    }, ui::ControlEventTouchUpInside);
    slot.addSubview(button);

    if (category.flag == 1 || category.flag == 2) {
        auto mark = ui::ImageView::create({0, 0, 90, 40});
        mark->setImage(ZDImage::imageNamed(category.flag == 1 ? "darev_icon_radio_hot" : "darev_icon_radio_new"));
        slot.addSubview(mark);
    }
}

void CategoryCellView::btnCellClick(int tag) {
    const std::shared_ptr<ZDLogicModel_ChannelCategory> entries[] = {category1, category2, category3};
    if (tag < 0 || tag > 2 || !entries[tag]) return;
    if (auto list = del.lock()) list->categorySelected(entries[tag]);
}

// --- CategoryListController ------------------------------------------------------------------

std::shared_ptr<CategoryListController> CategoryListController::me() {
    return std::static_pointer_cast<CategoryListController>(shared_from_this());
}

void CategoryListController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    auto root = view();
    const ui::Size size = root->bounds().size;
    if (auto ground = ZDImage::imageNamed("darev_shop_actionbg.png"))
        root->setBackgroundColor(ui::Color::patternImage(ground->resized(size)));
    root->setClipsToBounds(true);

    tableView = ui::TableView::create({28, 0, size.width - 28, size.height}, ui::TableViewStyle::Plain);
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setSeparatorColor(ui::Color::clear());
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->setBackgroundView(nullptr);
    tableView->allowsSelection = false;
    tableView->showsVerticalScrollIndicator = false;
    tableView->setContentInset({});
    tableView->setClipsToBounds(false);
    tableView->setDataSource(me());
    tableView->setDelegate(me());
    root->addSubview(tableView);

    selectedCategory.reset();
    requestCategory();
}

void CategoryListController::requestCategory() {
    ZDLogicEngine_Channel::sharedEngine()->getThemeCategoryList(me());
}

void CategoryListController::recheckData() {
    if (!categories) requestCategory();
}

void CategoryListController::categorySelected(const std::shared_ptr<ZDLogicModel_ChannelCategory>& category) {
    selectedCategory = category;
    if (tableView) tableView->reloadData();
    if (auto page = del.lock()) page->categorySelected(category);
}

void CategoryListController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&,
                                                  const std::shared_ptr<ZDResponse>& data) {
    if (!data || data->publicCMDID != ZDLogicEngine_Channel::kThemeCategories) return;
    auto reply = std::dynamic_pointer_cast<ZDThemeCategoryListResponse>(data);
    if (!reply || reply->retCode != 0) {
        ZDTipsManager::sharedManager()->postError("操作失败");
        return;
    }
    categories = reply->categories;
    auto discover = category_list::madeEntry(kDiscoverId, "精品主题");
    categories->insert(categories->begin(), discover);
    categories->insert(categories->begin() + 1, category_list::madeEntry(kHotId, "热门"));
    selectedCategory = discover;
    if (tableView) tableView->reloadData();
}

void CategoryListController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                               const std::shared_ptr<ZDResponseError>& data) {
    if (data && data->publicCMDID == ZDLogicEngine_Channel::kThemeCategories)
        ZDTipsManager::sharedManager()->postError("操作失败");
}

int CategoryListController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return categories ? static_cast<int>((categories->size() + 2) / 3) : 0;
}

std::shared_ptr<ui::TableViewCell> CategoryListController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(category_list::kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, category_list::kCellIdentifier);
    cell->setBackgroundView(nullptr);
    cell->setBackgroundColor(ui::Color::clear());
    auto row = std::dynamic_pointer_cast<CategoryCellView>(cell->contentView()->viewWithTag(CategoryCellView::kTag));
    if (!row) {
        row = CategoryCellView::create({0, 0, table.frame().size.width, kRowHeight});
        row->tag = CategoryCellView::kTag;
        cell->contentView()->addSubview(row);
    }
    std::shared_ptr<ZDLogicModel_ChannelCategory>* slots[] = {&row->category1, &row->category2, &row->category3};
    for (size_t at = 0; at < 3; ++at) {
        const size_t index = static_cast<size_t>(path.row) * 3 + at;
        *slots[at] = categories && index < categories->size() ? (*categories)[index] : nullptr;
        if (*slots[at]) (*slots[at])->indexPath = path;
    }
    row->del = me();
    row->loadCellView();
    return cell;
}

std::shared_ptr<ui::View> CategoryListController::tableViewViewForHeaderInSection(ui::TableView& table, int) {
    const double width = table.frame().size.width;
    auto header = ui::View::create({0, 0, width, 30});
    header->setBackgroundColor(ui::Color::clear());
    auto strip = ui::View::create({-20, 0, width + 20, 30});
    strip->setBackgroundColor(ui::Color::hex(0x8C8B9C));
    strip->userInteractionEnabled = false;  // a ground only: touches go to the header
    header->addSubview(strip);
    auto icon = ui::ImageView::create({0, 9, 19, 12});
    icon->setImage(ZDImage::imageNamed("darev_icon_timeline_Classified"));
    header->addSubview(icon);
    auto title = ui::Label::create({25, 9, width, 13});
    title->setTextColor(ui::Color::hex(0xEEEEEE));
    title->setFont(ui::Font::systemFont(13));
    title->setBackgroundColor(ui::Color::clear());
    title->setText("全部分类");
    header->addSubview(title);
    return header;
}
