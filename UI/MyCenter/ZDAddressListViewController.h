// The shopper's shipping addresses as a list of address cards: add, edit, delete, make one
// the default, and (in select mode) choose one for an order.
//
//   type 0 (select): the order form opens it with its addresses and is its delegate; a row tap
//                    marks the row, reports the choice and closes the list.
//   type 1 (manage): the settings open it with no list; a row tap does nothing.
//
// Without a list the screen fetches the addresses once, at creation; afterwards it changes its
// list locally (default, delete, add, edit), following the service's rule for the default:
// the first address added is the default, and when the default is deleted the first of the
// rest takes its place. An account without addresses is offered the
// editor. The editor (ZDAddressDetailViewController) reports back here and is closed here.
// Deleting removes the address the delete request named, whatever else happened meanwhile.
//
// Contract: main thread only; made with initWithType(). The delegate is held weakly; the
// list closes itself after reporting to it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Logic/Gateway/ZOZEShippingAddressListRequestEX.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/MyCenter/ZDAddressDetailViewController.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"

class ZDAddressListViewController;
class ZDAddressView;

class ZDAddressListViewControllerDelegate {
public:
    virtual ~ZDAddressListViewControllerDelegate() = default;
    // zdAddressListViewControllerBack:division:shouldReloadOrder: the chosen address (null
    // when none) and whether an address was added or edited here. True when answered.
    virtual bool zdAddressListViewControllerBack(ZDAddressListViewController& /*list*/,
                                                 const std::shared_ptr<KVShippingAddress>& /*division*/,
                                                 bool /*shouldReloadOrder*/) {
        return false;
    }
};

class ZDAddressViewDelegate {
public:
    virtual ~ZDAddressViewDelegate() = default;
    // zdAddressView:index: 0 edit, 1 delete, 2 set as default.
    virtual void zdAddressViewIndex(ZDAddressView& card, int index) = 0;
};

// The top strip of a card: set as default, edit, delete.
class ZDAddressToolbar : public ui::View {
public:
    static constexpr int kEditTag = 170;
    static constexpr int kDeleteTag = 171;
    static constexpr int kSetDefaultTag = 172;
    static std::shared_ptr<ZDAddressToolbar> create(const ui::Rect& frame);
    std::string className() const override { return "ZDAddressToolbar"; }
    std::shared_ptr<ui::Button> editButton, deleteButton, setDefaultButton;
    // Selects the default button and titles it for the address's state.
    void setDefault(bool isDefault);
    void layoutSubviews() override;

protected:
    ZDAddressToolbar() = default;
};

// One address card: the toolbar, then three lines (division, street, receiver and mobile) on
// white with a rule along the bottom.
class ZDAddressView : public ui::View {
public:
    static constexpr double kHeight = 102;
    static std::shared_ptr<ZDAddressView> create(const ui::Rect& frame);
    std::string className() const override { return "ZDAddressView"; }

    bool highlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    const std::shared_ptr<KVShippingAddress>& shopAddress() const { return shopAddress_; }
    void setShopAddress(std::shared_ptr<KVShippingAddress> address);
    std::shared_ptr<ZDAddressToolbar> toolbar;
    std::weak_ptr<ZDAddressViewDelegate> delegate;
    int row = 0;

    // The three drawn lines.
    std::string firstLine() const;
    std::string secondLine() const;
    std::string thirdLine() const;
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

protected:
    ZDAddressView() = default;

private:
    void styleLines();

    bool highlighted_ = false;
    std::shared_ptr<ui::Label> lines_[3];
    std::shared_ptr<KVShippingAddress> shopAddress_;
};

class ZDAddressListViewController : public ZDViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ZDAddressViewDelegate,
                                    public ZDAddressDetailViewControllerDelegate {
public:
    static constexpr int kTypeSelect = 0;
    static constexpr int kTypeManage = 1;
    static constexpr double kRowHeight = 109;

    static std::shared_ptr<ZDAddressListViewController> create();  // type 0, no list
    static std::shared_ptr<ZDAddressListViewController> initWithType(int type);
    static std::shared_ptr<ZDAddressListViewController> initWithType(int type,
                                                                     std::optional<KVShippingAddressList> addressList);
    std::string className() const override { return "ZDAddressListViewController"; }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    int type = kTypeSelect;
    std::optional<KVShippingAddressList> addressList;
    std::optional<std::string> selectedDivision;
    std::optional<std::string> deleteDivision;
    std::weak_ptr<ZDAddressListViewControllerDelegate> delegate;
    bool shouldReloadOrder() const { return shouldReloadOrder_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void requestAddressList();
    void actionBack();
    void actionAdd();
    // The address whose id is `deliverId`; null when none.
    std::shared_ptr<KVShippingAddress> addressWithId(const std::optional<std::string>& deliverId) const;

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    void zdAddressViewIndex(ZDAddressView& card, int index) override;
    bool zdAddressDetailViewControllerTypeShippingAddress(ZDAddressDetailViewController& editor, int type,
                                                          const std::shared_ptr<KVShippingAddress>& address) override;
    bool zdAddressDetailViewControllerDidDeleteAddress(ZDAddressDetailViewController& editor,
                                                       const std::shared_ptr<KVShippingAddress>& address) override;

    void init() override;

private:
    std::shared_ptr<ZDAddressListViewController> self();
    void openEditor(int editorType, const std::shared_ptr<KVShippingAddress>& address);
    void setDefault(const std::shared_ptr<KVShippingAddress>& address);
    void deleteAddress(const std::shared_ptr<KVShippingAddress>& address);
    void removeAddress(const std::string& deliverId);
    void showRequestError(const VADODServer& request);
    void reloadTable();

    bool shouldReloadOrder_ = false;
    std::shared_ptr<ui::TableView> tableView_;
};
