// The editor of one shipping address: a five-row form (receiver, mobile, post code, area,
// street) that shows an address (type 0), saves the changes to one (type 1) or creates one
// (type 2) on the delivery-address service, after checking the fields. The area is chosen in
// a three-column picker over the division tree shipped with the app.
//
// Type 1 edits the opener's own address object in place while the shopper types; leaving with
// the back button puts every field back as it was when editing began. The opener is told after
// a save, a creation and on the back button, and closes the editor then (without a delegate
// the editor closes itself). Type 0 can turn into type 1; its delete button removes the
// address on the service, then tells the opener and closes.
//
// The mobile and post-code rules are skipped for addresses in the special regions (Hong Kong,
// Macao, Taiwan, overseas), judged by the province picked in the picker or, before any pick,
// by the address's own province; a new address with no province at all skips them too.
//
// Contract: main thread only; made with initWithType(), pushed with the tab bar hidden. The
// delegate is held weakly.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "Logic/Gateway/KVAreaEX.h"
#include "Logic/Gateway/KVShippingAddress.h"
#include "Logic/Gateway/ZOZEGetDivisionRequestsEX.h"
#include "UI/Kit/ZDViewController.h"
#include "base/NotificationCenter.h"
#include "ui/ActionSheet.h"
#include "ui/PickerView.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

class ZDAddressDetailViewController;

class ZDAddressDetailViewControllerDelegate {
public:
    virtual ~ZDAddressDetailViewControllerDelegate() = default;
    // zdAddressDetailViewController:type:shippingAddress: after a save (type 1), a creation
    // (type 2) or the back button (the editor's type then). True when handled: the delegate
    // closes the editor.
    virtual bool zdAddressDetailViewControllerTypeShippingAddress(ZDAddressDetailViewController& /*editor*/,
                                                                  int /*type*/,
                                                                  const std::shared_ptr<KVShippingAddress>&) {
        return false;
    }
    // The shown address was deleted on the service. True when handled: the delegate closes
    // the editor.
    virtual bool zdAddressDetailViewControllerDidDeleteAddress(ZDAddressDetailViewController& /*editor*/,
                                                               const std::shared_ptr<KVShippingAddress>&) {
        return false;
    }
};

// One row's card background: 0 top, 1 middle, 2 bottom.
class ZDAddressDetailCell : public ui::TableViewCell {
public:
    static std::shared_ptr<ZDAddressDetailCell> create(int type, const std::string& reuseIdentifier);
    std::string className() const override { return "ZDAddressDetailCell"; }
    int type = 0;
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
};

class ZDAddressDetailViewController : public ZDViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public ui::PickerViewDataSource,
                                      public ui::PickerViewDelegate,
                                      public ui::TextFieldDelegate,
                                      public ui::TextViewDelegate,
                                      public ui::ActionSheetDelegate {
public:
    static constexpr int kTypeView = 0;
    static constexpr int kTypeEdit = 1;
    static constexpr int kTypeNew = 2;

    static std::shared_ptr<ZDAddressDetailViewController> create();  // type 0
    static std::shared_ptr<ZDAddressDetailViewController> initWithType(int type);
    std::string className() const override { return "ZDAddressDetailViewController"; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void setShippingAddress(std::shared_ptr<KVShippingAddress> address);
    // Takes the snapshot that the back button of type 1 restores.
    void saveSource(const KVShippingAddress& address);
    void setDelegate(const std::shared_ptr<ZDAddressDetailViewControllerDelegate>& delegate) { delegate_ = delegate; }

    // The first failing rule's message as a tip; true when every rule passes.
    bool checkLimitInfo();
    // Whether the address is in a region without the mobile and post-code rules.
    bool isSpecialRegion() const;

    // The bar buttons and the footer's delete button.
    void actionBack();
    void actionRight();
    void actionDelete();
    // Opens the area picker (a tap on row 3 in types 1 and 2).
    void showAreaPicker();
    // The picker's "common_complete" control.
    void hideAreaPicker();

    int type() const { return type_; }
    const std::shared_ptr<KVShippingAddress>& shippingAddress() const { return shippingAddress_; }
    const std::shared_ptr<KVShippingAddress>& sourceAddress() const { return sourceAddress_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::View>& footerView() const { return footerView_; }
    const std::shared_ptr<ui::TextField>& nameTextField() const { return nameTextField_; }
    const std::shared_ptr<ui::TextField>& mobileTextField() const { return mobileTextField_; }
    const std::shared_ptr<ui::TextField>& postTextFiled() const { return postTextFiled_; }
    const std::shared_ptr<ui::TextField>& areaTextField() const { return areaTextField_; }
    const std::shared_ptr<ui::TextView>& detailTextView() const { return detailTextView_; }
    const std::shared_ptr<ui::PickerView>& addPickerView() const { return addPickerView_; }
    const std::shared_ptr<ui::ActionSheet>& pickerActionSheet() const { return pickerActionSheet_; }
    const KVAreaList& areaList() const { return areaList_; }
    const std::shared_ptr<KVAreaEX>& currentProvinceArea() const { return currentProvinceArea_; }
    const std::shared_ptr<KVAreaEX>& currentCityArea() const { return currentCityArea_; }
    const std::shared_ptr<KVAreaEX>& currentSectionArea() const { return currentSectionArea_; }
    bool isKeyboardShowed() const { return isKeyboardShowed_; }

    // Table.
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    // Picker.
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 3; }
    int pickerViewNumberOfRowsInComponent(ui::PickerView&, int component) override;
    std::optional<std::string> pickerViewTitleForRow(ui::PickerView&, int row, int component) override;
    void pickerViewDidSelectRow(ui::PickerView& picker, int row, int component) override;

    // Text input.
    void textFieldDidBeginEditing(ui::TextField& field) override;
    std::optional<bool> textFieldShouldClear(ui::TextField& field) override;
    void textViewDidChange(ui::TextView& view) override;

    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

    void init() override;

private:
    std::shared_ptr<ZDAddressDetailViewController> self();
    std::shared_ptr<ui::TextField> makeField(ui::KeyboardType keyboard);
    void fieldChanged(ui::TextField& field);
    void setRightButton(const char* key);
    void report();
    void requestCreate();
    void requestSave();
    void requestDelete();
    void showRequestError(const VADODServer& request);
    void restoreFromSource();
    void applyCurrentArea();
    std::string areaText() const;
    void refreshCell(int row);
    void focusReceiver();
    void keyboardWillShow(const base::Notification& notification);
    void keyboardWillHide();

    int type_ = kTypeView;
    std::shared_ptr<KVShippingAddress> shippingAddress_;
    std::shared_ptr<KVShippingAddress> sourceAddress_;
    std::weak_ptr<ZDAddressDetailViewControllerDelegate> delegate_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> footerView_;
    KVAreaList areaList_;
    bool areaListLoaded_ = false;
    std::shared_ptr<KVAreaEX> currentProvinceArea_;
    std::shared_ptr<KVAreaEX> currentCityArea_;
    std::shared_ptr<KVAreaEX> currentSectionArea_;
    std::shared_ptr<ui::TextField> nameTextField_;
    std::shared_ptr<ui::TextField> mobileTextField_;
    std::shared_ptr<ui::TextField> postTextFiled_;
    std::shared_ptr<ui::TextField> areaTextField_;
    std::shared_ptr<ui::TextView> detailTextView_;
    std::weak_ptr<ui::TextField> nowInputField_;
    std::shared_ptr<ui::ActionSheet> pickerActionSheet_;
    std::shared_ptr<ui::PickerView> addPickerView_;
    bool isKeyboardShowed_ = false;
    std::array<std::shared_ptr<ZDAddressDetailCell>, 5> formCells_;
};
