// The number entry screen of phone top-up: the shopper types a number (formatted as typed:
// "138 0013 8000") or picks one of the numbers topped up before, and the top-up screen below
// it in the navigation gets the number (and its name) and asks for carrier and price. The back
// button hands over what was typed without asking.
//
// Contract: main thread only. Made with create() by the top-up screen, which it writes into;
// the back-swipe is off while it shows.
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"
#include "base/Json.h"
#include "ui/ContactPicker.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

class KVRechargeViewController;

// A history row: the number's name and the number; a touch lights it, and lifting the finger
// on it calls back its owner.
class KVRechargeHistoryCell : public ui::TableViewCell {
public:
    static double height() { return 45; }
    static std::shared_ptr<KVRechargeHistoryCell> create(const std::string& reuseIdentifier,
                                                         std::function<void(KVRechargeHistoryCell&)> callback);
    std::string className() const override { return "KVRechargeHistoryCell"; }

    const std::shared_ptr<ui::Label>& name();
    const std::shared_ptr<ui::Label>& phone();
    std::function<void(KVRechargeHistoryCell&)> callback;

    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, ui::Event& event) override;

private:
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::Label> phone_;
};

class KVRechargeListViewController : public ZDViewController,
                                     public ui::TextFieldDelegate,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ui::ContactPickerDelegate {
public:
    static constexpr double kListTop = 76;

    static std::shared_ptr<KVRechargeListViewController> create() {
        return ZDViewController::create<KVRechargeListViewController>();
    }
    std::string className() const override { return "KVRechargeListViewController"; }
    ~KVRechargeListViewController() override;

    void viewDidLoad() override;
    // The number field takes the keyboard.
    void viewDidAppear(bool animated) override;
    void backToRechage();
    void popThisViewController();
    void onSelect(KVRechargeHistoryCell& cell);
    // The contacts button: presents the phone's contact picker.
    void pickBtnPressed();
    void contactPickerDidCancel(ui::ContactPicker& picker) override;
    bool contactPickerShouldContinueAfterSelectingValue(ui::ContactPicker& picker, const base::AddressBookPerson& person,
                                                        ui::ContactProperty property, int identifier) override;
    void keyboardWillChangeFrame(const base::Json& userInfo);

    std::optional<bool> textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                               const std::string& replacement) override;
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, int section) override;
    std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    std::shared_ptr<ui::TextField> inputField;
    std::shared_ptr<ui::TableView> histroyTableView;
    std::shared_ptr<ui::Label> noHistoryHits;
    base::Json historyItems = base::Json::array();

private:
    // The top-up screen just below this one.
    std::shared_ptr<KVRechargeViewController> rechargeScreen() const;
};
