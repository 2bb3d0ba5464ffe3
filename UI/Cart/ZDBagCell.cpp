#include "UI/Cart/ZDBagCell.h"

#include <cmath>

#include "Assist/NSStringEX.h"
#include "Assist/NSURLEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "UI/Cart/BagText.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"

namespace bag_cell {

constexpr double kLeft = 105.5;
constexpr double kTextWidth = 210;

std::shared_ptr<ZDBagItemView>& heightView() {
    static auto* view = new std::shared_ptr<ZDBagItemView>();
    return *view;
}

double lineHeight(const ui::Font& font) { return font.pointSize; }

double widthOf(const std::string& text, const ui::Font& font) { return ui::sizeWithFont(text, font).width; }

void drawAt(ui::GraphicsContext* context, const std::string& text, double x, double y, const ui::Font& font,
            const ui::Color& color) {
    if (!context) return;
    const ui::Size size = ui::sizeWithFont(text, font);
    ui::drawText(*context, text, {x, y, size.width, size.height}, font, color);
}

std::vector<std::string> linesOf(const std::string& text, const ui::Font& font) {
    if (text.empty()) return {};
    return NSStringEX::splitStringForWidthUseFont(text, static_cast<int>(kTextWidth), font).value_or(
        std::vector<std::string>{});
}

double hairline() { return UIDeviceEX::isRetinaScreen() ? 0.5 : 1; }

}  // namespace bag_cell

// --- the item view -------------------------------------------------------------------------------

std::shared_ptr<ZDBagItemView> ZDBagItemView::create(const ui::Rect& frame) {
    std::shared_ptr<ZDBagItemView> view(new ZDBagItemView);
    view->initWithFrame(frame);
    return view;
}

void ZDBagItemView::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    imgBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    imgBtn->setFrame({47.5, 11, 50, 50});
    imgBtn->setBackgroundColor(ui::Color::clear());
    imgBtn->layer()->setBorderWidth(0.5);
    imgBtn->layer()->setBorderColor(ui::Color::hex(0xe8e8e8));
    std::weak_ptr<ZDBagItemView> weak = std::static_pointer_cast<ZDBagItemView>(sharedFromThis());
    imgBtn->addTarget(
        sharedFromThis(),
        [weak](ui::Control&, unsigned) {
            if (auto view = weak.lock()) view->onImageBtnClicked();
        },
        ui::ControlEventTouchUpInside);
    addSubview(imgBtn);
    selectImageView = ui::ImageView::create({12, (frame.height() - 22) / 2, 22, 22});
    addSubview(selectImageView);
}

void ZDBagItemView::setFrame(const ui::Rect& frame) {
    ui::View::setFrame(frame);
    if (selectImageView) selectImageView->setFrame({12, (frame.height() - 22) / 2, 22, 22});
}

void ZDBagItemView::setItemModel(const std::shared_ptr<BagItemModel>& item) {
    itemModel_ = item;
    setNeedsDisplay();
    if (forHeightCalculate || !item) return;
    if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(item->picUrl)) {
        imgBtn->setImage(cached, ui::ControlStateNormal);
        return;
    }
    imgBtn->setImage(ZDImage::imageNamed("darev_default_160.png"), ui::ControlStateNormal);
    const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(item->picUrl);
    if (!escaped || item->picUrl.empty()) return;
    if (!downloader_) {
        downloader_ = VariableOrderDownloader::create();
        downloader_->downloadCache = ZDURLCache::permanenceCache();
        std::weak_ptr<ZDBagItemView> weak = std::static_pointer_cast<ZDBagItemView>(sharedFromThis());
        downloader_->delegate = sharedFromThis();
        downloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& info) {
            auto view = weak.lock();
            const auto* url = std::any_cast<std::string>(&info);
            if (!view || !view->itemModel_ || !url || *url != view->itemModel_->picUrl) return;
            auto picture = object.isImage() ? object.image()
                           : object.isData() && object.data() ? ui::Image::withData(*object.data())
                                                              : nullptr;
            if (picture) view->imgBtn->setImage(picture, ui::ControlStateNormal);
        };
        downloader_->itemFailedSelector = [](const std::optional<net::Error>&, const std::any&) {};
    } else {
        downloader_->removeAllTasks();
    }
    downloader_->addTask(*escaped);
    downloader_->startTaskAtIndex(0, item->picUrl);
}

void ZDBagItemView::onImageBtnClicked() {
    if (auto delegate = cellDelegate.lock()) delegate->onHeaderImageClicked(itemModel_);
}

void ZDBagItemView::drawRect(ui::GraphicsContext& context, const ui::Rect& /*rect*/) {
    drawContent(&context);
}

std::optional<std::string> ZDBagItemView::dumpText() const {
    if (!itemModel_) return std::nullopt;
    return itemModel_->title;
}

double ZDBagItemView::drawContent(ui::GraphicsContext* context) {
    using namespace bag_cell;
    if (!itemModel_) return 75;
    const BagItemModel& item = *itemModel_;
    const ui::Font font12 = ui::Font::systemFont(12);
    const ui::Font font10 = ui::Font::systemFont(10);
    const double line = lineHeight(font12);
    const ui::Color grey = ui::Color::hex(0x888888);
    double y = 10;

    // Title: at most two lines.
    const auto titleLines = linesOf(item.title, font12);
    for (size_t k = 0; k < titleLines.size() && k < 2; ++k) {
        drawAt(context, titleLines[k], kLeft, y, font12, ui::Color::hex(0x333333));
        y += line + 5;
    }

    // Price.
    const std::string coin = bag_text::coin();
    const std::string price = item.savePrice > 0
                                  ? bag_text::format("价格：%@%.2f   省：%@%.2f", {coin, item.unitPrice, coin, item.savePrice})
                                  : bag_text::format("价格：%@%.2f", {coin, item.unitPrice});
    drawAt(context, price, kLeft, y + 2, font12, grey);

    // Quantity and its tags.
    y = y + 2 + line + 5;
    const std::string quantity = bag_text::format("数量：%d", {int64_t{item.quantity}});
    drawAt(context, quantity, kLeft, y, font12, grey);
    struct Tag {
        std::string text;
        ui::Color colour;
    };
    std::vector<Tag> tags;
    if (item.limit >= 2)
        tags.push_back({bag_text::format(bag_text::localized("ShopCart_limit"), {int64_t{item.limit}}), ui::Color::hex(0xd53e3e)});
    if (item.multiple >= 2) {
        if (item.quantity % item.multiple != 0)
            tags.push_back({bag_text::format(bag_text::localized("ShopCart_multiple_buy_error"), {int64_t{item.multiple}}),
                            ui::Color::hex(0xd53e3e)});
        else
            tags.push_back({bag_text::format(bag_text::localized("ShopCart_multiple_buy"), {int64_t{item.multiple}}),
                            ui::Color::hex(0x71c93d)});
    }
    double x = kLeft + widthOf(quantity, font12) + 6;
    for (const Tag& tag : tags) {
        const double width = widthOf(tag.text, font10);
        if (context) {
            context->setFillColor(tag.colour);
            context->fillRect({x, y - 1, width + 4, 15});
        }
        drawAt(context, tag.text, x + 2, y, font10, ui::Color::whiteColor());
        x += width + 9;
    }
    if (!tags.empty()) y += 4;

    // SKU text.
    y += line + 5;
    if (!item.skuInfo.empty()) {
        for (const std::string& text : linesOf(item.skuInfo, font12)) {
            const ui::Size size = ui::sizeWithFont(text, font12, {kTextWidth, ui::kUnlimited});
            if (context) ui::drawText(*context, text, {kLeft, y, size.width, size.height}, font12, grey);
            y += size.height + 3;
        }
        y += 2;
    }

    // Services: laid out in the height pass, drawn from those rectangles.
    if (item.supportServices) {
        const auto& services = *item.supportServices;
        if (forHeightCalculate) {
            double flowX = kLeft;
            int inRow = 0;
            for (const auto& service : services) {
                if (service->price > 0.001) continue;
                const bool icon = service->picURL && !service->picURL->empty();
                const double width = widthOf(service->title, font12) + (icon ? 14 : 0);
                if (315.5 - flowX >= width) {
                    service->drawRect = {flowX, y, width + 1, line};
                    ++inRow;
                    flowX += width + 15;
                } else if (inRow > 0) {
                    y += line + 5;
                    service->drawRect = {kLeft, y, width + 1, line};
                    inRow = 1;
                    flowX = kLeft + width + 15;
                } else {
                    service->drawRect = {flowX, y, kTextWidth, line};
                    y += line + 5;
                    flowX = kLeft;
                }
            }
            if (inRow > 0) y += line + 5;
            for (const auto& service : services) {
                if (service->price <= 0.001) continue;
                service->drawRect = {kLeft, y, kTextWidth, line};
                y += line + 5;
            }
        } else {
            for (const auto& service : services) {
                ui::Rect box = service->drawRect;
                double textX = box.x();
                if (service->picURL && !service->picURL->empty()) {
                    if (context) {
                        if (auto image = ZDImage::imageNamed("darev_icon_order_serve.png")) {
                            context->drawImage(*image, ui::Rect{box.x(), box.y() + 1, 11, 11});
                        } else {
                            context->setFillColor(ui::Color::lightGray());
                            context->fillRect({box.x(), box.y() + 1, 11, 11});
                        }
                    }
                    textX += 14;
                }
                std::string text = service->title;
                if (service->price > 0.001)
                    text = item.quantity >= 1
                               ? bag_text::format("%@：%@%0.2f x %d", {service->title, coin, service->price,
                                                                      int64_t{item.quantity}})
                               : bag_text::format("%@：%@%0.2f", {service->title, coin, service->price});
                if (context)
                    ui::drawText(*context, text, {textX, box.y(), box.maxX() - textX, box.height()}, font12, grey,
                                 ui::LineBreakMode::TruncateTail);
                y = std::max(y, box.y() + line + 5);
            }
        }
    }

    // Subtotal, right-aligned at 305.5.
    if (context) {
        const std::string label = bag_text::localized("order_item_subtotal");
        const std::string amount =
            bag_text::format("%@%0.2f", {coin, item.totalPrice + item.totalServicePrice()});
        std::string weight;
        if (item.isMarket && item.weight >= 1)
            weight = bag_text::format("%@ kg", {NSStringEX::graceWeightValue(item.weight / 1000.0 * item.quantity)});
        const double labelWidth = widthOf(label, font12), amountWidth = widthOf(amount, font12);
        const double weightWidth = weight.empty() ? 0 : widthOf(weight, font12);
        const double start = 305.5 - (labelWidth + amountWidth + weightWidth);
        drawAt(context, label, start, y, font12, grey);
        drawAt(context, amount, start + labelWidth, y, font12, ui::Color::hex(0xd00000));
        if (!weight.empty()) drawAt(context, weight, start + labelWidth + amountWidth + 5, y, font12, grey);
    }

    y += line + 5;
    return y > 67 ? std::floor(y + 8) : 75;
}

// --- the cell ----------------------------------------------------------------------------------

std::shared_ptr<ZDBagCell> ZDBagCell::create(const std::string& reuseIdentifier, bool invalid) {
    std::shared_ptr<ZDBagCell> cell(new ZDBagCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setBackgroundColor(ui::Color::clear());
    cell->invalidItem = invalid;
    cell->numView = ZDQuantityInputBox2::create({cell->frame().width(), 0, kNumViewWidth, 0});
    cell->numView->setHidden(true);
    cell->numView->increaseButton()->accessibilityIdentifier = "cart-quantity-plus";
    cell->numView->delegate = std::static_pointer_cast<ZDBagCell>(cell->sharedFromThis());
    cell->addSubview(cell->numView);
    for (auto* line : {&cell->splitLine, &cell->bottomLine}) {
        *line = ui::View::create();
        (*line)->setBackgroundColor(ui::Color::hex(0xcccccc));
        cell->addSubview(*line);
    }
    cell->keepLinesAtBottom();
    return cell;
}

ZDBagCell::~ZDBagCell() {
    if (numView) numView->delegate.reset();
}

double ZDBagCell::calculateHeight(const std::shared_ptr<BagItemModel>& item, int type) {
    auto& view = bag_cell::heightView();
    if (!view) {
        view = ZDBagItemView::create({0, 0, 320, 10});
        view->forHeightCalculate = true;
    }
    view->parentCellType = type;
    view->setItemModel(item);
    return view->drawContent(nullptr);
}

void ZDBagCell::clearStaticItemViewData() { bag_cell::heightView().reset(); }

void ZDBagCell::showSelected(bool selected) {
    isSelected = selected;
    if (bagItemView)
        bagItemView->selectImageView->setImage(
            ZDImage::imageNamed(selected ? "darev_icon_shopcart_chooseD" : "darev_icon_shopcart_choose"));
}

void ZDBagCell::setBagItemView(std::shared_ptr<ZDBagItemView> view) {
    bagItemView = std::move(view);
    bagItemView->cellDelegate = cellDelegate;
    bagItemView->parentCellType = cellType;
    addSubview(bagItemView);
    bringSubviewToFront(numView.get());
    keepLinesAtBottom();
}

void ZDBagCell::setCellDelegate(const std::shared_ptr<ZDBagCellDelegate>& delegate) {
    cellDelegate = delegate;
    if (bagItemView) bagItemView->cellDelegate = delegate;
}

void ZDBagCell::setCellType(int type) {
    cellType = type;
    if (bagItemView) bagItemView->parentCellType = type;
}

void ZDBagCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    if (bagItemView) bagItemView->setNeedsDisplay();
}

void ZDBagCell::setFrame(const ui::Rect& frame) {
    ui::TableViewCell::setFrame(frame);
    if (numView) numView->setFrame({numView->frame().x(), 0, kNumViewWidth, frame.height()});
    keepLinesAtBottom();
}

void ZDBagCell::keepLinesAtBottom() {
    if (!splitLine || !bottomLine) return;
    const double thin = bag_cell::hairline();
    const double bottom = frame().height() - thin;
    splitLine->setFrame({47.5, bottom, 277.5, thin});
    bottomLine->setFrame({0, bottom, 320, thin});
    bringSubviewToFront(splitLine.get());
    bringSubviewToFront(bottomLine.get());
}

void ZDBagCell::showNumView(bool animated) {
    numView->setHidden(false);
    bringSubviewToFront(numView.get());
    bringSubviewToFront(splitLine.get());
    numView->setFrame({320, 0, numView->frame().width(), numView->frame().height()});
    if (invalidItem) {
        hideNumView(animated);
        return;
    }
    auto move = [this] {
        numView->setFrame({kNumViewShownX, 0, numView->frame().width(), numView->frame().height()});
        if (bagItemView) bagItemView->setFrame({-150, bagItemView->frame().y(), bagItemView->frame().width(),
                                                bagItemView->frame().height()});
    };
    if (!animated) {
        move();
        return;
    }
    if (animating_) return;
    animating_ = true;
    std::weak_ptr<ZDBagCell> weak = std::static_pointer_cast<ZDBagCell>(sharedFromThis());
    // The block runs while the cell is alive: the animation is committed here and now.
    ui::View::animateWithDuration(0.25, [move] { move(); }, [weak](bool) {
        if (auto cell = weak.lock()) cell->animationDidStop(false);
    });
}

void ZDBagCell::hideNumView(bool animated) {
    if (animated && animating_) return;
    auto move = [this] {
        numView->setFrame({frame().width(), 0, numView->frame().width(), numView->frame().height()});
        if (bagItemView) bagItemView->setFrame({0, bagItemView->frame().y(), bagItemView->frame().width(),
                                                bagItemView->frame().height()});
    };
    if (animated) {
        animating_ = true;
        std::weak_ptr<ZDBagCell> weak = std::static_pointer_cast<ZDBagCell>(sharedFromThis());
        // As in showNumView: the block runs at once, while the cell is alive.
        ui::View::animateWithDuration(0.25, [move] { move(); }, [weak](bool) {
            if (auto cell = weak.lock()) cell->animationDidStop(true);
        });
    } else {
        move();
        numView->setHidden(true);
    }
    numView->textField()->resignFirstResponder();
    if (auto delegate = cellDelegate.lock()) delegate->onQuantityEndEditing(*numView);
}

void ZDBagCell::animationDidStop(bool hiding) {
    animating_ = false;
    if (hiding) numView->setHidden(true);
}

void ZDBagCell::didQuantityInputBoxChanged(ZDQuantityInputBox& box) {
    if (auto delegate = cellDelegate.lock())
        delegate->onQuantityChanged(box, bagItemView ? bagItemView->itemModel() : nullptr);
}

void ZDBagCell::didQuantityInputBoxBeginEditing(ZDQuantityInputBox& box) {
    if (auto delegate = cellDelegate.lock()) delegate->onQuantityBeginEditing(box);
}
