#include "UI/Recharge/KVRechargeListViewController.h"

#include <algorithm>

#include "UI/Activity/ZDRechargeApi.h"
#include "UI/Kit/UIViewHUD.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Recharge/KVRechargeHistory.h"
#include "UI/Recharge/KVRechargeViewController.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "ui/BarButtonItem.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/StatusBar.h"
#include "ui/ViewAnimation.h"

namespace {

constexpr char kReuseIdentifier[] = "KVRechargeListView";

void setGesture(const std::shared_ptr<ui::NavigationController>& navigation, bool enabled) {
    if (auto zd = std::dynamic_pointer_cast<ZDNavigationController>(navigation)) zd->setGestureEnabled(enabled);
}

}  // namespace

// The history cell.

std::shared_ptr<KVRechargeHistoryCell> KVRechargeHistoryCell::create(const std::string& reuseIdentifier,
                                                                     std::function<void(KVRechargeHistoryCell&)> callback) {
    auto cell = std::shared_ptr<KVRechargeHistoryCell>(new KVRechargeHistoryCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->callback = std::move(callback);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    return cell;
}

const std::shared_ptr<ui::Label>& KVRechargeHistoryCell::name() {
    if (!name_) {
        name_ = ui::Label::create({21, 0, 115, 45});
        name_->setTextColor(ui::Color::hex(0x333333));
        name_->setFont(ui::Font::systemFont(15));
        name_->setBackgroundColor(ui::Color::clear());
        contentView()->addSubview(name_);
    }
    return name_;
}

const std::shared_ptr<ui::Label>& KVRechargeHistoryCell::phone() {
    if (!phone_) {
        phone_ = ui::Label::create({142, 0, 157, 45});
        phone_->setTextAlignment(ui::TextAlignment::Right);
        phone_->setTextColor(ui::Color::hex(0x888888));
        phone_->setFont(ui::Font::systemFont(15));
        phone_->setBackgroundColor(ui::Color::clear());
        contentView()->addSubview(phone_);
    }
    return phone_;
}

void KVRechargeHistoryCell::touchesBegan(const ui::TouchSet&, ui::Event&) { setBackgroundColor(ui::Color::hex(0xDFDFDF)); }

void KVRechargeHistoryCell::touchesCancelled(const ui::TouchSet&, ui::Event&) { setBackgroundColor(ui::Color::clear()); }

void KVRechargeHistoryCell::touchesEnded(const ui::TouchSet&, ui::Event&) {
    setBackgroundColor(ui::Color::clear());
    if (!callback) return;
    std::weak_ptr<KVRechargeHistoryCell> weak = std::static_pointer_cast<KVRechargeHistoryCell>(shared_from_this());
    base::RunLoop::main().post(weak, [weak] {
        if (auto cell = weak.lock(); cell && cell->callback) cell->callback(*cell);
    });
}

// The number entry screen.

KVRechargeListViewController::~KVRechargeListViewController() = default;

std::shared_ptr<KVRechargeViewController> KVRechargeListViewController::rechargeScreen() const {
    auto navigation = navigationController();
    if (!navigation) return nullptr;
    const auto& stack = navigation->viewControllers();
    auto at = std::find(stack.begin(), stack.end(), shared_from_this());
    if (at == stack.end() || at == stack.begin()) return nullptr;
    return std::dynamic_pointer_cast<KVRechargeViewController>(*(at - 1));
}

void KVRechargeListViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    auto self = std::static_pointer_cast<KVRechargeListViewController>(shared_from_this());
    std::weak_ptr<KVRechargeListViewController> weak = self;
    setGesture(navigationController(), false);
    edgesForExtendedLayout = ui::RectEdgeNone;
    setTitle("手机充值");
    view()->setBackgroundColor(ui::Color::hex(0xF5F5F5));
    auto back = ui::BarButtonItem::withTitle("返回", ui::BarButtonItemStyle::Plain, self,
                                             [weak](ui::BarButtonItem&) { if (auto s = weak.lock()) s->backToRechage(); });
    navigationItem()->setLeftBarButtonItem(back);
    base::NotificationCenter::defaultCenter().addObserver(
        self, ui::KeyboardWillChangeFrameNotification, nullptr,
        [weak](const base::Notification& n) { if (auto s = weak.lock()) s->keyboardWillChangeFrame(n.userInfo); });

    inputField = KVRechargeViewController::addNumberRow(*view(), self, [weak] {
        if (auto s = weak.lock()) s->pickBtnPressed();
    });
    inputField->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    inputField->keyboardType = ui::KeyboardType::NumberPad;
    inputField->returnKeyType = ui::ReturnKeyType::Done;
    inputField->accessibilityIdentifier = "recharge-entry";
    if (auto recharge = rechargeScreen()) inputField->setText(recharge->inputField->text());
    inputField->setDelegate(self);

    const double width = view()->bounds().size.width;
    if (ZDRechargeApi::isLoggedIn()) {
        if (auto login = ZDRechargeApi::getDarevLoginData())
            historyItems = KVRechargeHistory::getInstance()->loadListForUser(login->userId).value_or(base::Json::array());
    }
    if (!historyItems.empty()) {
        histroyTableView = ui::TableView::create({0, kListTop, width, 200});
        histroyTableView->setBackgroundColor(ui::Color::clear());
        histroyTableView->rowHeight = KVRechargeHistoryCell::height();
        histroyTableView->setDataSource(self);
        histroyTableView->setDelegate(self);
        view()->addSubview(histroyTableView);
        histroyTableView->reloadData();
    } else {
        noHistoryHits = ui::Label::create({0, kListTop, width, 200});
        noHistoryHits->setText("暂时没有历史充值记录");
        noHistoryHits->setTextAlignment(ui::TextAlignment::Center);
        noHistoryHits->setTextColor(ui::Color::hex(0xA9A9A9));
        noHistoryHits->shadowColor = ui::Color::whiteColor();
        noHistoryHits->shadowOffset = {1, 1};
        noHistoryHits->setFont(ui::Font::systemFont(18));
        noHistoryHits->setBackgroundColor(ui::Color::clear());
        view()->addSubview(noHistoryHits);
    }
}

void KVRechargeListViewController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    inputField->becomeFirstResponder();
}

void KVRechargeListViewController::keyboardWillChangeFrame(const base::Json& userInfo) {
    const ui::Rect keyboard = ui::keyboardFrameFromUserInfo(userInfo);
    const double duration = userInfo.value(ui::KeyboardAnimationDurationUserInfoKey, 0.25);
    const ui::Rect status = ui::StatusBar::frame();
    const double statusHeight = std::min(status.size.width, status.size.height);
    const double barHeight = navigationController() ? navigationController()->navigationBar()->frame().size.height : 44;
    const double height = std::max(0.0, keyboard.origin.y - kListTop - statusHeight - barHeight);
    std::shared_ptr<ui::View> target = histroyTableView ? std::static_pointer_cast<ui::View>(histroyTableView)
                                                        : std::static_pointer_cast<ui::View>(noHistoryHits);
    if (!target || keyboard.size.height <= 0) return;
    const double width = view()->bounds().size.width;
    ui::View::animateWithDuration(duration, [target, width, height] { target->setFrame({0, kListTop, width, height}); });
}

void KVRechargeListViewController::popThisViewController() {
    auto navigation = navigationController();
    if (!navigation) return;
    setGesture(navigation, true);
    navigation->popViewControllerAnimated(false);
}

void KVRechargeListViewController::backToRechage() {
    if (auto recharge = rechargeScreen())
        recharge->inputField->setText(
            KVRechargeViewController::formatPhoneNumber(KVRechargeViewController::getPhoneNumberFomat(inputField->text())));
    popThisViewController();
}

void KVRechargeListViewController::onSelect(KVRechargeHistoryCell& cell) {
    UserTrackManagerV2::ctrlClicked("Calls-history", *this);
    auto recharge = rechargeScreen();
    if (!recharge) return;
    recharge->name = cell.name()->text();
    const std::string phone = cell.phone()->text();
    recharge->inputField->setText(
        KVRechargeViewController::formatPhoneNumber(KVRechargeViewController::getPhoneNumberFomat(phone)));
    std::weak_ptr<KVRechargeListViewController> weak =
        std::static_pointer_cast<KVRechargeListViewController>(shared_from_this());
    base::RunLoop::main().postDelayed(0.1, weak, [weak] { if (auto s = weak.lock()) s->popThisViewController(); });
    recharge->getEcard(phone);
}

std::optional<bool> KVRechargeListViewController::textFieldShouldChangeCharactersInRange(ui::TextField& field,
                                                                                         ui::TextRange range,
                                                                                         const std::string& replacement) {
    auto recharge = rechargeScreen();
    if (recharge) {
        recharge->infoView->setHidden(true);
        recharge->name = "充值号码";
    }
    if (replacement.find_first_not_of("0123456789 ") != std::string::npos) {
        UIViewHUD::hudPostMessage(view(), "请填写正确的手机号码");
        return false;
    }
    const std::string digits = KVRechargeViewController::getPhoneNumberFomat(replacement);
    const size_t n = digits.size();
    std::string copy = field.text();
    size_t location = std::min(range.location, copy.size());
    size_t length = std::min(range.length, copy.size() - location);
    if (n == 0) {
        // A space is rebuilt by the formatting: deleting one deletes the digit before it.
        if (location == 3 || location == 4 || location == 8 || location == 9) {
            location -= 1;
            length += 1;
        }
        copy.erase(location, length);
        field.setText(KVRechargeViewController::formatPhoneNumber(KVRechargeViewController::getPhoneNumberFomat(copy)));
        field.setSelectedRange({std::min(location, field.text().size()), 0});
        return false;
    }
    // Typed digits replace what is selected.
    copy.replace(location, length, digits);
    std::string all;
    for (char c : copy)
        if (c >= '0' && c <= '9') all += c;
    if (all.size() >= 12) {
        UIViewHUD::hudPostMessage(view(), "亲，输入的手机号码太长了");
        return false;
    }
    const std::string formatted = KVRechargeViewController::formatPhoneNumber(all);
    if (formatted.size() == 13) {
        field.setText(formatted);
        if (recharge) recharge->inputField->setText(formatted);
        popThisViewController();
        if (recharge) recharge->getEcard(formatted);
        return false;
    }
    field.setText(formatted);
    size_t cursor = location + n;
    if (location == 3 || location == 8 || (n >= 4 && n <= 7))
        cursor = location + n + 1;
    else if (n >= 8)
        cursor = location + n + 2;
    field.setSelectedRange({std::min(cursor, formatted.size()), 0});
    return false;
}

int KVRechargeListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(historyItems.size());
}

std::shared_ptr<ui::TableViewCell> KVRechargeListViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                                const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<KVRechargeHistoryCell>(table.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell) {
        std::weak_ptr<KVRechargeListViewController> weak =
            std::static_pointer_cast<KVRechargeListViewController>(shared_from_this());
        cell = KVRechargeHistoryCell::create(kReuseIdentifier, [weak](KVRechargeHistoryCell& c) {
            if (auto s = weak.lock()) s->onSelect(c);
        });
    }
    const base::Json& item = historyItems.at(static_cast<size_t>(path.row));
    cell->name()->setText(base::jsonString(item, "name"));
    cell->phone()->setText(base::jsonString(item, "phone"));
    return cell;
}

std::optional<double> KVRechargeListViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return KVRechargeHistoryCell::height();
}

std::optional<double> KVRechargeListViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) { return 0.5; }

std::shared_ptr<ui::View> KVRechargeListViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
    auto line = ui::View::create({0, 0, 320, 0.5});
    line->setBackgroundColor(ui::Color::hex(0xCFCFCF));
    return line;
}

std::optional<bool> KVRechargeListViewController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return false;
}

// --- contacts --------------------------------------------------------------------------------

void KVRechargeListViewController::pickBtnPressed() {
    UserTrackManagerV2::ctrlClicked("Calls-contactsicon", *this);
    view()->endEditing(true);
    presentViewController(KVRechargeViewController::makeContactPicker(
                              std::static_pointer_cast<KVRechargeListViewController>(shared_from_this())),
                          true);
}

void KVRechargeListViewController::contactPickerDidCancel(ui::ContactPicker&) { dismissViewController(true); }

bool KVRechargeListViewController::contactPickerShouldContinueAfterSelectingValue(ui::ContactPicker&,
                                                                                 const base::AddressBookPerson& person,
                                                                                 ui::ContactProperty property,
                                                                                 int identifier) {
    const auto picked = KVRechargeViewController::pickedPhoneDigits(person, property, identifier);
    if (!picked) return false;
    const std::string digits = *picked;
    const std::string shown = KVRechargeViewController::formatPhoneNumber(digits);
    inputField->setText(shown);
    auto keepAlive = shared_from_this();
    dismissViewController(true);
    auto recharge = rechargeScreen();
    if (!recharge) return false;
    recharge->inputField->setText(shown);
    recharge->name = KVRechargeViewController::contactName(person);
    popThisViewController();
    recharge->getEcard(digits);
    return false;
}
