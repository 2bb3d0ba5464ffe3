#include "UI/Recharge/KVRechargeViewController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Assist/ZDImage.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "UI/Activity/ZDRechargeApi.h"
#include "UI/Kit/UIViewHUD.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Recharge/KVRechargeHistory.h"
#include "UI/Recharge/KVRechargeListViewController.h"
#include "base/AppSettings.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "base/RunLoop.h"
#include "ui/Color.h"
#include "ui/ContactPicker.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/NavigationBar.h"
#include "ui/Screen.h"
#include "ui/StatusBar.h"

namespace {

constexpr char kNetworkError[] = "网络故障，请稍后再试。";
const ui::Color kPadTitle = ui::Color::hex(0x666666);
const ui::Color kRed = ui::Color::hex(0xB10000);

const base::Json& firstOf(const base::Json& reply, const char* key) {
    static const base::Json none;
    auto found = reply.find(key);
    if (found == reply.end() || !found->is_array() || found->empty()) return none;
    return found->front();
}

// A padded background of one colour, for the buttons whose pictures the package lacks.
void stylePad(const std::shared_ptr<ui::Button>& button, bool selected) {
    button->setBackgroundColor(selected ? kRed : ui::Color::whiteColor());
    button->layer()->setBorderColor(selected ? kRed : ui::Color::hex(0xCCCCCC));
}

// A fresh call in place of the previous one, which is cancelled: only the newest answer counts.
std::shared_ptr<ZOZERechargeRequest> renewed(const std::shared_ptr<ZOZERechargeRequest>& previous, const char* api,
                                             bool userSession) {
    if (previous) {
        previous->setDelegate(nullptr);
        previous->cancel();
    }
    return ZOZERechargeRequest::create(api, userSession);
}

}  // namespace

std::shared_ptr<KVRechargeViewController> KVRechargeViewController::self() {
    return std::static_pointer_cast<KVRechargeViewController>(shared_from_this());
}

KVRechargeViewController::~KVRechargeViewController() {
    for (auto* request : {&queryEcardReq, &createOrderReq, &getUserVureroPhoneReq}) {
        if (!*request) continue;
        (*request)->setDelegate(nullptr);
        (*request)->cancel();
    }
    ZapiRequestQueue::removeRequestWithDelegate(this);
}

std::string KVRechargeViewController::getPhoneNumberFomat(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (doesStringContain("0123456789", std::string(1, c))) digits += c;
    if (digits.size() > 11) digits = digits.substr(digits.size() - 11);
    return digits;
}

std::string KVRechargeViewController::formatPhoneNumber(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (i == 2 || i == 6) out += ' ';
    }
    return out;
}

bool KVRechargeViewController::doesStringContain(const std::string& string, const std::string& character) {
    return character.size() == 1 && string.find(character) != std::string::npos;
}

namespace recharge_screen {

// A package picture with its caps stretchable; null when the package lacks it.
std::shared_ptr<ui::Image> stretched(const std::string& name, double leftCap, double topCap) {
    auto image = ZDImage::imageNamed(name);
    return image ? image->stretchable(leftCap, topCap) : nullptr;
}

}  // namespace recharge_screen

std::string KVRechargeViewController::contactName(const base::AddressBookPerson& person) {
    std::string joined;
    for (const std::string* part : {&person.lastName, &person.middleName, &person.firstName}) {
        if (part->empty()) continue;
        if (!joined.empty()) joined += " ";
        joined += *part;
    }
    return joined;
}

std::shared_ptr<ui::TextField> KVRechargeViewController::addNumberRow(ui::View& view, const std::shared_ptr<void>& owner,
                                                                     std::function<void()> picked) {
    auto numberBackground = ui::ImageView::create({10, 15, 250, 46});
    numberBackground->setImage(recharge_screen::stretched("darev_bg_Recharge_Input", 5, 0));
    view.addSubview(numberBackground);
    auto field = ui::TextField::create({20, 15, 230, 46});
    field->setPlaceholder("请输入手机号码");
    field->setFont(ui::Font::boldSystemFont(18));
    field->setTextColor(ui::Color::hex(0x25509F));
    field->contentVerticalAlignment = ui::ControlContentVerticalAlignment::Center;
    view.addSubview(field);
    auto contacts = ui::Button::buttonWithType(ui::ButtonType::Custom);
    contacts->setFrame({260, 15, 50, 46});
    contacts->setBackgroundImage(recharge_screen::stretched("darev_button_Recharge_normal", 5, 0), ui::ControlStateNormal);
    contacts->setBackgroundImage(recharge_screen::stretched("darev_button_Recharge_down", 5, 0), ui::ControlStateHighlighted);
    contacts->setImage(ZDImage::imageNamed("darev_icon_Recharge_contacts"), ui::ControlStateNormal);
    contacts->adjustsImageWhenHighlighted = false;
    contacts->accessibilityIdentifier = "recharge-contacts";
    contacts->addTarget(owner, [picked = std::move(picked)](ui::Control&, unsigned) { picked(); },
                        ui::ControlEventTouchUpInside);
    view.addSubview(contacts);
    return field;
}

void KVRechargeViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    auto me = self();
    std::weak_ptr<KVRechargeViewController> weak = me;
    edgesForExtendedLayout = ui::RectEdgeNone;
    hidesBottomBarWhenPushed = true;
    setTitle("手机充值");
    view()->setBackgroundColor(ui::Color::hex(0xF5F5F5));

    // The number.
    inputField = addNumberRow(*view(), me, [weak] {
        if (auto s = weak.lock()) s->pickBtnPressed();
    });
    inputField->setDelegate(me);
    inputField->accessibilityIdentifier = "recharge-number";
    for (double y : {76.0, 243.0}) {
        auto separator = ui::View::create({0, y, 320, 1});
        separator->setBackgroundColor(ui::Color::hex(0xDDDDDD));
        view()->addSubview(separator);
    }

    // Face values.
    const ui::Rect frames[] = {{10, 95, 93.5, 40},  {113.5, 95, 93, 40}, {216.5, 95, 93.5, 40},
                               {10, 145, 93, 40},   {113.5, 145, 93, 40}, {216.5, 145, 93, 40}};
    for (int tag = 1; tag <= 6; ++tag) {
        auto pad = ui::Button::create(frames[tag - 1]);
        pad->tag = tag;
        pad->setTitle(std::to_string(padMap[static_cast<size_t>(tag)]) + "元", ui::ControlStateNormal);
        pad->titleLabel()->setFont(ui::Font::systemFont(17));
        pad->setTitleColor(kPadTitle, ui::ControlStateNormal);
        pad->setTitleColor(ui::Color::whiteColor(), ui::ControlStateHighlighted);
        pad->setTitleColor(ui::Color::whiteColor(), ui::ControlStateSelected);
        pad->layer()->setBorderWidth(1);
        pad->layer()->setCornerRadius(4);
        stylePad(pad, false);
        std::weak_ptr<ui::Button> weakPad = pad;
        pad->addTarget(me, [weak, weakPad](ui::Control&, unsigned) {
            auto s = weak.lock();
            auto button = weakPad.lock();
            if (s && button) s->selectPadAction(button);
        }, ui::ControlEventTouchUpInside);
        padButtons.push_back(pad);
        view()->addSubview(pad);
    }
    currentSelectedPad = padButtons[4];
    currentSelectedPad->setSelected(true);
    stylePad(currentSelectedPad, true);

    // Carrier icons and the carrier line.
    spIconCache = {ZDImage::imageNamed("icon_dianxin"), ZDImage::imageNamed("icon_liantong"),
                   ZDImage::imageNamed("icon_yidong")};
    infoView = ui::View::create({0, 205, 320, 23});
    infoView->setHidden(true);
    spIcon = ui::ImageView::create({10, 5, 23, 23});
    setSpIcon(1);
    infoView->addSubview(spIcon);
    auto line = [&](const ui::Rect& frame, const std::string& text, double size, uint32_t colour) {
        auto label = ui::Label::create(frame);
        label->setText(text);
        label->setFont(ui::Font::systemFont(size));
        label->setTextColor(ui::Color::hex(colour));
        label->setBackgroundColor(ui::Color::clear());
        infoView->addSubview(label);
        return label;
    };
    spName = line({35, 5, 120, 20}, "北京联通", 15, 0x555555);
    line({200, 5, 30, 20}, "售价", 15, 0x555555);
    price = line({220, 3, 90, 22}, "199.86元", 19, 0xB10000);
    price->setTextAlignment(ui::TextAlignment::Right);
    view()->addSubview(infoView);
    oosText = ui::Label::create({10, 205, 300, 23});
    oosText->setText("抱歉，暂时缺货");
    oosText->setTextColor(ui::Color::hex(0x333333));
    oosText->setTextAlignment(ui::TextAlignment::Right);
    oosText->setBackgroundColor(ui::Color::clear());
    oosText->setHidden(true);
    view()->addSubview(oosText);

    buyButton = ui::Button::create({10, 266, 300, 42});
    buyButton->setTitle("立即充值", ui::ControlStateNormal);
    buyButton->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    buyButton->titleLabel()->setFont(ui::Font::systemFont(17));
    buyButton->setBackgroundColor(ui::Color::hex(0xF25A00));
    buyButton->layer()->setCornerRadius(4);
    buyButton->addTarget(me, [weak](ui::Control&, unsigned) { if (auto s = weak.lock()) s->buyAction(); },
                         ui::ControlEventTouchUpInside);
    view()->addSubview(buyButton);

    // The promotion banner at the bottom.
    const double statusBar = std::min(ui::StatusBar::frame().size.width, ui::StatusBar::frame().size.height);
    const double navigationBar = std::max(44.0, navigationController() ? navigationController()->navigationBar()->frame().size.height : 0);
    const double bannerY = ui::Screen::mainScreen()->bounds().size.height - statusBar - navigationBar - 78;
    banner = ui::WebView::create({0, bannerY, 320, 78});
    banner->setBackgroundColor(ui::Color::clear());
    banner->scrollView()->scrollEnabled = false;
    banner->scrollView()->bounces = false;
    banner->setDelegate(me);
    view()->addSubview(banner);
    banner->loadRequest(bannerURL());

    name = "充值号码";
    is_OK = false;
    loadDefault();
}

void KVRechargeViewController::setSpIcon(int index) {
    spIconIndex = index;
    spIcon->setImage(spIconCache[static_cast<size_t>(index)]);
}

int KVRechargeViewController::selectedTag() const { return currentSelectedPad ? currentSelectedPad->tag : 5; }

void KVRechargeViewController::startLoading() {
    {
        std::lock_guard guard(loadingLock_);
        show_loading = true;
    }
    std::weak_ptr<KVRechargeViewController> weak = self();
    base::RunLoop::main().postDelayed(0.5, weak, [weak] { if (auto s = weak.lock()) s->showLoading(); });
}

void KVRechargeViewController::showLoading() {
    std::lock_guard guard(loadingLock_);
    if (show_loading) UIViewHUD::hudPostLoading(view(), "");
}

void KVRechargeViewController::stopLoading() {
    std::lock_guard guard(loadingLock_);
    show_loading = false;
    UIViewHUD::hudCleanUp(view(), true);
}

void KVRechargeViewController::loadDefault() {
    if (ZDRechargeApi::isLoggedIn()) getDefaultPhoneNumber();
}

void KVRechargeViewController::getDefaultPhoneNumber() {
    startLoading();
    getUserVureroPhoneReq = renewed(getUserVureroPhoneReq, ZOZERechargeRequest::kGetUserVureroPhone, true);
    auto& request = *getUserVureroPhoneReq;
    request.dataParams.clear();
    request.setDelegate(self());
    request.requestDidFinishSelector = [](VADODServerDelegate& delegate, VADODServer& server) {
        auto& screen = dynamic_cast<KVRechargeViewController&>(delegate);
        screen.stopLoading();
        screen.no_network = false;
        const base::Json reply = server.responseJSON().value_or(base::Json::object());
        if (base::jsonString(reply, "result") == "1") {
            screen.name = "我的号码";
            screen.inputField->setText(formatPhoneNumber(base::jsonString(reply, "mobile")));
            screen.getEcard(screen.inputField->text());
        } else {
            screen.loadHistory();
        }
    };
    request.requestDidFailedSelector = [](VADODServerDelegate& delegate, VADODServer&) {
        auto& screen = dynamic_cast<KVRechargeViewController&>(delegate);
        screen.stopLoading();
        screen.infoView->setHidden(true);
        screen.loadHistory();
    };
    request.sendRequest();
}

void KVRechargeViewController::loadHistory() {
    const auto login = ZDRechargeApi::getDarevLoginData();
    if (!login) return;
    const auto list = KVRechargeHistory::getInstance()->loadListForUser(login->userId);
    if (!list || list->empty()) return;
    const base::Json& latest = list->front();
    name = base::jsonString(latest, "name");
    inputField->setText(formatPhoneNumber(base::jsonString(latest, "phone")));
    const int tag = base::jsonInt(latest, "tag");
    for (const auto& pad : padButtons)
        if (tag != 0 && pad->tag == tag) selectPadAction(pad);
    getEcard(inputField->text());
}

void KVRechargeViewController::selectPadAction(const std::shared_ptr<ui::Button>& button) {
    const bool complete = getPhoneNumberFomat(inputField->text()).size() == 11;
    if (!complete) infoView->setHidden(true);
    for (const auto& pad : padButtons) {
        pad->setSelected(pad == button);
        stylePad(pad, pad == button);
    }
    currentSelectedPad = button;
    if (complete) {
        std::weak_ptr<KVRechargeViewController> weak = self();
        base::RunLoop::main().postDelayed(0.1, weak, [weak] {
            if (auto s = weak.lock()) s->getEcard(s->inputField->text());
        });
    }
    UserTrackManagerV2::ctrlClicked("Calls-Value" + std::to_string(padMap[static_cast<size_t>(button->tag)]), *this);
}

void KVRechargeViewController::getEcard(const std::string& number) {
    startLoading();
    is_OK = false;
    queryEcardReq = renewed(queryEcardReq, ZOZERechargeRequest::kQueryEcard, false);
    auto& request = *queryEcardReq;
    request.dataParams = {{"ecardNum", getPhoneNumberFomat(number) + "," +
                                           std::to_string(padMap[static_cast<size_t>(selectedTag())])}};
    request.setDelegate(self());
    request.requestDidFinishSelector = [](VADODServerDelegate& delegate, VADODServer& server) {
        dynamic_cast<KVRechargeViewController&>(delegate).getEcardFinished(
            server.responseJSON().value_or(base::Json::object()));
    };
    request.requestDidFailedSelector = [](VADODServerDelegate& delegate, VADODServer&) {
        dynamic_cast<KVRechargeViewController&>(delegate).networkFailed();
    };
    request.sendRequest();
}

void KVRechargeViewController::getEcardFinished(const base::Json& reply) {
    stopLoading();
    no_network = false;
    is_OK = false;
    is_lack = false;
    const base::Json& carrier = firstOf(reply, "catList");
    const base::Json& card = firstOf(reply, "ecardList");
    if (base::jsonString(reply, "result") != "1" || carrier.is_null() || card.is_null()) return;
    if (base::jsonString(carrier, "result") != "true") {
        UIViewHUD::hudPostError(view(), "请输入正确的手机号码!");
        return;
    }
    const std::string carrierName = base::jsonString(carrier, "showCatname");
    spName->setText(carrierName);
    if (carrierName.find("电信") != std::string::npos)
        setSpIcon(0);
    else if (carrierName.find("联通") != std::string::npos)
        setSpIcon(1);
    else if (carrierName.find("移动") != std::string::npos)
        setSpIcon(2);
    if (base::jsonString(card, "result") == "true") {
        char text[32];
        const float promotion = std::strtof(base::jsonString(card, "promotionPrice").c_str(), nullptr);
        std::snprintf(text, sizeof text, "%0.2f元", static_cast<double>(promotion));
        price->setText(text);
        infoView->setHidden(false);
        oosText->setHidden(true);
        is_lack = false;
        is_OK = true;
        itemID = base::jsonString(card, "itemId");
    } else {
        infoView->setHidden(true);
        oosText->setHidden(false);
        is_lack = true;
    }
}

void KVRechargeViewController::networkFailed() {
    stopLoading();
    no_network = true;
    infoView->setHidden(true);
    UIViewHUD::hudPostError(view(), kNetworkError);
}

void KVRechargeViewController::buyAction() {
    UserTrackManagerV2::ctrlClicked("Calls-chongzhibutton", *this);
    if (no_network) return UIViewHUD::hudPostError(view(), kNetworkError);
    if (getPhoneNumberFomat(inputField->text()).size() != 11) return UIViewHUD::hudPostError(view(), "请填写正确的手机号码");
    if (is_lack) return UIViewHUD::hudPostError(view(), "暂时缺货，请选择其它金额");
    if (!is_OK) return UIViewHUD::hudPostError(view(), "无法识别该手机号码的运营商");
    std::weak_ptr<KVRechargeViewController> weak = self();
    auto orderLater = [weak] {
        base::RunLoop::main().postDelayed(0.5, weak, [weak] { if (auto s = weak.lock()) s->createOrder(); });
    };
    if (ZDRechargeApi::isLoggedIn()) {
        orderLater();
        return;
    }
    ZDRechargeApi::loginDarevControllerWithPresentingController(self(), [orderLater](int state, const base::Json&) {
        if (state == 0) orderLater();
    });
}

void KVRechargeViewController::createOrder() {
    const std::string digits = getPhoneNumberFomat(inputField->text());
    // The number is remembered when the order is asked for, whatever the answer.
    if (const auto login = ZDRechargeApi::getDarevLoginData()) {
        base::Json entry = base::Json::object();
        if (!name.empty()) entry["name"] = name;
        entry["phone"] = digits;
        entry["tag"] = selectedTag();
        KVRechargeHistory::getInstance()->putItem(entry, login->userId);
    }
    startLoading();
    createOrderReq = renewed(createOrderReq, ZOZERechargeRequest::kCreateOrder, true);
    auto& request = *createOrderReq;
    request.dataParams = {{"type", "mobile"},
                          {"account", digits},
                          {"facePrice", currentSelectedPad ? currentSelectedPad->currentTitle().value_or("") : ""},
                          {"itemId", itemID}};
    request.setDelegate(self());
    request.requestDidFinishSelector = [](VADODServerDelegate& delegate, VADODServer& server) {
        dynamic_cast<KVRechargeViewController&>(delegate).createOrderFinished(
            server.responseJSON().value_or(base::Json::object()));
    };
    request.requestDidFailedSelector = [](VADODServerDelegate& delegate, VADODServer&) {
        dynamic_cast<KVRechargeViewController&>(delegate).networkFailed();
    };
    request.sendRequest();
}

void KVRechargeViewController::createOrderFinished(const base::Json& reply) {
    stopLoading();
    no_network = false;
    const base::Json& order = firstOf(reply, "orderList");
    if (base::jsonString(reply, "result") != "1" || order.is_null()) {
        UIViewHUD::hudPostError(view(), "创建订单失败，请稍后重试");
        return;
    }
    if (base::jsonString(order, "result") == "false") {
        UIViewHUD::hudPostError(view(), base::jsonString(order, "desc"));
        return;
    }
    const std::string tradeNo = base::jsonString(order, "payOrderId");
    if (tradeNo.empty()) {
        UIViewHUD::hudPostError(view(), "创建订单失败，请稍后重试");
        return;
    }
    if (userTrackRecordV2) {
        userTrackRecordV2->objectType = "order_id";
        userTrackRecordV2->objectID = tradeNo;
        userTrackRecordV2->action = "gmv";
    }
    UserTrackManagerV2::sendActionRecordtoUserTrack(userTrackRecordV2, "gmv", "order_id", tradeNo, "gmv", *this);
    // The rest of the app hears the outcome through the payment notifications; the shopper
    // reads it here, whichever way the order was paid.
    std::weak_ptr<KVRechargeViewController> weak = self();
    ZDRechargeApi::vureroWithTradeNo(tradeNo, [weak](int state, const base::Json&) {
        auto screen = weak.lock();
        if (!screen) return;
        if (state == 0)
            UIViewHUD::hudPostSuccess(screen->view(), base::Bundle::localizedString("Vurero_Success_Msg"));
        else
            UIViewHUD::hudPostError(screen->view(), base::Bundle::localizedString("Vurero_Fail_Msg"));
    });
}

std::optional<bool> KVRechargeViewController::textFieldShouldBeginEditing(ui::TextField&) {
    is_OK = false;
    push2ListView();
    return false;
}

std::optional<bool> KVRechargeViewController::textFieldShouldReturn(ui::TextField&) { return false; }

std::string KVRechargeViewController::bannerURL() {
    // A marketplace of the settings serves the mobile site's root under its "mobile" road.
    const base::Json host = base::AppSettings::value("sandboxEndpoints");
    const std::string mobile = base::jsonString(base::jsonObject(host, "roads"), "mobile");
    if (!mobile.empty()) return mobile + std::string(kBannerPath).substr(1);
    return ZAPI::wapSiteHost() + kBannerPath;
}

void KVRechargeViewController::push2ListView() {
    auto entry = KVRechargeListViewController::create();
    if (auto navigation = navigationController()) navigation->pushViewController(entry, false);
}

std::optional<bool> KVRechargeViewController::webViewShouldStartLoadWithRequest(ui::WebView&, const ui::URLRequest& request,
                                                                                 ui::WebViewNavigationType type) {
    if (type != ui::WebViewNavigationType::LinkClicked) return true;
    UserTrackManagerV2::ctrlClicked("Calls-advbanner", *this);
    ZDRechargeApi::loadDarevWebControllerURL(request.url, navigationController(), [](int, const base::Json&) {});
    return false;
}

// --- contacts --------------------------------------------------------------------------------

std::shared_ptr<ui::ContactPicker> KVRechargeViewController::makeContactPicker(
    const std::shared_ptr<ui::ContactPickerDelegate>& delegate) {
    auto picker = ui::ContactPicker::create();
    picker->peoplePickerDelegate = delegate;
    picker->navigationBar()->setBarTintColor(ui::Color::hex(ZDNavigationController::kBarTintColor));
    picker->navigationBar()->setTintColor(ui::Color::whiteColor());
    return picker;
}

std::optional<std::string> KVRechargeViewController::pickedPhoneDigits(const base::AddressBookPerson& person,
                                                                      ui::ContactProperty property, int identifier) {
    if (property != ui::ContactProperty::Phone || identifier < 0 ||
        static_cast<size_t>(identifier) >= person.phones.size())
        return std::nullopt;
    return getPhoneNumberFomat(person.phones[static_cast<size_t>(identifier)].value);
}

void KVRechargeViewController::pickBtnPressed() {
    UserTrackManagerV2::ctrlClicked("Calls-contactsicon", *this);
    presentViewController(makeContactPicker(self()), true);
}

void KVRechargeViewController::contactPickerDidCancel(ui::ContactPicker&) { dismissViewController(true); }

bool KVRechargeViewController::contactPickerShouldContinueAfterSelectingValue(ui::ContactPicker&,
                                                                             const base::AddressBookPerson& person,
                                                                             ui::ContactProperty property,
                                                                             int identifier) {
    const auto picked = pickedPhoneDigits(person, property, identifier);
    if (!picked) return false;
    const std::string digits = *picked;
    inputField->setText(formatPhoneNumber(digits));
    name = contactName(person);
    getEcard(digits);
    dismissViewController(true);
    return false;
}
