#include "UI/Search/ItemListCell.h"

#include <cmath>

#include "Assist/NSStringEX.h"
#include "Assist/NSURLEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Database/HistoryModel.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"

namespace item_cell_look {

constexpr double kScreenWidth = 320;

std::string formatted(const char* key, const std::string& argument) {
    std::string format = base::Bundle::localizedString(key);
    const size_t at = format.find("%@");
    return at == std::string::npos ? format + argument : format.replace(at, 2, argument);
}

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, uint32_t colour, double size) {
    auto label = ui::Label::create(frame);
    label->setTextColor(ui::Color::hex(colour));
    label->setFont(ui::Font::systemFont(size));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

double widthOf(const ui::Label& label) { return ui::sizeWithFont(label.text(), label.font()).width; }

void setWidth(ui::View& view, double width) {
    ui::Rect frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

void setX(ui::View& view, double x) {
    ui::Rect frame = view.frame();
    frame.origin.x = x;
    view.setFrame(frame);
}

std::shared_ptr<ui::Image> imageOf(const ZDCacheObject& object) {
    if (object.isImage()) return object.image();
    if (object.isData() && object.data()) return ui::Image::withData(*object.data());
    return nullptr;
}

std::shared_ptr<ui::Image> themed(const std::string& name) { return ZDImage::imageNamed(name); }

// A picture loader of a cell: the cell's own, delivering to the picture view in the task.
template <class Cell>
std::shared_ptr<VariableOrderDownloader> cellDownloader(const std::shared_ptr<Cell>& cell) {
    auto downloader = VariableOrderDownloader::create(20);
    downloader->useMemoryCache = true;
    downloader->downloadCache = ZDURLCache::permanenceCache();
    downloader->delegate = cell;
    std::weak_ptr<Cell> weak = cell;
    downloader->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
        if (auto self = weak.lock()) self->loadImageFinished(object, userInfo);
    };
    downloader->continueDownload();  // a loader starts only once it runs
    return downloader;
}

// Lets a cell's picture loader go with its cell: nothing more delivered, its tasks dropped.
void endCellDownloader(const std::shared_ptr<VariableOrderDownloader>& downloader) {
    if (!downloader) return;
    downloader->itemFinishedSelector = nullptr;
    downloader->removeAllTasks();
}

// The row's ground: the themed cell background under the content, taking no touches (they go
// to the content view: the row's selection, the slots' taps).
std::shared_ptr<ui::View> addCellGround(ui::TableViewCell& cell, double height) {
    auto ground = ui::View::create({0, 0, kScreenWidth, height});
    ground->setBackgroundColor(ui::Color::patternImage(themed(ZDNavigationBar::themeLib().imgCategoryCellBg)));
    ground->userInteractionEnabled = false;
    cell.contentView()->addSubview(ground);
    return ground;
}

}  // namespace item_cell_look

namespace item_cells {

std::string priceText(ItemListData& record) {
    for (char& c : record.price)
        if (c == '-') c = '~';
    // "~" is one byte: the replacement keeps the text valid UTF-8.
    return item_cell_look::formatted("category_cny", record.price);
}

std::string pictureURL(const ItemListData& record, double side) {
    if (record.imageURL.empty()) return {};
    const int pixels = static_cast<int>(side * UIDeviceEX::screenScale());
    return KVImageUtilEX::getImageUrl(record.imageURL, pixels, pixels, true);
}

std::string cityOf(const std::string& location) {
    const size_t blank = location.rfind(' ');
    return blank == std::string::npos ? location : location.substr(blank + 1);
}

}  // namespace item_cells

// --- PriceStrokeLine -------------------------------------------------------------------------

std::shared_ptr<PriceStrokeLine> PriceStrokeLine::create(const ui::Rect& frame) {
    std::shared_ptr<PriceStrokeLine> view(new PriceStrokeLine);
    view->initWithFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

void PriceStrokeLine::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    const ui::Rect box = bounds();
    context.setStrokeColor(ui::Color::hex(0x9E9E9E));
    context.setLineWidth(1);
    context.beginPath();
    context.moveTo({0, box.size.height / 2});
    context.addLineTo({box.size.width, box.size.height / 2});
    context.strokePath();
}

// --- ItemListCell ----------------------------------------------------------------------------

std::shared_ptr<ItemListCell> ItemListCell::create(const std::string& reuseIdentifier) {
    std::shared_ptr<ItemListCell> cell(new ItemListCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void ItemListCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    bgView_ = ui::View::create({0, 0, item_cell_look::kScreenWidth, cellHeight()});
    bgView_->setBackgroundColor(ui::Color::whiteColor());
    insertSubviewBelowSubview(bgView_, contentView().get());

    auto frame = ui::ImageView::create({10.5, 9.5, 81, 81});
    if (auto picture = item_cell_look::themed("darev_bian")) frame->setImage(picture->stretchable(10, 10));
    contentView()->addSubview(frame);
    imgView_ = ZDImageView::create({11, 10, 80, 80});
    imgView_->setStyle(1);
    imgView_->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(imgView_);
    nameLabel1_ = item_cell_look::makeLabel({102, 10, 198, 16}, 0x1A1A1A, 14);
    nameLabel2_ = item_cell_look::makeLabel({102, 29, 198, 16}, 0x1A1A1A, 14);
    priceLabel_ = item_cell_look::makeLabel({102, 50, 198, 16}, 0xCC0000, 16);
    priceOriLabel_ = item_cell_look::makeLabel({102, 53, 198, 12}, 0x9E9E9E, 12);
    soldLabel_ = item_cell_look::makeLabel({102, 72, 198, 12}, 0x9E9E9E, 12);
    shippingImgView_ = ZDImageView::create({300, 71, 25, 13});
    shippingImgView_->setBackgroundColor(ui::Color::clear());
    locationLabel_ = item_cell_look::makeLabel({300, 72, 198, 12}, 0x9E9E9E, 12);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             nameLabel1_, nameLabel2_, priceLabel_, priceOriLabel_, soldLabel_, shippingImgView_, locationLabel_})
        contentView()->addSubview(view);
    priceStrokeView_ = PriceStrokeLine::create(priceOriLabel_->bounds());
    priceOriLabel_->addSubview(priceStrokeView_);
    imgCutlineView_ = ui::ImageView::create({102, 99, 218, 1});
    imgCutlineView_->setImage(item_cell_look::themed(ZDNavigationBar::themeLib().imgCategoryCellCutLine));
    contentView()->addSubview(imgCutlineView_);
}

void ItemListCell::configWithListData(ItemListData& data) {
    imgView_->setImage(item_cell_look::themed("darev_default_160"));
    for (const auto& label : {nameLabel1_, nameLabel2_, priceLabel_, priceOriLabel_, soldLabel_})
        label->setText("");

    priceLabel_->setText(item_cells::priceText(data));
    item_cell_look::setWidth(*priceLabel_, item_cell_look::widthOf(*priceLabel_));

    if (data.priceOri) {
        priceOriLabel_->setText(item_cell_look::formatted("category_cny", *data.priceOri));
        const double x = priceLabel_->frame().origin.x + priceLabel_->frame().size.width + 5;
        double width = item_cell_look::widthOf(*priceOriLabel_);
        if (x + width > item_cell_look::kScreenWidth - 8) width = item_cell_look::kScreenWidth - 8 - x;
        ui::Rect frame = priceOriLabel_->frame();
        frame.origin.x = x;
        frame.size.width = width;
        priceOriLabel_->setFrame(frame);
        priceStrokeView_->setFrame(priceOriLabel_->bounds());
        priceStrokeView_->setHidden(false);
    } else {
        priceOriLabel_->setText("");
        priceStrokeView_->setHidden(true);
    }

    soldLabel_->setText(item_cell_look::formatted("detail_salecount_fmt", data.soldCount.empty() ? "0" : data.soldCount));
    item_cell_look::setWidth(*soldLabel_, item_cell_look::widthOf(*soldLabel_));
    shippingImgView_->setImage(data.shipping == -1 ? item_cell_look::themed("darev_icon_freeshipping") : nullptr);
    item_cell_look::setX(*shippingImgView_, soldLabel_->frame().origin.x + soldLabel_->frame().size.width + 10);

    if (!data.location.empty()) {
        locationLabel_->setText(item_cells::cityOf(data.location));
        const ui::Rect after = data.shipping == -1 ? shippingImgView_->frame() : soldLabel_->frame();
        item_cell_look::setX(*locationLabel_, after.origin.x + after.size.width + 10);
        item_cell_look::setWidth(*locationLabel_, item_cell_look::widthOf(*locationLabel_));
    } else {
        locationLabel_->setText("");
    }
    itemId_ = data.item_id;

    const auto lines = NSStringEX::splitStringForWidthUseFont(data.name, static_cast<int>(nameLabel1_->frame().size.width),
                                                  nameLabel1_->font())
                           .value_or(std::vector<std::string>{});
    if (!lines.empty()) nameLabel1_->setText(lines[0]);
    if (lines.size() >= 2) nameLabel2_->setText(lines[1] + (lines.size() >= 3 ? lines[2] : std::string()));
}

void ItemListCell::configWithHistoryData(const HistoryModel& record) {
    ItemListData data;
    auto extendText = [&](const char* key) { return base::jsonString(record.extend, key); };
    data.price = extendText("price");
    if (record.extend.is_object() && record.extend.contains("priceOri") && !record.extend["priceOri"].is_null())
        data.priceOri = extendText("priceOri");
    data.soldCount = extendText("soldCount");
    data.location = extendText("location");
    data.shipping = static_cast<int>(base::jsonInt(record.extend, "shipping"));
    data.item_id = std::to_string(record.dataId);
    data.imageURL = record.image;
    data.name = record.name;
    configWithListData(data);
}

void ItemListCell::setImg(std::shared_ptr<ui::Image> image) { imgView_->setImage(std::move(image)); }

void ItemListCell::setIsLastCell(bool last) {
    isLastCell_ = last;
    imgCutlineView_->setHidden(last);
}

void ItemListCell::setBackgroundImage(std::shared_ptr<ui::Image> image) {
    backgroundImage_ = image;
    bgView_->setBackgroundColor(image ? ui::Color::patternImage(image) : ui::Color::whiteColor());
}

// --- ItemListBigPictureCell ------------------------------------------------------------------

std::shared_ptr<ItemListBigPictureCell> ItemListBigPictureCell::create(const std::string& reuseIdentifier) {
    std::shared_ptr<ItemListBigPictureCell> cell(new ItemListBigPictureCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->varDownloader_ = item_cell_look::cellDownloader(cell);
    return cell;
}

ItemListBigPictureCell::~ItemListBigPictureCell() { item_cell_look::endCellDownloader(varDownloader_); }

void ItemListBigPictureCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    bgView_ = item_cell_look::addCellGround(*this, cellHeight());
    imgView_ = ui::ImageView::create({10, 10, 300, 300});
    nameLabel_ = item_cell_look::makeLabel({10, 322, 300, 40}, 0x1A1A1A, 14);
    nameLabel_->setNumberOfLines(0);
    priceLabel_ = item_cell_look::makeLabel({10, 368, 198, 20}, 0xCC0000, 16);
    priceOriLabel_ = item_cell_look::makeLabel({10, 368, 198, 20}, 0x9E9E9E, 12);
    priceOriLabel_->shadowColor = ui::Color::hex(0xD2E5EE);
    priceOriLabel_->shadowOffset = {0, 1};
    soldLabel_ = item_cell_look::makeLabel({210, 368, 100, 20}, 0x9E9E9E, 12);
    soldLabel_->setTextAlignment(ui::TextAlignment::Right);
    locationLabel_ = item_cell_look::makeLabel({180, 368, 100, 20}, 0x9E9E9E, 12);
    for (const auto& label : {nameLabel_, priceLabel_, soldLabel_, locationLabel_}) {
        label->shadowColor = ui::Color::whiteColor();
        label->shadowOffset = {0, 1};
    }
    shippingImgView_ = ZDImageView::create({150, 371.5, 25, 13});
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             imgView_, nameLabel_, priceLabel_, priceOriLabel_, soldLabel_, shippingImgView_, locationLabel_})
        contentView()->addSubview(view);
    priceStrokeView_ = PriceStrokeLine::create(priceOriLabel_->bounds());
    priceOriLabel_->addSubview(priceStrokeView_);
    imgCutlineView_ = ui::ImageView::create({0, 399, 320, 1});
    imgCutlineView_->setImage(item_cell_look::themed(ZDNavigationBar::themeLib().imgCategoryCellCutLine));
    contentView()->addSubview(imgCutlineView_);
}

void ItemListBigPictureCell::configWithListData(ItemListData& data) {
    for (const auto& label : {priceLabel_, priceOriLabel_, soldLabel_}) label->setText("");
    priceLabel_->setText(item_cells::priceText(data));
    item_cell_look::setWidth(*priceLabel_, item_cell_look::widthOf(*priceLabel_));
    if (data.priceOri) {
        priceOriLabel_->setText(item_cell_look::formatted("category_cny", *data.priceOri));
        item_cell_look::setX(*priceOriLabel_, priceLabel_->frame().origin.x + priceLabel_->frame().size.width + 5);
        item_cell_look::setWidth(*priceOriLabel_, item_cell_look::widthOf(*priceOriLabel_));
        priceStrokeView_->setFrame(priceOriLabel_->bounds());
        priceStrokeView_->setHidden(false);
    } else {
        priceStrokeView_->setHidden(true);
    }
    soldLabel_->setText(item_cell_look::formatted("detail_salecount_fmt", data.soldCount.empty() ? "0" : data.soldCount));
    shippingImgView_->setImage(data.shipping == -1 ? item_cell_look::themed("darev_icon_freeshipping") : nullptr);
    if (!data.location.empty()) {
        locationLabel_->setText(item_cells::cityOf(data.location));
        const ui::Rect icon = shippingImgView_->frame();
        item_cell_look::setX(*locationLabel_, data.shipping == -1 ? icon.origin.x + icon.size.width + 10 : icon.origin.x);
        item_cell_look::setWidth(*locationLabel_, item_cell_look::widthOf(*locationLabel_));
    } else {
        locationLabel_->setText("");
    }
    itemId_ = data.item_id;

    const std::string url = item_cells::pictureURL(data, kPictureSide);
    auto cached = url.empty() ? nullptr : ZDURLCache::sharedCache()->imageWithUrl(url, true, false);
    if (cached) {
        imgView_->setImage(cached);
    } else {
        varDownloader_->removeAllTasks();
        imgView_->setImage(item_cell_look::themed("darev_default_160"));
        if (!url.empty()) {
            varDownloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(url).value_or(url));
            varDownloader_->startTaskAtIndex(0, std::weak_ptr<ui::ImageView>(imgView_));
        }
    }

    ui::Rect frame = nameLabel_->frame();
    frame.size = ui::sizeWithFont(data.name, nameLabel_->font(), {300, 40});
    nameLabel_->setFrame(frame);
    nameLabel_->setText(data.name);
}

void ItemListBigPictureCell::setBackgroundImage(std::shared_ptr<ui::Image> image) {
    backgroundImage_ = image;
    if (image) bgView_->setBackgroundColor(ui::Color::patternImage(image));
}

void ItemListBigPictureCell::loadImageFinished(const ZDCacheObject& object, const std::any& userInfo) {
    const auto* target = std::any_cast<std::weak_ptr<ui::ImageView>>(&userInfo);
    auto view = target ? target->lock() : nullptr;
    if (auto image = item_cell_look::imageOf(object); view && image) view->setImage(image);
}

// --- ItemListMultiColumnsCell ----------------------------------------------------------------

std::shared_ptr<ItemListMultiColumnsCell> ItemListMultiColumnsCell::create(const std::string& reuseIdentifier) {
    std::shared_ptr<ItemListMultiColumnsCell> cell(new ItemListMultiColumnsCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->varDownloader_ = item_cell_look::cellDownloader(cell);
    std::weak_ptr<ItemListMultiColumnsCell> weak = cell;
    cell->contentView()->addGestureRecognizer(ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer& tap) {
        if (auto self = weak.lock()) self->singleTap(tap.locationInView(self->contentView().get()).x);
    }));
    return cell;
}

ItemListMultiColumnsCell::~ItemListMultiColumnsCell() { item_cell_look::endCellDownloader(varDownloader_); }

void ItemListMultiColumnsCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    bgView_ = item_cell_look::addCellGround(*this, cellHeight());
    const double xs[] = {16, 176};
    for (size_t slot = 0; slot < 2; ++slot) {
        imgViews_[slot] = ui::ImageView::create({xs[slot], 15, 128, 128});
        priceLabels_[slot] = item_cell_look::makeLabel({xs[slot], 156, 137, 20}, 0xCC0000, 16);
        soldLabels_[slot] = item_cell_look::makeLabel({xs[slot], 182, 137, 20}, 0x9E9E9E, 12);
        contentView()->addSubview(imgViews_[slot]);
        contentView()->addSubview(priceLabels_[slot]);
        contentView()->addSubview(soldLabels_[slot]);
        clearSlot(static_cast<int>(slot));
    }
    auto vertical = ui::View::create({159.5, 0, 0.5, 211});
    auto horizontal = ui::View::create({0, 210.5, 320, 0.5});
    for (const auto& line : {vertical, horizontal}) {
        line->setBackgroundColor(ui::Color::hex(0xC6C9C8));
        contentView()->addSubview(line);
    }
}

void ItemListMultiColumnsCell::clearSlot(int slot) {
    const auto at = static_cast<size_t>(slot);
    imgViews_[at]->setImage(item_cell_look::themed("darev_default_100"));
    priceLabels_[at]->setText("");
    soldLabels_[at]->setText("");
    itemIds_[at].clear();
}

void ItemListMultiColumnsCell::configWithListData(const std::vector<std::shared_ptr<ItemListData>>& list,
                                                  size_t index) {
    varDownloader_->removeAllTasks();
    if (index < list.size()) configSubCell(*list[index], 0);
    if (index + 1 < list.size())
        configSubCell(*list[index + 1], 1);
    else
        clearSlot(1);
}

void ItemListMultiColumnsCell::configSubCell(ItemListData& record, int slot) {
    if (slot < 0 || slot > 1) return;
    const auto at = static_cast<size_t>(slot);
    priceLabels_[at]->setText(item_cells::priceText(record));
    item_cell_look::setWidth(*priceLabels_[at], item_cell_look::widthOf(*priceLabels_[at]));
    soldLabels_[at]->setText(item_cell_look::formatted("detail_salecount_fmt", record.soldCount.empty() ? "0" : record.soldCount));
    itemIds_[at] = record.item_id;
    const std::string url = item_cells::pictureURL(record, kPictureSide);
    auto cached = url.empty() ? nullptr : ZDURLCache::sharedCache()->imageWithUrl(url, true, false);
    if (cached) {
        imgViews_[at]->setImage(cached);
        return;
    }
    imgViews_[at]->setImage(item_cell_look::themed("darev_default_160"));
    if (url.empty()) return;
    varDownloader_->addTask(url);
    varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, std::weak_ptr<ui::ImageView>(imgViews_[at]));
}

void ItemListMultiColumnsCell::loadImageFinished(const ZDCacheObject& object, const std::any& userInfo) {
    const auto* target = std::any_cast<std::weak_ptr<ui::ImageView>>(&userInfo);
    auto view = target ? target->lock() : nullptr;
    if (auto image = item_cell_look::imageOf(object); view && image) view->setImage(image);
}

void ItemListMultiColumnsCell::singleTap(double x) {
    const double half = std::trunc(contentView()->bounds().size.width / 2);
    // A tap at or left of the left edge takes the left slot; past the right edge nothing.
    if (half <= 0 || x > 2 * half) return;
    const int slot = x > half ? 1 : 0;
    if (itemIds_[static_cast<size_t>(slot)].empty()) return;
    if (auto listener = delegate.lock()) listener->cellDidSelect(*this, slot);
}
