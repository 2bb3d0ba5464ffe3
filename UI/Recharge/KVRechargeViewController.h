// The phone top-up screen: the number to top up (the shopper's own, the last one topped up,
// or one entered on the number entry screen), six face values from 10 to 200 yuan, the carrier
// and the price the gateway reports for them, and "立即充值", which creates the order (after a
// login when needed), keeps the number in the shopper's history, and pays it through the
// payment hand-off (the web cashier, or the payment app when one is installed); back on this
// screen the payment's outcome shows as a tip, "付款成功" or "付款未完成". A promotion page of
// the mobile site shows at the bottom.
//
// Contract: main thread only. Made with create() (the page registry opens it by its class
// name). A call sent again replaces the one still running (its answer is dropped); replies
// that come after the screen has gone are dropped, and its calls are cancelled when it goes.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Recharge/ZOZERechargeRequest.h"
#include "UI/Kit/ZDViewController.h"
#include "base/AddressBook.h"
#include "ui/Button.h"
#include "ui/ContactPicker.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/WebView.h"

class KVRechargeViewController : public ZDViewController,
                                 public ui::TextFieldDelegate,
                                 public ui::WebViewDelegate,
                                 public ui::ContactPickerDelegate {
public:
    // Face values in yuan by button tag (1 to 6).
    static constexpr std::array<int, 7> padMap{0, 10, 20, 30, 50, 100, 200};
    static constexpr char kBannerPath[] = "/channel/act/sale/chongzhivirivo.html";
    // The promotion banner's page on the mobile site.
    static std::string bannerURL();

    static std::shared_ptr<KVRechargeViewController> create() {
        return ZDViewController::create<KVRechargeViewController>();
    }
    std::string className() const override { return "KVRechargeViewController"; }
    ~KVRechargeViewController() override;

    void viewDidLoad() override;

    // The digits of a text in order, the last 11 when there are more.
    static std::string getPhoneNumberFomat(const std::string& text);
    // A space after the third and the seventh character: "138 0013 8000".
    static std::string formatPhoneNumber(const std::string& text);
    static bool doesStringContain(const std::string& string, const std::string& character);
    // A contact's name for the number: last, middle and first names, those present, joined by
    // single spaces ("" when none is).
    static std::string contactName(const base::AddressBookPerson& person);
    // The number background, the number field and the contacts button (which calls `picked`),
    // as both top-up screens lay them out.
    static std::shared_ptr<ui::TextField> addNumberRow(ui::View& view, const std::shared_ptr<void>& owner,
                                                       std::function<void()> picked);

    void loadDefault();
    void getDefaultPhoneNumber();
    void loadHistory();
    void selectPadAction(const std::shared_ptr<ui::Button>& button);
    void getEcard(const std::string& number);
    void buyAction();
    void createOrder();
    void push2ListView();
    // The contacts button: presents the phone's contact picker.
    void pickBtnPressed();
    // The digits of the phone number chosen in the picker (the last 11 when there are more);
    // nothing when the chosen value is not one of the person's phone numbers.
    static std::optional<std::string> pickedPhoneDigits(const base::AddressBookPerson& person,
                                                        ui::ContactProperty property, int identifier);
    // The phone's contact picker under the app's bar colour (the app's titles are white).
    static std::shared_ptr<ui::ContactPicker> makeContactPicker(const std::shared_ptr<ui::ContactPickerDelegate>& delegate);
    int selectedTag() const;

    std::optional<bool> textFieldShouldBeginEditing(ui::TextField& field) override;
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
    std::optional<bool> webViewShouldStartLoadWithRequest(ui::WebView& webView, const ui::URLRequest& request,
                                                          ui::WebViewNavigationType type) override;
    void contactPickerDidCancel(ui::ContactPicker& picker) override;
    bool contactPickerShouldContinueAfterSelectingValue(ui::ContactPicker& picker, const base::AddressBookPerson& person,
                                                        ui::ContactProperty property, int identifier) override;

    std::shared_ptr<ui::TextField> inputField;
    std::string name;
    std::shared_ptr<ui::Button> currentSelectedPad;
    std::vector<std::shared_ptr<ui::Button>> padButtons;
    std::shared_ptr<ui::View> infoView;
    std::shared_ptr<ui::ImageView> spIcon;
    std::shared_ptr<ui::Label> spName;
    std::shared_ptr<ui::Label> price;
    std::shared_ptr<ui::Label> oosText;
    std::array<std::shared_ptr<ui::Image>, 3> spIconCache;
    int spIconIndex = 1;
    std::shared_ptr<ui::Button> buyButton;
    std::shared_ptr<ui::WebView> banner;
    std::string itemID;
    bool is_OK = false;
    bool is_lack = false;
    bool no_network = false;
    bool show_loading = false;

    std::shared_ptr<ZOZERechargeRequest> queryEcardReq;
    std::shared_ptr<ZOZERechargeRequest> createOrderReq;
    std::shared_ptr<ZOZERechargeRequest> getUserVureroPhoneReq;

private:
    void startLoading();
    void stopLoading();
    void showLoading();
    void setSpIcon(int index);
    void getEcardFinished(const base::Json& reply);
    void createOrderFinished(const base::Json& reply);
    void networkFailed();
    std::shared_ptr<KVRechargeViewController> self();

    std::mutex loadingLock_;
};
