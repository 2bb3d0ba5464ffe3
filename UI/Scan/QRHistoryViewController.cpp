#include "UI/Scan/QRHistoryViewController.h"

#include <algorithm>

#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Assist/NSStringEX.h"
#include "Logic/Engine/ZDPriceItemModel.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Scan/PriceQueryResultViewController.h"
#include "UI/Scan/QRHistoryDataManager.h"
#include "UI/Scan/QRHistoryModel.h"
#include "UI/Scan/QRResultViewController.h"
#include "UI/Search/ItemListController.h"
#include "UI/Shop/ShopController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableView.h"

namespace {

constexpr double kRowHeight = 50;
constexpr double kEditRowHeight = 60;
constexpr double kBarHeight = 44;

bool isAddress(const std::optional<std::string>& name) {
    return name && name->find("://") != std::string::npos;
}

}  // namespace

// --- content view ------------------------------------------------------------------------------

std::shared_ptr<QRHistoryContentView> QRHistoryContentView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<QRHistoryContentView>(new QRHistoryContentView());
    view->initWithFrame(frame);
    view->setBackgroundColor(ui::Color::whiteColor());
    auto thumbnail = ui::ImageView::create({4, 4, 42, 42});
    thumbnail->setImage(ZDImage::imageNamed("darev_bg_scanlist_thumbnailbg.png"));
    view->addSubview(thumbnail);
    view->imageView = ui::ImageView::create({7, 7, 36, 36});
    view->addSubview(view->imageView);
    view->titleLabel = ui::Label::create({50, 0, frame.width() - 60, frame.height()});
    view->titleLabel->setFont(ui::Font::systemFont(14));
    view->titleLabel->setTextColor(ui::Color::hex(0x1A1A1A));
    view->titleLabel->shadowColor = ui::Color::whiteColor();
    view->titleLabel->shadowOffset = {0, 1};
    view->titleLabel->setNumberOfLines(2);
    view->titleLabel->setBackgroundColor(ui::Color::clear());
    view->addSubview(view->titleLabel);
    return view;
}

QRHistoryContentView::~QRHistoryContentView() {
    if (downloader_)
        downloader_->delegate.reset();
}

std::string QRHistoryContentView::pictureUrlOf(const QRHistoryModel& model) {
    if (!isAddress(model.fileName))
        return "";
    if (model.type == QRHistoryTypeBarcode)
        return *model.fileName;
    if (model.type == QRHistoryTypeItem || model.type == QRHistoryTypeShop)
        return KVImageUtilEX::getImageUrl60(model.fileName).value_or("");
    return "";
}

void QRHistoryContentView::setHistoryModel(const std::shared_ptr<QRHistoryModel>& model) {
    historyModel = model;
    titleLabel->setText(model ? model->title.value_or("") : "");
    if (!model)
        return;
    switch (model->type) {
    case QRHistoryTypeUnknown:
    case QRHistoryTypeWebPage:
        imageView->setImage(ZDImage::imageNamed("darev_icon_qrcode_activity.png"));
        break;
    case QRHistoryTypeText:
        imageView->setImage(ZDImage::imageNamed("darev_icon_qrcode_text.png"));
        break;
    case QRHistoryTypeLink:
        imageView->setImage(ZDImage::imageNamed("darev_icon_qrcode_link.png"));
        break;
    case QRHistoryTypeBarcode:
    case QRHistoryTypeItem:
    case QRHistoryTypeShop: {
        // A picture address (the product's or the item's): cached or downloaded. A stored
        // camera picture: shown from the store. Neither: the placeholder.
        const std::string url = pictureUrlOf(*model);
        if (!url.empty()) {
            if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(url)) {
                imageView->setImage(cached);
            } else {
                imageView->setImage(ZDImage::imageNamed("darev_default_160.png"));
                download(url);
            }
        } else if (auto stored = QRHistoryDataManager::historyImage(model->fileName)) {
            imageView->setImage(stored);
        } else {
            imageView->setImage(ZDImage::imageNamed("darev_default_160.png"));
        }
        break;
    }
    default:
        break;
    }
}

void QRHistoryContentView::download(const std::string& url) {
    if (!downloader_) {
        downloader_ = VariableOrderDownloader::create();
        std::weak_ptr<QRHistoryContentView> weak = std::static_pointer_cast<QRHistoryContentView>(shared_from_this());
        downloader_->delegate = std::static_pointer_cast<void>(shared_from_this());
        downloader_->convertDataToImage = true;
        downloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& info) {
            auto view = weak.lock();
            const auto* asked = std::any_cast<std::string>(&info);
            if (!view || !asked || !view->historyModel || pictureUrlOf(*view->historyModel) != *asked)
                return;  // the row shows another record by now
            if (auto image = object.image())
                view->imageView->setImage(image);
        };
        downloader_->downloadCache = ZDURLCache::permanenceCache();
    }
    downloader_->addTask(url);
    downloader_->startTaskAtIndex(downloader_->count() - 1, std::any(url));
}

// --- delete bar --------------------------------------------------------------------------------

std::shared_ptr<QRHistoryBar> QRHistoryBar::create() {
    auto bar = std::shared_ptr<QRHistoryBar>(new QRHistoryBar());
    bar->initWithFrame({0, 0, 320, kBarHeight});
    bar->userInteractionEnabled = true;
    if (auto image = ZDImage::imageNamed("darev_bg_menubar.png"))
        bar->setBackgroundColor(ui::Color::patternImage(image));
    bar->deleteBtn = ui::Button::create({10, 6, 300, 32});
    for (auto [name, state] : {std::pair{"darev_button_scan_button_normal.png", ui::ControlStateNormal},
                               std::pair{"darev_button_scan_button_normal.png", ui::ControlStateDisabled},
                               std::pair{"darev_button_scan_button_down.png", ui::ControlStateHighlighted}})
        if (auto image = ZDImage::imageNamed(name))
            bar->deleteBtn->setBackgroundImage(image->stretchable(11, 16), state);
    bar->iconView = ui::ImageView::create({0, 0, 18, 21});
    bar->iconView->setImage(ZDImage::imageNamed("darev_icon_scan_delete2.png"));
    bar->deleteBtn->addSubview(bar->iconView);
    bar->titleLabel = ui::Label::create();
    bar->titleLabel->setBackgroundColor(ui::Color::clear());
    bar->titleLabel->setFont(ui::Font::systemFont(11));
    bar->titleLabel->setTextColor(ui::Color::whiteColor());
    bar->deleteBtn->addSubview(bar->titleLabel);
    bar->addSubview(bar->deleteBtn);
    return bar;
}

void QRHistoryBar::setTitle(const std::string& text) {
    title = text;
    titleLabel->setText(text);
    const ui::Size size = titleLabel->sizeThatFits({300, 32});
    const double width = deleteBtn->frame().width(), height = deleteBtn->frame().height();
    iconView->setFrame({(width - size.width - 18) / 2, (height - 21) / 2, 18, 21});
    titleLabel->setFrame({iconView->frame().maxX() + 10, (height - size.height) / 2, size.width, size.height});
}

void QRHistoryBar::setDeleteEnable(bool enable) {
    deleteBtn->setEnabled(enable);
    deleteBtn->setAlpha(enable ? 1.0 : 0.4);
}

// --- the screen --------------------------------------------------------------------------------

std::shared_ptr<QRHistoryViewController> QRHistoryViewController::create() {
    auto screen = ZDViewController::create<QRHistoryViewController>();
    screen->edgesForExtendedLayout = ui::RectEdgeNone;  // the list fills the area under the bar
    screen->setTitle(base::Bundle::localizedString("QR_scan_history_title"));
    screen->historyArray = QRHistoryDataManager::readQRHistory().value_or(std::vector<std::shared_ptr<QRHistoryModel>>{});
    screen->priceQuerier = PriceQuerier::create();
    screen->priceQuerier->delegate = screen;
    return screen;
}

std::shared_ptr<QRHistoryViewController> QRHistoryViewController::me() {
    return std::static_pointer_cast<QRHistoryViewController>(sharedFromThis());
}

void QRHistoryViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    navigationItem()->setTitle(base::Bundle::localizedString("QR_scan_history_title"));
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    if (auto pattern = ZDImage::imageNamed(theme.imgCategoryCellBg))
        view()->setBackgroundColor(ui::Color::patternImage(pattern));
    tableView = ui::TableView::create({0, 0, 320, view()->bounds().height()});
    tableView->rowHeight = kRowHeight;
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->allowsSelectionDuringEditing = true;
    tableView->setDataSource(me());
    tableView->setDelegate(me());
    view()->addSubview(tableView);
    setNormalButtons();
    setClearEnable(!historyArray.empty());
    setTableFooter();
}

void QRHistoryViewController::setNormalButtons() {
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<QRHistoryViewController> weak = me();
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("common_edit"), "", "", me(), [weak] {
            if (auto screen = weak.lock())
                screen->actionEdit();
        }));
    navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown, me(),
        [weak] {
            if (auto screen = weak.lock())
                screen->actionBack();
        }));
    editEnabled_ = true;
}

void QRHistoryViewController::setClearEnable(bool enable) {
    editEnabled_ = enable;
    if (auto item = navigationItem()->rightBarButtonItem())
        if (auto custom = item->customView()) {
            custom->userInteractionEnabled = enable;
            custom->setAlpha(enable ? 1.0 : 0.5);
        }
}

void QRHistoryViewController::setTableFooter() {
    if (!tableView)
        return;
    const size_t count = historyArray.size();
    if (count >= 1 && count <= 8) {
        auto footer = ui::View::create({0, 0, tableView->frame().width(),
                                        std::max(0.0, tableView->frame().height() - kRowHeight * count)});
        if (auto pattern = ZDImage::imageNamed(ZDNavigationBar::themeLib().imgCategoryCellBg))
            footer->setBackgroundColor(ui::Color::patternImage(pattern));
        tableView->setTableFooterView(footer);
    } else {
        tableView->setTableFooterView(nullptr);
    }
}

void QRHistoryViewController::actionBack() {
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(false);
}

void QRHistoryViewController::actionEdit() {
    if (!editEnabled_ || historyArray.empty())
        return;
    editMode_ = true;
    deleteList.clear();
    const double height = view()->bounds().height();
    tableView->setFrame({0, 0, 320, height - kBarHeight});
    tableView->rowHeight = kEditRowHeight;
    tableView->setEditing(true, true);
    tableView->reloadData();
    if (!historyBar) {
        historyBar = QRHistoryBar::create();
        std::weak_ptr<QRHistoryViewController> weak = me();
        historyBar->deleteBtn->addTarget(me(), [weak](ui::Control&, unsigned) {
            if (auto screen = weak.lock())
                screen->actionDelete();
        }, ui::ControlEventTouchUpInside);
    }
    historyBar->setFrame({0, height - kBarHeight, 320, kBarHeight});
    historyBar->setDeleteEnable(false);
    historyBar->setTitle(base::Bundle::localizedString("common_delete"));
    view()->addSubview(historyBar);
    historyBar->setHidden(false);
    std::weak_ptr<QRHistoryViewController> weak = me();
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("common_cancel"), "", "", me(), [weak] {
            if (auto screen = weak.lock())
                screen->actionCancal();
        }));
    navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("common_clear"), "", "", me(), [weak] {
            if (auto screen = weak.lock())
                screen->actionClearAll();
        }));
}

void QRHistoryViewController::leaveEditMode() {
    editMode_ = false;
    deleteList.clear();
    tableView->setFrame({0, 0, 320, view()->bounds().height()});
    tableView->rowHeight = kRowHeight;
    setTableFooter();
    tableView->reloadData();
    tableView->setEditing(false, true);
    if (historyBar)
        historyBar->setHidden(true);
    setNormalButtons();
}

void QRHistoryViewController::actionCancal() { leaveEditMode(); }

void QRHistoryViewController::actionClearAll() {
    auto sheet = ui::ActionSheet::create("", me(), base::Bundle::localizedString("common_cancel"),
                                         base::Bundle::localizedString("QRClearAll_history"));
    sheet->showInView(view());
}

void QRHistoryViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int buttonIndex) {
    if (buttonIndex != 0)
        return;
    QRHistoryDataManager::removeQRHistoryAll();
    historyArray.clear();
    leaveEditMode();
    setClearEnable(false);
}

void QRHistoryViewController::actionDelete() {
    if (deleteList.empty())
        return;
    QRHistoryDataManager::removeQRHistorys(deleteList);
    std::erase_if(historyArray, [&](const auto& record) {
        return std::find(deleteList.begin(), deleteList.end(), record) != deleteList.end();
    });
    leaveEditMode();
}

void QRHistoryViewController::updateBar() {
    if (!historyBar)
        return;
    const std::string text = base::Bundle::localizedString("common_delete");
    historyBar->setDeleteEnable(!deleteList.empty());
    historyBar->setTitle(deleteList.empty() ? text : text + "(" + std::to_string(deleteList.size()) + ")");
}

int QRHistoryViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return historyArray.empty() ? 1 : static_cast<int>(historyArray.size());
}

std::shared_ptr<ui::TableViewCell> QRHistoryViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& path) {
    if (historyArray.empty()) {
        auto cell = table.dequeueReusableCellWithIdentifier("emptyCell");
        if (cell)
            return cell;
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "emptyCell");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        const double height = table.frame().height();
        double imageHeight = 0;
        if (auto image = ZDImage::imageNamed("darev_icon_scan_Empty")) {
            imageHeight = image->size().height;
            auto blank = ui::ImageView::create({(table.frame().width() - image->size().width) / 2,
                                                (height - imageHeight) / 2 - 50, image->size().width, imageHeight});
            blank->setImage(image);
            cell->contentView()->addSubview(blank);
        }
        auto message = ui::Label::create({0, (height - imageHeight) / 2 - 50 + imageHeight + 10, table.frame().width(), 21});
        message->setFont(ui::Font::systemFont(17));
        message->setTextColor(ui::Color::hex(0x888888));
        message->setTextAlignment(ui::TextAlignment::Center);
        message->setBackgroundColor(ui::Color::clear());
        message->setText(base::Bundle::localizedString("QR_history_empty"));
        cell->contentView()->addSubview(message);
        return cell;
    }
    std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCellWithIdentifier(QRHistoryCell::kIdentifier);
    std::shared_ptr<QRHistoryContentView> content;
    if (cell && !cell->contentView()->subviews().empty())
        content = std::dynamic_pointer_cast<QRHistoryContentView>(cell->contentView()->subviews().front());
    if (!cell || !content) {
        cell = QRHistoryCell::create();
        content = QRHistoryContentView::create({0, 0, cell->frame().width(), kRowHeight});
        content->setBackgroundColor(ui::Color::clear());
        cell->contentView()->addSubview(content);
    }
    content->setHistoryModel(historyArray[static_cast<size_t>(path.row)]);
    return cell;
}

std::shared_ptr<QRHistoryCell> QRHistoryCell::create() {
    auto cell = std::shared_ptr<QRHistoryCell>(new QRHistoryCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, kIdentifier);
    cell->setBackgroundColor(ui::Color::clear());
    return cell;
}

void QRHistoryCell::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    const auto& theme = ZDNavigationBar::themeLib();
    if (auto tile = ZDImage::imageNamed(theme.imgCategoryCellBg)) context.drawTiledImage(*tile, rect);
    if (auto line = ZDImage::imageNamed(theme.imgCategoryCellCutLine))
        context.drawImage(*line, {0, rect.height() - 1, rect.width(), 1});
}

std::optional<double> QRHistoryViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                               const ui::IndexPath&) {
    return historyArray.empty() ? table.frame().height() : table.rowHeight;
}

std::optional<ui::TableViewCellEditingStyle> QRHistoryViewController::tableViewEditingStyleForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return historyArray.empty() || editMode_ ? ui::TableViewCellEditingStyle::None
                                             : ui::TableViewCellEditingStyle::Delete;
}

void QRHistoryViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (historyArray.empty() || path.row < 0 || static_cast<size_t>(path.row) >= historyArray.size())
        return;
    const auto& record = historyArray[static_cast<size_t>(path.row)];
    if (editMode_) {
        // A second tap on a picked row unpicks it.
        auto found = std::find(deleteList.begin(), deleteList.end(), record);
        if (found == deleteList.end())
            deleteList.push_back(record);
        else
            deleteList.erase(found);
        updateBar();
        return;
    }
    table.deselectRowAtIndexPath(path, true);
    openRecord(*record);
}

void QRHistoryViewController::tableViewDidDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    if (!editMode_ || path.row < 0 || static_cast<size_t>(path.row) >= historyArray.size())
        return;
    std::erase(deleteList, historyArray[static_cast<size_t>(path.row)]);
    updateBar();
}

void QRHistoryViewController::tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                           const ui::IndexPath& path) {
    if (style != ui::TableViewCellEditingStyle::Delete || path.row < 0 ||
        static_cast<size_t>(path.row) >= historyArray.size())
        return;
    QRHistoryDataManager::removeQRHistory(historyArray[static_cast<size_t>(path.row)]);
    historyArray.erase(historyArray.begin() + path.row);
    if (historyArray.empty())
        setClearEnable(false);
    setTableFooter();
    table.reloadData();
}

void QRHistoryViewController::push(const std::shared_ptr<ui::ViewController>& screen) {
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void QRHistoryViewController::openRecord(const QRHistoryModel& record) {
    const std::string content = record.content.value_or("");
    switch (record.type) {
    case QRHistoryTypeUnknown:
    case QRHistoryTypeText:
        push(QRResultViewController::initWithType(QRResultTypeText, content));
        break;
    case QRHistoryTypeLink:
        push(QRResultViewController::initWithType(QRResultTypeLink, content));
        break;
    case QRHistoryTypeBarcode:
        ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
        priceQuerier->startQueryPriceForBarcode(content.substr(0, content.find('\n')), "");
        break;
    case QRHistoryTypeItem: {
        auto detail = DetailController::create();
        detail->setItemID(content);
        push(detail);
        break;
    }
    case QRHistoryTypeShop:
        push(ShopController::initWithShopId("", std::nullopt, content));
        break;
    case QRHistoryTypeWebPage:
        push(ZDWebViewController::initWithURL(content));
        break;
    default:
        break;
    }
}

void QRHistoryViewController::priceQuerierDidGetResult(PriceQuerier&, const std::shared_ptr<ZDPriceQueryResponse>& result,
                                                       const std::optional<std::string>& keyword,
                                                       const std::string& barcode) {
    auto record = std::make_shared<QRHistoryModel>();
    record->type = QRHistoryTypeBarcode;
    record->content = barcode;
    record->title = barcode;
    if (result) {
        if (result->title.empty() && result->items.empty()) {
            ZDTipsManager::sharedManager()->postError(base::Bundle::localizedString("itemlist_null_msg"));
        } else {
            ZDTipsManager::sharedManager()->cleanUp(true);
            record->title = result->title;
            auto prices = PriceQueryResultViewController::initWithBarCode(barcode, result);
            prices->hidesBottomBarWhenPushed = true;
            push(prices);
        }
    } else if (keyword) {
        ZDTipsManager::sharedManager()->cleanUp(true);
        record->title = *keyword;
        record->content = barcode + "\n" + *keyword;
        auto list = ItemListController::create();
        list->setKeyword(*keyword);
        list->hidesBottomBarWhenPushed = true;
        push(list);
    } else {
        ZDTipsManager::sharedManager()->postError(base::Bundle::localizedString("itemlist_null_msg"));
    }
    record->detail = NSStringEX::normalDateString();
    record->isFromDarev = false;
    QRHistoryDataManager::saveQRHistory(record);
}

void QRHistoryViewController::priceQuerierFailedForBarcode(PriceQuerier&, const std::string&,
                                                           const std::optional<std::string>& errorString) {
    ZDTipsManager::sharedManager()->postError(errorString && !errorString->empty()
                                                  ? *errorString
                                                  : base::Bundle::localizedString("common_network_error"));
}
