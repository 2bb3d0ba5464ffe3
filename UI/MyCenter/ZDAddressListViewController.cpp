#include "UI/MyCenter/ZDAddressListViewController.h"

#include <algorithm>
#include <utility>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/ZOZEAddressOperationRequestEX.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDUIKits.h"
#include "base/Bundle.h"
#include "ui/GraphicsContext.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TableViewCell.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

namespace address_list {

std::string text(const char* key) { return base::Bundle::localizedString(key); }

constexpr double kToolbarHeight = 35;
constexpr double kFontSize = 14;
constexpr char kEmptyCode[] = "ADDRESS_EMPTY";

ui::Font titleFont() { return ui::Font::systemFont(14); }

double titleWidth(const std::string& title) { return ui::sizeWithFont(title, titleFont()).width; }

std::shared_ptr<ui::Button> toolbarButton(const char* image, const std::string& title, const ui::Color& colour, int tag) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->tag = tag;
    button->setImage(ZDImage::imageNamed(image), ui::ControlStateNormal);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(colour, ui::ControlStateNormal);
    button->titleLabel()->setFont(titleFont());
    button->setBackgroundColor(ui::Color::clear());
    return button;
}

}  // namespace address_list

// --- card toolbar ---------------------------------------------------------------------------

std::shared_ptr<ZDAddressToolbar> ZDAddressToolbar::create(const ui::Rect& frame) {
    using namespace address_list;
    auto toolbar = std::shared_ptr<ZDAddressToolbar>(new ZDAddressToolbar);
    toolbar->initWithFrame(frame);
    toolbar->setBackgroundColor(ui::Color::clear());
    const ui::Color grey = UIColorEX::colorWithHexValue(0x888888);
    toolbar->setDefaultButton = toolbarButton("darev_icon_profile_checkbox_0.png", text("AddressDetail_set_default"),
                                              ui::Color::black(), kSetDefaultTag);
    toolbar->setDefaultButton->setImage(ZDImage::imageNamed("darev_icon_profile_checkbox_1.png"),
                                        ui::ControlStateSelected);
    toolbar->editButton = toolbarButton("darev_icon_profile_edit.png", text("common_edit"), grey, kEditTag);
    toolbar->deleteButton = toolbarButton("darev_icon_profile_delete.png", text("common_delete"), grey, kDeleteTag);
    for (const auto& button : {toolbar->setDefaultButton, toolbar->editButton, toolbar->deleteButton})
        toolbar->addSubview(button);
    toolbar->setNeedsLayout();
    return toolbar;
}

void ZDAddressToolbar::setDefault(bool isDefault) {
    setDefaultButton->setSelected(isDefault);
    setDefaultButton->setTitle(address_list::text(isDefault ? "AddressDetail_as_default" : "AddressDetail_set_default"),
                               ui::ControlStateNormal);
    setNeedsLayout();
}

void ZDAddressToolbar::layoutSubviews() {
    ui::View::layoutSubviews();
    using address_list::titleWidth;
    const double width = bounds().width();
    const double height = address_list::kToolbarHeight;
    auto image = setDefaultButton->imageForState(setDefaultButton->isSelected() ? ui::ControlStateSelected
                                                                                : ui::ControlStateNormal);
    const double imageWidth = image ? image->size().width : 0;
    setDefaultButton->setFrame({0, 0, imageWidth + 18 + titleWidth(setDefaultButton->titleForState(ui::ControlStateNormal).value_or("")), height});
    setDefaultButton->setTitleEdgeInsets({0, 16, 0, 0});
    const double deleteWidth = titleWidth(deleteButton->titleForState(ui::ControlStateNormal).value_or("")) + 21;
    deleteButton->setFrame({width - 15 - deleteWidth, 0, deleteWidth, height});
    deleteButton->setTitleEdgeInsets({0, 5, 0, 0});
    const double editWidth = titleWidth(editButton->titleForState(ui::ControlStateNormal).value_or("")) + 21;
    editButton->setFrame({deleteButton->frame().x() - 15 - editWidth, 0, editWidth, height});
    editButton->setTitleEdgeInsets({0, 5, 0, 0});
}

// --- card -----------------------------------------------------------------------------------

std::shared_ptr<ZDAddressView> ZDAddressView::create(const ui::Rect& frame) {
    auto card = std::shared_ptr<ZDAddressView>(new ZDAddressView);
    card->initWithFrame(frame);
    card->setBackgroundColor(ui::Color::clear());
    card->toolbar = ZDAddressToolbar::create({0, 0, frame.width(), address_list::kToolbarHeight});
    card->addSubview(card->toolbar);
    double y = 40;
    for (auto& line : card->lines_) {
        line = ui::Label::create({10, y, frame.width() - 20, address_list::kFontSize + 5});
        line->setFont(ui::Font::systemFont(address_list::kFontSize));
        line->setBackgroundColor(ui::Color::clear());
        line->setLineBreakMode(ui::LineBreakMode::TruncateTail);
        card->addSubview(line);
        y += address_list::kFontSize + 5;
    }
    card->styleLines();
    std::weak_ptr<ZDAddressView> weak = card;
    for (const auto& button : {card->toolbar->editButton, card->toolbar->deleteButton, card->toolbar->setDefaultButton})
        button->addTarget(card, [weak](ui::Control& control, unsigned) {
            auto view = weak.lock();
            if (!view) return;
            if (auto delegate = view->delegate.lock()) delegate->zdAddressViewIndex(*view, control.tag - ZDAddressToolbar::kEditTag);
        }, ui::ControlEventTouchUpInside);
    return card;
}

void ZDAddressView::styleLines() {
    // Dark text with a white shadow; white without shadow while highlighted.
    for (const auto& line : lines_) {
        line->setTextColor(highlighted_ ? ui::Color::whiteColor() : UIColorEX::colorWithHexValue(0x1A1A1A));
        line->shadowColor = highlighted_ ? ui::Color::clear() : ui::Color::whiteColor();
        line->shadowOffset = {0, 1};
        line->setNeedsDisplay();
    }
}

void ZDAddressView::setHighlighted(bool highlighted) {
    highlighted_ = highlighted;
    styleLines();
}

void ZDAddressView::setShopAddress(std::shared_ptr<KVShippingAddress> address) {
    shopAddress_ = std::move(address);
    toolbar->setDefault(shopAddress_ && shopAddress_->isDefault());
    lines_[0]->setText(firstLine());
    lines_[1]->setText(secondLine());
    lines_[2]->setText(thirdLine());
}

std::string ZDAddressView::firstLine() const { return shopAddress_ ? shopAddress_->division() : std::string(); }

std::string ZDAddressView::secondLine() const { return shopAddress_ ? shopAddress_->addressDetail : std::string(); }

std::string ZDAddressView::thirdLine() const {
    return shopAddress_ ? shopAddress_->fullName + " " + shopAddress_->mobile : std::string();
}

void ZDAddressView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    const ui::Rect b = bounds();
    context.setFillColor(ui::Color::whiteColor());
    context.fillRect({0, address_list::kToolbarHeight, b.width(), b.height() - address_list::kToolbarHeight});
    context.setFillColor(ui::Color::rgba(0.8, 0.8, 0.8));
    context.fillRect({0, b.height() - 1, b.width(), 1});
}

// --- screen ---------------------------------------------------------------------------------

std::shared_ptr<ZDAddressListViewController> ZDAddressListViewController::create() { return initWithType(kTypeSelect); }

std::shared_ptr<ZDAddressListViewController> ZDAddressListViewController::initWithType(int type) {
    return initWithType(type, std::nullopt);
}

std::shared_ptr<ZDAddressListViewController> ZDAddressListViewController::initWithType(
    int type, std::optional<KVShippingAddressList> addressList) {
    auto list = ZDViewController::create<ZDAddressListViewController>();
    list->type = type;
    list->addressList = std::move(addressList);
    if (list->addressList && !list->addressList->empty()) {
        if (auto found = std::find_if(list->addressList->begin(), list->addressList->end(),
                                      [](const auto& address) { return address && address->isDefault(); });
            found != list->addressList->end())
            list->selectedDivision = (*found)->deliverId;
    } else {
        ZDTipsManager::sharedManager()->postLoading(address_list::text("common_loading"));
        list->requestAddressList();
    }
    return list;
}

void ZDAddressListViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    hidesBottomBarWhenPushed = true;
}

std::shared_ptr<ZDAddressListViewController> ZDAddressListViewController::self() {
    return std::static_pointer_cast<ZDAddressListViewController>(sharedFromThis());
}

void ZDAddressListViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    using address_list::text;
    view()->setBackgroundColor(UIColorEX::colorWithHexValue(0xEFEFF4));
    navigationItem()->setTitle(text("Address_title"));
    std::weak_ptr<ZDAddressListViewController> weak = self();
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        text("Address_add_new"), "", "", sharedFromThis(), [weak] {
            if (auto screen = weak.lock()) screen->actionAdd();
        }));
    tableView_ = ui::TableView::create(view()->bounds());
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    view()->addSubview(tableView_);
}

void ZDAddressListViewController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (navigationItem()->leftBarButtonItem()) return;
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<ZDAddressListViewController> weak = self();
    navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        address_list::text("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown, sharedFromThis(), [weak] {
            if (auto screen = weak.lock()) screen->actionBack();
        }));
}

void ZDAddressListViewController::reloadTable() {
    if (tableView_) tableView_->reloadData();
}

std::shared_ptr<KVShippingAddress> ZDAddressListViewController::addressWithId(const std::optional<std::string>& deliverId) const {
    if (!deliverId || !addressList) return nullptr;
    for (const auto& address : *addressList)
        if (address && address->deliverId == *deliverId) return address;
    return nullptr;
}

void ZDAddressListViewController::showRequestError(const VADODServer& request) {
    auto error = request.responseError();
    ZDTipsManager::sharedManager()->postError(error ? error->errorString().value_or("") : std::string());
}

// --- requests -------------------------------------------------------------------------------

void ZDAddressListViewController::requestAddressList() {
    auto request = ZOZEShippingAddressListRequestEX::create();
    request->setDelegate(self());
    std::weak_ptr<ZDAddressListViewController> weak = self();
    request->requestDidFinishSelector = [weak](VADODServerDelegate&, VADODServer& sent) {
        auto screen = weak.lock();
        auto* list = dynamic_cast<ZOZEShippingAddressListRequestEX*>(&sent);
        if (!screen || !list) return;
        ZDTipsManager::sharedManager()->cleanUp(false);
        screen->addressList = list->buildAddressListResult().value_or(KVShippingAddressList{});
        screen->selectedDivision.reset();
        for (const auto& address : *screen->addressList)
            if (address && address->isDefault()) {
                screen->selectedDivision = address->deliverId;
                break;
            }
        screen->reloadTable();
    };
    request->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer& sent) {
        auto screen = weak.lock();
        if (!screen) return;
        auto error = sent.responseError();
        if (!error || error->errorCode != address_list::kEmptyCode) {
            screen->showRequestError(sent);
            return;
        }
        ZDTipsManager::sharedManager()->cleanUp(false);
        using address_list::text;
        if (ZDUIKits::modalMessageBox(text("AddressDetail_address_empty"), "", text("common_cancel"),
                                      text("AddressDetail_title_add")) == 1) {
            screen->shouldReloadOrder_ = true;
            screen->openEditor(ZDAddressDetailViewController::kTypeNew, nullptr);
        }
    };
    request->sendRequest();
}

void ZDAddressListViewController::setDefault(const std::shared_ptr<KVShippingAddress>& address) {
    UserTrackManagerV2::ctrlClicked("Button-SetDefAddress", UTPage(*this));
    auto current = std::find_if(addressList->begin(), addressList->end(),
                                [](const auto& candidate) { return candidate && candidate->isDefault(); });
    if (current != addressList->end() && (*current)->deliverId == address->deliverId) return;
    ZDTipsManager::sharedManager()->postLoading(address_list::text("common_loading"));
    auto request = ZOZESetDefaultAddressReqeustEX::create();
    request->deliverId = address->deliverId;
    request->setDelegate(self());
    std::weak_ptr<ZDAddressListViewController> weak = self();
    request->requestDidFinishSelector = [weak, deliverId = address->deliverId](VADODServerDelegate&, VADODServer&) {
        auto screen = weak.lock();
        if (!screen || !screen->addressList) return;
        ZDTipsManager::sharedManager()->cleanUp(false);
        // Only an address still in the list takes the default; the old default gives it up then.
        auto chosen = screen->addressWithId(deliverId);
        if (chosen) {
            for (const auto& address : *screen->addressList)
                if (address && address->isDefault()) address->setAsDefaultAddress(false);
            chosen->setAsDefaultAddress(true);
        }
        screen->reloadTable();
    };
    request->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer& sent) {
        if (auto screen = weak.lock()) screen->showRequestError(sent);
    };
    request->sendRequest();
}

void ZDAddressListViewController::deleteAddress(const std::shared_ptr<KVShippingAddress>& address) {
    using address_list::text;
    if (ZDUIKits::modalMessageBox(text("AddressList_delete_msg"), "", text("common_cancel"), text("common_ok")) != 1)
        return;
    auto request = ZOZEDeleteAddressRequestEX::create();
    request->deliverId = address->deliverId;
    deleteDivision = address->deliverId;
    UserTrackManagerV2::ctrlClicked("Button-DelAddress", UTPage(*this));
    request->setDelegate(self());
    std::weak_ptr<ZDAddressListViewController> weak = self();
    // The reply removes the address this very request named, so that two deletions under way
    // cannot remove each other's rows.
    request->requestDidFinishSelector = [weak, deliverId = address->deliverId](VADODServerDelegate&, VADODServer&) {
        auto screen = weak.lock();
        if (!screen) return;
        ZDTipsManager::sharedManager()->postSuccess(address_list::text("AddressDetail_delete_success"));
        screen->removeAddress(deliverId);
    };
    request->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer& sent) {
        if (auto screen = weak.lock()) screen->showRequestError(sent);
    };
    request->sendRequest();
}

void ZDAddressListViewController::removeAddress(const std::string& deliverId) {
    if (!addressList) return;
    auto found = std::find_if(addressList->begin(), addressList->end(),
                              [&](const auto& address) { return address && address->deliverId == deliverId; });
    if (found == addressList->end()) return;
    const bool wasDefault = (*found)->isDefault();
    addressList->erase(found);
    // The service makes the first of the rest the default when the default goes; the cards
    // show the same.
    if (wasDefault && !addressList->empty() && addressList->front()) addressList->front()->setAsDefaultAddress(true);
    if (type == kTypeSelect && selectedDivision == deliverId) {
        if (addressList->empty()) selectedDivision.reset();
        else selectedDivision = addressList->back()->deliverId;
    }
    reloadTable();
}

// --- table ----------------------------------------------------------------------------------

int ZDAddressListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return addressList ? static_cast<int>(addressList->size()) : 0;
}

std::shared_ptr<ui::TableViewCell> ZDAddressListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    constexpr char kIdentifier[] = "AddressCell";
    constexpr int kCardTag = 173;
    auto cell = table.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kIdentifier);
        cell->setBackgroundColor(ui::Color::clear());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        auto card = ZDAddressView::create({0, 0, table.bounds().width(), ZDAddressView::kHeight});
        card->tag = kCardTag;
        cell->contentView()->addSubview(card);
    }
    auto card = std::dynamic_pointer_cast<ZDAddressView>(cell->contentView()->viewWithTag(kCardTag));
    const auto& address = (*addressList)[static_cast<size_t>(path.row)];
    if (card) {
        card->row = path.row;
        card->delegate = self();
        card->setShopAddress(address);
    }
    const bool chosen = type == kTypeSelect && address && selectedDivision == address->deliverId;
    cell->setAccessoryType(chosen ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
    return cell;
}

void ZDAddressListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (type != kTypeSelect || !addressList || path.row < 0 || static_cast<size_t>(path.row) >= addressList->size())
        return;
    UserTrackManagerV2::ctrlClicked("Cell-SelectAddress", UTPage(*this));
    const auto address = (*addressList)[static_cast<size_t>(path.row)];
    selectedDivision = address->deliverId;
    reloadTable();
    if (auto listener = delegate.lock()) listener->zdAddressListViewControllerBack(*this, address, true);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

void ZDAddressListViewController::zdAddressViewIndex(ZDAddressView& card, int index) {
    if (!addressList || card.row < 0 || static_cast<size_t>(card.row) >= addressList->size()) return;
    const auto address = (*addressList)[static_cast<size_t>(card.row)];
    if (!address) return;
    if (index == 2) {
        setDefault(address);
    } else if (index == 1) {
        deleteAddress(address);
    } else if (index == 0) {
        shouldReloadOrder_ = true;
        openEditor(ZDAddressDetailViewController::kTypeEdit, address);
        UserTrackManagerV2::ctrlClicked("Button-EditAddress", UTPage(*this));
    }
}

void ZDAddressListViewController::actionAdd() {
    shouldReloadOrder_ = true;
    openEditor(ZDAddressDetailViewController::kTypeNew, nullptr);
    UserTrackManagerV2::ctrlClicked("Button-AddAddress", UTPage(*this));
}

void ZDAddressListViewController::openEditor(int editorType, const std::shared_ptr<KVShippingAddress>& address) {
    auto editor = ZDAddressDetailViewController::initWithType(editorType);
    editor->setDelegate(self());
    if (address) {
        editor->setShippingAddress(address);
        editor->saveSource(*address);
    }
    if (auto navigation = navigationController()) navigation->pushViewController(editor, true);
}

bool ZDAddressListViewController::zdAddressDetailViewControllerTypeShippingAddress(
    ZDAddressDetailViewController&, int editorType, const std::shared_ptr<KVShippingAddress>& address) {
    if (editorType == ZDAddressDetailViewController::kTypeNew && address && !address->deliverId.empty()) {
        if (!addressList) addressList.emplace();
        // A shopper's first address is the service's default: its card says so, as the list
        // fetched afterwards (and the order form's) does.
        if (addressList->empty()) {
            selectedDivision = address->deliverId;
            address->setAsDefaultAddress(true);
        }
        addressList->push_back(address);
    }
    reloadTable();
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    return true;
}

bool ZDAddressListViewController::zdAddressDetailViewControllerDidDeleteAddress(
    ZDAddressDetailViewController&, const std::shared_ptr<KVShippingAddress>& address) {
    if (address) removeAddress(address->deliverId);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    return true;
}

void ZDAddressListViewController::actionBack() {
    if (auto listener = delegate.lock())
        listener->zdAddressListViewControllerBack(*this, addressWithId(selectedDivision), shouldReloadOrder_);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
