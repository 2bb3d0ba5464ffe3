#include "UI/Campaign/WHTCheckinViewController.h"

#include <algorithm>
#include <numbers>

#include "Assist/ZDImage.h"
#include "SDK/Gateway/NSDateKVSKDFormatString.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Campaign/WHTCheckinShopsViewController.h"
#include "UI/Kit/ZDNavigationController.h"
#include "base/Bundle.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/RunLoop.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

std::optional<base::Date> whtCheckinDay(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return NSDateKVSKDFormatString::dateFromString(text, std::string("yyyy-MM-dd"));
}

std::string whtCheckinMonthDay(base::Date date) {
    return NSDateKVSKDFormatString::stringWithFormat(date, std::string("MM/dd"));
}

std::shared_ptr<ui::ImageView> whtCheckinPaper(const ui::Rect& frame, const std::string& name = "wht_checkin_paper_bg") {
    auto paper = ui::ImageView::create(frame);
    if (auto image = ZDImage::imageNamed(name)) paper->setImage(image->stretchable(10, 5));
    paper->setBackgroundColor(ui::Color::clear());
    return paper;
}

}  // namespace

std::shared_ptr<WHTCheckinViewController> WHTCheckinViewController::initWithShopId(const std::string& shopId,
                                                                                   const std::string& sellerId) {
    auto page = create();
    page->shopId = shopId;
    page->sellerId = sellerId;
    return page;
}

std::shared_ptr<WHTCheckinViewController> WHTCheckinViewController::self() {
    return std::static_pointer_cast<WHTCheckinViewController>(sharedFromThis());
}

void WHTCheckinViewController::viewDidLoad() {
    WHTBaseViewController::viewDidLoad();
    setNavTitle("签到领大礼");
    std::weak_ptr<WHTCheckinViewController> weak = self();
    setNavRightButtonWithTitle("签到历史", self(), [weak] {
        if (auto page = weak.lock()) page->RightNavButtonAction();
    });
    if (auto cobweb = ZDImage::imageNamed("wht_darev_bg_cobweb"))
        view()->setBackgroundColor(ui::Color::patternImage(cobweb));
    initTableView();
    requestCheckInPage();
    loadSound();
}

void WHTCheckinViewController::initTableView() {
    if (tableView) tableView->removeFromSuperview();
    const double H = view()->bounds().height();
    tableView = ui::TableView::create({14, 0, 292, H - 64}, ui::TableViewStyle::Plain);
    tableView->rowHeight = kRowHeight;
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->bounces = false;
    tableView->autoresizingMask = ui::Autoresizing::FlexibleBottomMargin;
    tableView->setDataSource(self());
    tableView->setDelegate(self());
    view()->addSubview(tableView);
}

void WHTCheckinViewController::requestCheckInPage() {
    removeNoResultView();
    showLoadingGifView("加载中...");
    WHTLogicEngine_GetCheckin::sharedEngine()->getCheckin(ZAPI::isLoggedIn() ? ZAPI::userId() : "", shopId, self());
}

void WHTCheckinViewController::loadSound() {
    std::weak_ptr<WHTCheckinViewController> weak = self();
    base::DispatchQueue::global()->async([weak] {
        const std::string path = base::Bundle::pathForResource("wht_printer", "wav");
        std::shared_ptr<base::AudioPlayer> player;
        if (auto bytes = path.empty() ? std::nullopt : base::readFile(path)) player = base::AudioPlayer::withData(*bytes);
        if (player) player->prepareToPlay();
        base::dispatchMain([weak, player] {
            if (auto page = weak.lock()) page->printerAudio = player;
        });
    });
}

void WHTCheckinViewController::whtLogicEngineSuccess(WHTLogicEngine&, WHTURLRequest& request,
                                                     const std::shared_ptr<WHTURLResponse>& reply) {
    if (request.publicCMDID == WHTLogicEngine_GetCheckin::kCommand) {
        hideLoadingGifView();
        data = std::dynamic_pointer_cast<WHTGetCheckinResponse>(reply);
        reloadPage();
        return;
    }
    if (request.publicCMDID != WHTLogicEngine_DoCheckin::kCommand) return;
    auto answer = std::dynamic_pointer_cast<WHTDoCheckinResponse>(reply);
    if (printerView) printerView->hideCheckinAnimation();
    checkinLoading = false;
    if (!answer || (answer->status != "success" && answer->status != "finished")) return;
    if (cellList.empty() || cellIndexOfPrinter >= static_cast<int>(cellList.size())) return;
    cellList[static_cast<size_t>(cellIndexOfPrinter)]->ifCheckin = true;
    tableView->reloadRowsAtIndexPaths({ui::IndexPath{0, cellIndexOfPrinter}}, ui::TableViewRowAnimation::None);
    if (printerView) printerView->showCheckinAnimation(0.8);
    checkinAnimating = true;
    std::weak_ptr<WHTCheckinViewController> weak = self();
    const std::string status = answer->status, tips = answer->tips;
    base::RunLoop::main().postDelayed(0.8, weak, [weak, status, tips] {
        if (auto page = weak.lock()) page->checkinAnimationEnd(status, tips);
    });
}

void WHTCheckinViewController::whtLogicEngineFail(WHTLogicEngine&, WHTURLRequest& request,
                                                  const std::shared_ptr<WHTResponseError>& error) {
    if (request.publicCMDID == WHTLogicEngine_DoCheckin::kCommand) {
        if (printerView) printerView->hideCheckinAnimation();
        checkinLoading = false;
        addTip("签到失败，请稍候重试吧！", 2.0);
        return;
    }
    if (request.publicCMDID != WHTLogicEngine_GetCheckin::kCommand) return;
    hideLoadingGifView();
    std::weak_ptr<WHTCheckinViewController> weak = self();
    showFailurePage(error ? *error : WHTResponseError(), [weak] {
        if (auto page = weak.lock()) page->requestCheckInPage();
    });
}

void WHTCheckinViewController::reloadPage() {
    if (!data) {
        removeNoResultView();
        noResultView = addNoResultPageWithImage("wht_checkin_tips",
                                                base::Bundle::localizedString("WhtCheckinInfoNoResultString"), {});
        return;
    }
    tableView->setDelegate(nullptr);
    tableView->setDataSource(nullptr);
    cellIndexOfPrinter = 0;
    cellList.clear();
    const auto& history = data->checkinHistory;
    if (history && !history->lastDate.empty() && data->brokenDays == 0) {
        if (auto last = whtCheckinDay(history->lastDate)) {
            const int n = std::max(history->continusDays, 1);
            for (int k = n - 1; k >= 0; --k) {
                auto item = std::make_shared<WHTCheckinDateItem>();
                item->dateStr = whtCheckinMonthDay(NSDateKVSKDFormatString::dateByAddingDays(*last, -k, 0, 0));
                item->ifCheckin = true;
                item->prize = history->historyPrize;
                cellList.push_back(item);
            }
        }
    }
    const auto& button = data->checkinButton;
    if (button && !button->checkinDate.empty()) {
        if (auto next = whtCheckinDay(button->checkinDate)) {
            const int m = std::max(button->remainDays, 1);
            cellIndexOfPrinter = static_cast<int>(cellList.size());
            for (int k = 0; k < m; ++k) {
                auto item = std::make_shared<WHTCheckinDateItem>();
                item->dateStr = whtCheckinMonthDay(NSDateKVSKDFormatString::dateByAddingDays(*next, k, 0, 0));
                cellList.push_back(item);
            }
        }
    }
    initHeaderView();
    if (headerView || !cellList.empty())
        initFooterView();
    else
        footerView.reset();
    tableView->setTableHeaderView(headerView);
    tableView->setTableFooterView(footerView);
    tableView->setDataSource(self());
    tableView->setDelegate(self());
    tableView->reloadData();
    tableView->setClipsToBounds(false);
    initPrinterView();
}

void WHTCheckinViewController::initHeaderView() {
    headerView.reset();
    const auto& history = data ? data->checkinHistory : nullptr;
    if (!history || history->lastDate.empty() || data->brokenDays < 1) return;
    const double H = view()->bounds().height();
    auto header = ui::View::create({0, 0, 292, 240});
    header->setBackgroundColor(ui::Color::clear());
    header->addSubview(whtCheckinPaper({0, -(H - 20), 292, H - 20}));
    // The last check-in day, as a stamped card.
    auto card = WHTCheckinCell::create();
    card->setFrame({0, 0, 292, 120});
    auto last = std::make_shared<WHTCheckinDateItem>();
    if (auto day = whtCheckinDay(history->lastDate)) last->dateStr = whtCheckinMonthDay(*day);
    last->ifCheckin = true;
    last->prize = history->historyPrize;
    card->setObject(last);
    header->addSubview(card);
    // The gap: the days missed between two torn edges.
    auto gap = ui::View::create({0, 120, 292, 120});
    gap->setBackgroundColor(ui::Color::clear());
    gap->addSubview(whtCheckinPaper({0, 0, 292, 34}, "wht_checkin_sawtooth_down_bg"));
    auto lower = whtCheckinPaper({0, 78, 292, 42}, "wht_checkin_sawtooth_down_bg");
    lower->setTransform(ui::AffineTransform::rotation(std::numbers::pi));
    gap->addSubview(lower);
    auto missed = ui::Label::create({0, 34, 292, 44});
    missed->setFont(ui::Font::systemFont(15));
    missed->setTextColor(ui::Color::hex(0x868686));
    missed->setBackgroundColor(ui::Color::clear());
    missed->setTextAlignment(ui::TextAlignment::Center);
    missed->setText(std::to_string(data->brokenDays) + "日没有签到");
    gap->addSubview(missed);
    header->addSubview(gap);
    headerView = header;
}

void WHTCheckinViewController::initFooterView() {
    const double H = view()->bounds().height();
    footerView = ui::View::create({0, 0, 292, H - 184});
    footerView->setBackgroundColor(ui::Color::clear());
    footerView->addSubview(whtCheckinPaper({0, 0, 292, 34}, "wht_checkin_sawtooth_down_bg"));
}

void WHTCheckinViewController::initPrinterView() {
    WHTCheckinPrinterItem item;
    const auto& button = data ? data->checkinButton : nullptr;
    if (button && !button->checkinDate.empty()) {
        item.date = whtCheckinDay(button->checkinDate);
        item.dateStr = item.date ? whtCheckinMonthDay(*item.date) : "";
        item.remainingDays = static_cast<uint32_t>(std::max(button->remainDays, 0));
        item.ifToday = button->buttonDesc == "today" || button->buttonDesc == "今日";
        item.ifPrize = button->remainDays > 1 ? false : data->checkinRule != nullptr;
        item.ifPrizeEnd = data->checkinRule == nullptr;
    } else {
        item = WHTCheckinPrinterItem::ended();
        cellIndexOfPrinter = 0;
    }
    if (printerView) printerView->removeFromSuperview();
    printerView = WHTCheckinPrinterView::create({1.5, 74, 317, 212});
    printerView->setObject(item);
    printerView->checkinPrinterDelegate = self();
    view()->addSubview(printerView);
    printerModel = item;
    checkinAnimating = true;
    tableView->setContentOffset(alignedOffset());
    checkinAnimating = false;
}

ui::Point WHTCheckinViewController::alignedOffset() const {
    const double header = headerView ? headerView->frame().height() : 0;
    return {0, header + kRowHeight * cellIndexOfPrinter - kRowHeight};
}

void WHTCheckinViewController::alignStrip() {
    checkinAnimating = true;
    tableView->scrollRectToVisible({0, 0, 1, 1}, false);
    tableView->setContentOffset(alignedOffset());
    checkinAnimating = false;
}

void WHTCheckinViewController::viewWillAppear(bool animated) {
    WHTBaseViewController::viewWillAppear(animated);
    if (tableView) alignStrip();
    if (printerView && !printerView->superview()) view()->addSubview(printerView);
    hideMaskAnimation();
}

int WHTCheckinViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(cellList.size());
}

std::shared_ptr<ui::TableViewCell> WHTCheckinViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                           const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<WHTCheckinCell>(table.dequeueReusableCellWithIdentifier(WHTCheckinCell::kReuseIdentifier));
    if (!cell) cell = WHTCheckinCell::create();
    if (path.row >= 0 && path.row < static_cast<int>(cellList.size())) cell->setObject(cellList[static_cast<size_t>(path.row)]);
    return cell;
}

void WHTCheckinViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
}

void WHTCheckinViewController::checkinPrinterAction(WHTCheckinPrinterView&) {
    if (!data || !printerModel.ifToday || !printerView || checkinLoading) return;
    if (!ZAPI::isLoggedIn()) {
        showLogin("doCheckin");
        return;
    }
    checkinLoading = true;
    printerView->showCheckinAnimation();
    WHTLogicEngine_DoCheckin::sharedEngine()->doCheckin(data->activityId, shopId, ZAPI::userId(),
                                                        data->checkinButton ? data->checkinButton->checkinDate : "",
                                                        self());
}

void WHTCheckinViewController::showLogin(const std::string& entryType) {
    auto login = MyDarevLoginViewController::create();
    login->userInfo = std::make_shared<base::Json>(base::Json{{"entryType", entryType}});
    login->setDelegate(self());
    presentViewController(ZDNavigationController::withRootViewController(login), true);
}

void WHTCheckinViewController::myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController& screen) {
    auto info = std::static_pointer_cast<base::Json>(screen.userInfo);
    if (!info || !info->is_object()) return;
    const std::string entry = base::jsonString(*info, "entryType");
    std::weak_ptr<WHTCheckinViewController> weak = self();
    if (entry == "doCheckin") {
        base::RunLoop::main().postDelayed(0.5, weak, [weak] {
            if (auto page = weak.lock()) page->requestCheckInPage();
        });
    } else if (entry == "gotoShop") {
        base::RunLoop::main().postDelayed(0.5, weak, [weak] {
            if (auto page = weak.lock()) page->gotoCheckinShopPage();
        });
        base::RunLoop::main().postDelayed(0.2, weak, [weak] {
            if (auto page = weak.lock()) page->requestCheckInPage();
        });
    }
}

void WHTCheckinViewController::myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController&) {
    dismissViewController(true);
}

void WHTCheckinViewController::RightNavButtonAction() {
    if (ZAPI::isLoggedIn())
        gotoCheckinShopPage();
    else
        showLogin("gotoShop");
}

void WHTCheckinViewController::gotoCheckinShopPage() {
    if (auto navigation = navigationController())
        navigation->pushViewController(WHTCheckinShopsViewController::create(), true);
}

void WHTCheckinViewController::checkinAnimationEnd(const std::string& status, const std::string& tips) {
    ++cellIndexOfPrinter;
    if (printerModel.remainingDays > 0) --printerModel.remainingDays;
    printerModel.ifToday = false;
    if (printerModel.remainingDays == 1) printerModel.ifPrize = true;
    if (printerView) {
        printerView->hideCheckinAnimation();
        if (printerAudio) printerAudio->play();
        if (status == "finished" || cellIndexOfPrinter >= static_cast<int>(cellList.size()))
            printerModel = WHTCheckinPrinterItem::ended();
        printerView->setObject(printerModel);
    }
    const ui::Point from = tableView->contentOffset();
    auto table = tableView;
    ui::View::animateWithDuration(0.6, [table, from] { table->setContentOffset({from.x, from.y + kRowHeight}); });
    checkinAnimating = false;
    std::weak_ptr<WHTCheckinViewController> weak = self();
    base::RunLoop::main().postDelayed(0.5, weak, [weak, tips] {
        if (auto page = weak.lock()) page->showCheckinTips(tips);
    });
}

void WHTCheckinViewController::showCheckinTips(const std::string& tips) {
    if (!tips.empty()) addTip(tips, 3.0);
}

void WHTCheckinViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    if (checkinAnimating || maskView || !printerView) return;
    const double H = view()->bounds().height();
    maskView = ui::Button::buttonWithType(ui::ButtonType::Custom);
    maskView->setImage(ZDImage::imageNamed("wht_checkin_come_back"), ui::ControlStateNormal);
    maskView->setImage(ZDImage::imageNamed("wht_checkin_come_back_press"), ui::ControlStateHighlighted);
    maskView->setFrame({230, H / 2, 76, 76});
    maskView->setAlpha(0);
    std::weak_ptr<WHTCheckinViewController> weak = self();
    maskView->addTarget(self(), [weak](ui::Control&, unsigned) {
        if (auto page = weak.lock()) page->backToCheckinButtonAction();
    }, ui::ControlEventTouchUpInside);
    view()->addSubview(maskView);
    if (!printerView->superview()) view()->addSubview(printerView);
    auto mask = maskView;
    auto printer = printerView;
    ui::View::animateWithDuration(0.5, [mask, printer] {
        mask->setAlpha(1);
        printer->setAlpha(0);
    }, [weak](bool) {
        if (auto page = weak.lock()) page->showMaskAnimation();
    });
}

void WHTCheckinViewController::showMaskAnimation() {
    // The shopper browses the strip: the printer leaves until the come-back button is tapped.
    if (printerView && maskView) printerView->removeFromSuperview();
}

void WHTCheckinViewController::backToCheckinButtonAction() {
    alignStrip();
    if (!printerView) return;
    if (!printerView->superview()) view()->addSubview(printerView);
    printerView->setAlpha(0);
    auto mask = maskView;
    auto printer = printerView;
    std::weak_ptr<WHTCheckinViewController> weak = self();
    ui::View::animateWithDuration(0.5, [mask, printer] {
        if (mask) mask->setAlpha(0);
        printer->setAlpha(1);
    }, [weak](bool) {
        if (auto page = weak.lock()) page->hideMaskAnimation();
    });
}

void WHTCheckinViewController::hideMaskAnimation() {
    if (maskView) maskView->removeFromSuperview();
    maskView.reset();
    if (printerView) {
        printerView->setAlpha(1);
        if (!printerView->superview()) view()->addSubview(printerView);
    }
}
