#include "UI/MyCenter/ZDAddressDetailViewController.h"

#include <cstdlib>
#include <utility>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/ZDAddressManager.h"
#include "Logic/Gateway/ZOZEAddressOperationRequestEX.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "ui/SegmentedControl.h"
#include "ui/ViewAnimation.h"
#include "ui/Window.h"

namespace address_editor {

std::string text(const char* key) { return base::Bundle::localizedString(key); }

constexpr double kTitleWidth = 105;
constexpr double kCardWidth = 306;
constexpr int kRowCount = 5;
constexpr int kAreaRow = 3;
constexpr int kDeleteTag = 170;

int rowType(int row) { return row == 0 ? 0 : row == kRowCount - 1 ? 2 : 1; }

// The leading decimal digits of a text as an integer; 0 when it starts with anything else.
long long leadingInteger(const std::string& text) {
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        if (value > 100000000000000LL) break;  // far past eleven digits: enough to be above 0
        value = value * 10 + (c - '0');
    }
    return value;
}

std::shared_ptr<KVAreaEX> childAt(const std::shared_ptr<KVAreaEX>& parent, int index) {
    if (!parent || index < 0) return nullptr;
    return parent->getChildAreaAtIndex(static_cast<size_t>(index));
}

std::shared_ptr<KVAreaEX> firstChild(const std::shared_ptr<KVAreaEX>& parent) { return childAt(parent, 0); }

}  // namespace address_editor

// --- card cell ------------------------------------------------------------------------------

std::shared_ptr<ZDAddressDetailCell> ZDAddressDetailCell::create(int type, const std::string& reuseIdentifier) {
    auto cell = std::shared_ptr<ZDAddressDetailCell>(new ZDAddressDetailCell);
    cell->type = type;
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setBackgroundColor(ui::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

void ZDAddressDetailCell::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    const double height = bounds().height();
    const double width = address_editor::kCardWidth;
    auto top = ZDImage::imageNamed("darev_bg_profile_card_top.png");
    auto middle = ZDImage::imageNamed("darev_bg_profile_card_middle.png");
    auto bottom = ZDImage::imageNamed("darev_bg_profile_card_bottom.png");
    // Without the card pictures the card is plain white.
    context.setFillColor(ui::Color::whiteColor());
    context.fillRect({0, 0, width, height});
    if (type == 0) {
        if (top) context.drawImage(*top, ui::Rect{0, 0, width, 15});
        if (middle) context.drawImage(*middle, ui::Rect{0, 15, width, height - 15});
    } else if (type == 1) {
        if (middle) context.drawImage(*middle, ui::Rect{0, 0, width, height});
    } else {
        if (middle) context.drawImage(*middle, ui::Rect{0, 0, width, height - 15});
        if (bottom) context.drawImage(*bottom, ui::Rect{0, height - 15, width, 15});
    }
    if (type == 2) return;
    auto line = ZDImage::imageNamed(ZDNavigationBar::themeLib().imgCategoryCellCutLine);
    if (line) {
        context.drawImage(*line, ui::Rect{10, height - 1, width - 20, 1});
    } else {
        context.setFillColor(ui::Color::rgba(0.85, 0.85, 0.85));
        context.fillRect({10, height - 0.5, width - 20, 0.5});
    }
}

// --- screen ---------------------------------------------------------------------------------

std::shared_ptr<ZDAddressDetailViewController> ZDAddressDetailViewController::create() { return initWithType(kTypeView); }

std::shared_ptr<ZDAddressDetailViewController> ZDAddressDetailViewController::initWithType(int type) {
    auto editor = ZDViewController::create<ZDAddressDetailViewController>();
    editor->type_ = type;
    if (type == kTypeNew) editor->shippingAddress_ = std::make_shared<KVShippingAddress>();
    // The keyboard's coming and going resize the form; the base screen stops observing on release.
    auto& centre = base::NotificationCenter::defaultCenter();
    std::weak_ptr<ZDAddressDetailViewController> weak = editor;
    centre.addObserver(editor, ui::KeyboardWillShowNotification, nullptr, [weak](const base::Notification& n) {
        if (auto screen = weak.lock()) screen->keyboardWillShow(n);
    });
    centre.addObserver(editor, ui::KeyboardWillHideNotification, nullptr, [weak](const base::Notification&) {
        if (auto screen = weak.lock()) screen->keyboardWillHide();
    });
    return editor;
}

void ZDAddressDetailViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    hidesBottomBarWhenPushed = true;
}

std::shared_ptr<ZDAddressDetailViewController> ZDAddressDetailViewController::self() {
    return std::static_pointer_cast<ZDAddressDetailViewController>(sharedFromThis());
}

void ZDAddressDetailViewController::setShippingAddress(std::shared_ptr<KVShippingAddress> address) {
    shippingAddress_ = std::move(address);
    if (tableView_) tableView_->reloadData();
}

void ZDAddressDetailViewController::saveSource(const KVShippingAddress& address) {
    sourceAddress_ = std::make_shared<KVShippingAddress>(address);
}

void ZDAddressDetailViewController::restoreFromSource() {
    if (!sourceAddress_ || !shippingAddress_) return;
    const KVShippingAddress& from = *sourceAddress_;
    KVShippingAddress& to = *shippingAddress_;
    to.deliverId = from.deliverId;
    to.fullName = from.fullName;
    to.mobile = from.mobile;
    to.post = from.post;
    to.divisionCode = from.divisionCode;
    to.province = from.province;
    to.city = from.city;
    to.area = from.area;
    to.addressDetail = from.addressDetail;
    to.status = from.status;
}

void ZDAddressDetailViewController::setRightButton(const char* key) {
    std::weak_ptr<ZDAddressDetailViewController> weak = self();
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        address_editor::text(key), "", "", sharedFromThis(), [weak] {
            if (auto screen = weak.lock()) screen->actionRight();
        }));
}

void ZDAddressDetailViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    using address_editor::text;
    const ui::Rect bounds = view()->bounds();
    view()->setBackgroundColor(ui::Color::whiteColor());
    navigationItem()->setTitle(text(type_ == kTypeNew ? "AddressDetail_title_new" : "AddressDetail_title_edit"));
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<ZDAddressDetailViewController> weak = self();
    navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        text("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown, sharedFromThis(), [weak] {
            if (auto screen = weak.lock()) screen->actionBack();
        }));
    setRightButton(type_ == kTypeView ? "AddressDetail_title_amend"
                   : type_ == kTypeEdit ? "common_complete" : "AddressDetail_title_add");

    tableView_ = ui::TableView::create({7, 0, bounds.width() - 14, bounds.height() - 108});
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    auto header = ui::View::create({0, 0, tableView_->bounds().width(), 10});
    header->setBackgroundColor(ui::Color::clear());
    tableView_->setTableHeaderView(header);
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    view()->addSubview(tableView_);

    nameTextField_ = makeField(ui::KeyboardType::Default);
    mobileTextField_ = makeField(ui::KeyboardType::NumberPad);
    postTextFiled_ = makeField(ui::KeyboardType::NumberPad);
    areaTextField_ = makeField(ui::KeyboardType::Default);
    areaTextField_->setEnabled(false);
    areaTextField_->setClearButtonMode(ui::TextFieldViewMode::Never);
    detailTextView_ = ui::TextView::create({0, 0, 0, 80});
    detailTextView_->setFont(ui::Font::systemFont(14));
    detailTextView_->setTextColor(UIColorEX::colorWithHexValue(0x565656));
    detailTextView_->setBackgroundColor(ui::Color::clear());
    detailTextView_->setDelegate(self());

    if (type_ == kTypeView) {
        footerView_ = ui::View::create({0, 0, tableView_->bounds().width(), 37});
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({10, 0, footerView_->bounds().width() - 20, 37});
        if (auto image = ZDImage::imageNamed("address_detail_delete.png"))
            button->setBackgroundImage(image->stretchable(36, 15), ui::ControlStateNormal);
        else
            button->setBackgroundColor(UIColorEX::colorWithHexValue(0xD00000));
        button->setTitle(text("AddressDetail_title_delete"), ui::ControlStateNormal);
        button->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
            if (auto screen = weak.lock()) screen->actionDelete();
        }, ui::ControlEventTouchUpInside);
        footerView_->addSubview(button);
        tableView_->setTableFooterView(footerView_);
    }
}

void ZDAddressDetailViewController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    focusReceiver();
}

void ZDAddressDetailViewController::focusReceiver() {
    // The receiver's field takes the focus once it is on screen, unless the shopper is already
    // typing somewhere.
    if (type_ != kTypeView && !isKeyboardShowed_ && nameTextField_ && nameTextField_->window() &&
        !nowInputField_.lock() && !(detailTextView_ && detailTextView_->isFirstResponder()) && !pickerActionSheet_)
        nameTextField_->becomeFirstResponder();
}

std::shared_ptr<ui::TextField> ZDAddressDetailViewController::makeField(ui::KeyboardType keyboard) {
    auto field = ui::TextField::create({0, 0, 0, 38});
    field->keyboardType = keyboard;
    field->setFont(ui::Font::systemFont(14));
    field->setTextColor(UIColorEX::colorWithHexValue(0x565656));
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    field->setDelegate(self());
    std::weak_ptr<ZDAddressDetailViewController> weak = self();
    field->addTarget(sharedFromThis(), [weak](ui::Control& control, unsigned) {
        if (auto screen = weak.lock()) screen->fieldChanged(static_cast<ui::TextField&>(control));
    }, ui::ControlEventEditingChanged);
    return field;
}

// --- typing ---------------------------------------------------------------------------------

void ZDAddressDetailViewController::fieldChanged(ui::TextField& field) {
    if (!shippingAddress_) return;
    if (&field == nameTextField_.get()) shippingAddress_->fullName = field.text();
    else if (&field == mobileTextField_.get()) shippingAddress_->mobile = field.text();
    else if (&field == postTextFiled_.get()) shippingAddress_->post = field.text();
}

void ZDAddressDetailViewController::textFieldDidBeginEditing(ui::TextField& field) {
    for (const auto* candidate : {&nameTextField_, &mobileTextField_, &postTextFiled_, &areaTextField_})
        if (candidate->get() == &field) nowInputField_ = *candidate;
}

std::optional<bool> ZDAddressDetailViewController::textFieldShouldClear(ui::TextField&) {
    // The clear button's change reaches the address as an edit of the whole text.
    return true;
}

void ZDAddressDetailViewController::textViewDidChange(ui::TextView& view) {
    if (shippingAddress_ && &view == detailTextView_.get()) shippingAddress_->addressDetail = view.text();
}

// --- checking -------------------------------------------------------------------------------

bool ZDAddressDetailViewController::isSpecialRegion() const {
    // Before any pick in the picker the address's own province decides, so that an edit that
    // leaves the area alone is still checked.
    const std::string province = currentProvinceArea_ ? currentProvinceArea_->divisionName
                                 : shippingAddress_ ? shippingAddress_->province : std::string();
    if (province.empty()) return true;
    for (const char* key : {"Special_HongKong", "Special_Macao", "Special_Taiwan", "Special_Outland"}) {
        const std::string name = address_editor::text(key);
        if (!name.empty() && province.find(name) != std::string::npos) return true;
    }
    return false;
}

bool ZDAddressDetailViewController::checkLimitInfo() {
    const KVShippingAddress empty;
    const KVShippingAddress& address = shippingAddress_ ? *shippingAddress_ : empty;
    const char* failed = nullptr;
    const size_t name = base::utf16Length(address.fullName);
    const size_t detail = base::utf16Length(address.addressDetail);
    if (name < 2 || name > 15) {
        failed = "AddressDetail_fullname_limit";
    } else if (!isSpecialRegion() && (base::utf16Length(address.mobile) != 11 ||
                                       address_editor::leadingInteger(address.mobile) <= 0)) {
        failed = "AddressDetail_mobile_limit";
    } else if (!isSpecialRegion() && base::utf16Length(address.post) != 6) {
        failed = "AddressDetail_post_limit";
    } else if (address.divisionCode.empty()) {
        failed = "AddressDetail_deliverId_limit";
    } else if (detail < 5 || detail > 60) {
        failed = "AddressDetail_detail_limit";
    }
    if (!failed) return true;
    ZDTipsManager::sharedManager()->postMessage(address_editor::text(failed));
    return false;
}

// --- actions --------------------------------------------------------------------------------

void ZDAddressDetailViewController::actionRight() {
    if (type_ == kTypeNew) {
        ZDTipsManager::sharedManager()->postLoading(address_editor::text("common_loading"));
        if (checkLimitInfo()) requestCreate();
    } else if (type_ == kTypeEdit) {
        if (checkLimitInfo()) requestSave();
    } else {
        setRightButton("common_complete");
        type_ = kTypeEdit;
        if (footerView_) tableView_->setTableFooterView(nullptr);
        footerView_.reset();
        if (shippingAddress_) saveSource(*shippingAddress_);
        tableView_->reloadData();
    }
}

void ZDAddressDetailViewController::showRequestError(const VADODServer& request) {
    auto error = request.responseError();
    ZDTipsManager::sharedManager()->postError(error ? error->errorString().value_or("") : std::string());
}

void ZDAddressDetailViewController::requestCreate() {
    auto request = ZOZECreateAddressRequestEX::create();
    request->fullName = shippingAddress_->fullName;
    request->mobile = shippingAddress_->mobile;
    request->post = shippingAddress_->post;
    request->divisionCode = shippingAddress_->divisionCode;
    request->addressDetail = shippingAddress_->addressDetail;
    request->setDelegate(self());
    std::weak_ptr<ZDAddressDetailViewController> weak = self();
    request->requestDidFinishSelector = [weak](VADODServerDelegate&, VADODServer& sent) {
        auto screen = weak.lock();
        auto* create = dynamic_cast<ZOZECreateAddressRequestEX*>(&sent);
        if (!screen || !create) return;
        ZDTipsManager::sharedManager()->postSuccess(address_editor::text("AddressDetail_add_success"));
        screen->shippingAddress_->deliverId = create->getAddressId().value_or("");
        screen->report();
    };
    request->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer& sent) {
        if (auto screen = weak.lock()) screen->showRequestError(sent);
    };
    request->sendRequest();
}

void ZDAddressDetailViewController::requestSave() {
    auto request = ZOZEEditAddressRequestEX::create();
    request->deliverId = shippingAddress_->deliverId;
    request->fullName = shippingAddress_->fullName;
    request->mobile = shippingAddress_->mobile;
    request->post = shippingAddress_->post;
    request->divisionCode = shippingAddress_->divisionCode;
    request->addressDetail = shippingAddress_->addressDetail;
    request->setDelegate(self());
    std::weak_ptr<ZDAddressDetailViewController> weak = self();
    request->requestDidFinishSelector = [weak](VADODServerDelegate&, VADODServer&) {
        auto screen = weak.lock();
        if (!screen) return;
        ZDTipsManager::sharedManager()->postSuccess(address_editor::text("AddressDetail_edit_success"));
        screen->report();
    };
    request->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer& sent) {
        if (auto screen = weak.lock()) screen->showRequestError(sent);
    };
    request->sendRequest();
    // The picker goes away without handing the focus on.
    if (auto sheet = std::move(pickerActionSheet_)) {
        addPickerView_.reset();
        sheet->dismissWithClickedButtonIndex(0, true);
    }
    tableView_->setFrame({tableView_->frame().x(), tableView_->frame().y(), tableView_->frame().width(),
                          view()->bounds().height()});
}

void ZDAddressDetailViewController::actionDelete() {
    auto sheet = ui::ActionSheet::create(address_editor::text("AddressDetail_detail_delete"), self(),
                                         address_editor::text("common_cancel"), address_editor::text("common_delete"));
    sheet->tag = address_editor::kDeleteTag;
    if (auto window = view()->window()) sheet->showInView(window);
    else sheet->showInView(view());
}

void ZDAddressDetailViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    if (sheet.tag == address_editor::kDeleteTag && buttonIndex == sheet.destructiveButtonIndex()) requestDelete();
}

void ZDAddressDetailViewController::requestDelete() {
    if (!shippingAddress_) return;
    auto request = ZOZEDeleteAddressRequestEX::create();
    request->deliverId = shippingAddress_->deliverId;
    request->setDelegate(self());
    std::weak_ptr<ZDAddressDetailViewController> weak = self();
    request->requestDidFinishSelector = [weak](VADODServerDelegate&, VADODServer&) {
        auto screen = weak.lock();
        if (!screen) return;
        ZDTipsManager::sharedManager()->postSuccess(address_editor::text("AddressDetail_delete_success"));
        // The opener learns of the deletion and the editor closes, so no screen keeps showing
        // an address that is gone.
        auto delegate = screen->delegate_.lock();
        if (!delegate || !delegate->zdAddressDetailViewControllerDidDeleteAddress(*screen, screen->shippingAddress_))
            if (auto navigation = screen->navigationController()) navigation->popViewControllerAnimated(true);
    };
    request->requestDidFailedSelector = [weak](VADODServerDelegate&, VADODServer& sent) {
        if (auto screen = weak.lock()) screen->showRequestError(sent);
    };
    request->sendRequest();
}

void ZDAddressDetailViewController::actionBack() {
    if (type_ == kTypeEdit) restoreFromSource();
    report();
}

void ZDAddressDetailViewController::report() {
    auto delegate = delegate_.lock();
    if (delegate && delegate->zdAddressDetailViewControllerTypeShippingAddress(*this, type_, shippingAddress_)) return;
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- form -----------------------------------------------------------------------------------

int ZDAddressDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return address_editor::kRowCount;
}

std::optional<double> ZDAddressDetailViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath& path) {
    return path.row == 0 ? 48 : path.row == address_editor::kRowCount - 1 ? 100 : 38;
}

std::string ZDAddressDetailViewController::areaText() const {
    if (!shippingAddress_) return {};
    return shippingAddress_->division();
}

std::shared_ptr<ui::TableViewCell> ZDAddressDetailViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    using address_editor::text;
    const int row = path.row;
    // One cell per row for the form's life (per mode): a field moved to another cell would
    // leave the window for a moment and end its editing.
    auto& kept = formCells_[static_cast<size_t>(row)];
    if (kept && kept->tag == type_) {
        refreshCell(row);
        return kept;
    }
    auto cell = ZDAddressDetailCell::create(address_editor::rowType(row), "");
    cell->tag = type_;
    kept = cell;
    const double width = table.bounds().width();
    const double height = *tableViewHeightForRowAtIndexPath(table, path);
    const double top = row == 0 ? 10 : 0;
    static const char* const kTitles[] = {"AddressDetail_title_name", "AddressDetail_title_mobile",
                                          "AddressDetail_title_post", "AddressDetail_title_area",
                                          "AddressDetail_title_detail"};
    auto title = ui::Label::create({10, top, address_editor::kTitleWidth, row == 4 ? 38 : height - top});
    title->setText(text(kTitles[row]));
    title->setFont(ui::Font::systemFont(14));
    title->setTextColor(UIColorEX::colorWithHexValue(0x1A1A1A));
    title->shadowColor = ui::Color::whiteColor();
    title->shadowOffset = {0, 1};
    title->setBackgroundColor(ui::Color::clear());
    title->sizeToFit();
    title->setFrame({10, top, title->frame().width(), row == 4 ? 38 : height - top});
    cell->contentView()->addSubview(title);
    const double valueX = 10 + title->frame().width();
    const ui::Rect valueFrame{valueX, top, std::min(width, address_editor::kCardWidth) - valueX - 10,
                              row == 4 ? 80 : height - top};
    const KVShippingAddress empty;
    const KVShippingAddress& address = shippingAddress_ ? *shippingAddress_ : empty;
    const std::string values[] = {address.fullName, address.mobile, address.post, areaText(), address.addressDetail};
    if (type_ == kTypeView) {
        auto value = ui::Label::create(valueFrame);
        value->setText(values[row]);
        value->setFont(ui::Font::systemFont(14));
        value->setTextColor(UIColorEX::colorWithHexValue(0x565656));
        value->setBackgroundColor(ui::Color::clear());
        value->setNumberOfLines(row == 4 ? 0 : 1);
        cell->contentView()->addSubview(value);
        return cell;
    }
    if (row == 4) {
        detailTextView_->setFrame(valueFrame);
        detailTextView_->setText(values[row]);
        cell->contentView()->addSubview(detailTextView_);
        return cell;
    }
    const std::shared_ptr<ui::TextField> fields[] = {nameTextField_, mobileTextField_, postTextFiled_, areaTextField_};
    const auto& field = fields[row];
    field->setFrame(valueFrame);
    field->setText(values[row]);
    cell->contentView()->addSubview(field);
    if (row == 0 && !isKeyboardShowed_) {
        // The field can take the focus once the table has put the new row on screen.
        std::weak_ptr<ZDAddressDetailViewController> weak = self();
        base::RunLoop::main().postDelayed(0, weak, [weak] {
            if (auto screen = weak.lock()) screen->focusReceiver();
        });
    }
    return cell;
}

void ZDAddressDetailViewController::refreshCell(int row) {
    // The values may have changed under a kept cell (a restored or picked area, say); a field
    // being edited keeps its own text.
    if (!shippingAddress_ || type_ == kTypeView) return;
    const KVShippingAddress& address = *shippingAddress_;
    const std::string values[] = {address.fullName, address.mobile, address.post, areaText(), address.addressDetail};
    if (row == 4) {
        if (!detailTextView_->isFirstResponder() && detailTextView_->text() != values[row]) detailTextView_->setText(values[row]);
        return;
    }
    const std::shared_ptr<ui::TextField> fields[] = {nameTextField_, mobileTextField_, postTextFiled_, areaTextField_};
    const auto& field = fields[row];
    if (!field->isFirstResponder() && field->text() != values[row]) field->setText(values[row]);
}

void ZDAddressDetailViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (type_ != kTypeView && path.row == address_editor::kAreaRow) showAreaPicker();
}

// --- area picker ----------------------------------------------------------------------------

void ZDAddressDetailViewController::showAreaPicker() {
    using address_editor::firstChild;
    if (!areaListLoaded_) {
        areaListLoaded_ = true;
        areaList_ = ZDAddressManager::getProvinceList().value_or(KVAreaList{});
        if (!areaList_.empty()) {
            currentProvinceArea_ = areaList_.front();
            currentCityArea_ = firstChild(currentProvinceArea_);
            currentSectionArea_ = firstChild(currentCityArea_);
        }
    }
    if (pickerActionSheet_) return;
    pickerActionSheet_ = ui::ActionSheet::create("", self());
    addPickerView_ = ui::PickerView::create({0, 40, view()->bounds().width(), 216});
    addPickerView_->setDataSource(self());
    addPickerView_->setDelegate(self());
    addPickerView_->setShowsSelectionIndicator(true);

    const std::string code = shippingAddress_ ? shippingAddress_->divisionCode : std::string();
    if (!code.empty()) {
        int provinceIndex = -1, cityIndex = -1, districtIndex = -1;
        for (size_t p = 0; p < areaList_.size() && provinceIndex < 0; ++p) {
            const auto& province = areaList_[p];
            if (province->divisionCode == code) { provinceIndex = static_cast<int>(p); break; }
            for (size_t c = 0; c < province->children.size() && provinceIndex < 0; ++c) {
                const auto& city = province->children[c];
                if (city->divisionCode == code) {
                    provinceIndex = static_cast<int>(p);
                    cityIndex = static_cast<int>(c);
                    break;
                }
                for (size_t d = 0; d < city->children.size(); ++d) {
                    if (city->children[d]->divisionCode != code) continue;
                    provinceIndex = static_cast<int>(p);
                    cityIndex = static_cast<int>(c);
                    districtIndex = static_cast<int>(d);
                    break;
                }
            }
        }
        if (provinceIndex >= 0) {
            currentProvinceArea_ = areaList_[static_cast<size_t>(provinceIndex)];
            if (cityIndex >= 0) currentCityArea_ = address_editor::childAt(currentProvinceArea_, cityIndex);
            addPickerView_->selectRow(provinceIndex, 0, false);
            if (cityIndex >= 0) addPickerView_->selectRow(cityIndex, 1, false);
            if (districtIndex >= 0) addPickerView_->selectRow(districtIndex, 2, false);
        } else {
            currentProvinceArea_ = areaList_.empty() ? nullptr : areaList_.front();
            currentCityArea_ = firstChild(currentProvinceArea_);
            for (int component = 0; component < 3; ++component) addPickerView_->selectRow(0, component, false);
        }
    } else {
        for (int component = 0; component < 3; ++component) addPickerView_->selectRow(0, component, false);
        applyCurrentArea();
    }

    if (auto field = nowInputField_.lock()) field->resignFirstResponder();
    if (detailTextView_) detailTextView_->resignFirstResponder();
    pickerActionSheet_->addSubview(addPickerView_);
    auto done = ui::SegmentedControl::withItems({address_editor::text("common_complete")});
    done->momentary = true;
    done->setFrame({260, 7, 50, 30});
    done->setTintColor(ui::Color::black());
    std::weak_ptr<ZDAddressDetailViewController> weak = self();
    done->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto screen = weak.lock()) screen->hideAreaPicker();
    }, ui::ControlEventValueChanged);
    pickerActionSheet_->addSubview(done);
    auto window = ui::Window::keyWindow();
    if (!window) window = view()->window();
    if (window) pickerActionSheet_->showInView(window);
    else pickerActionSheet_->showInView(view());
    pickerActionSheet_->setBounds({0, 0, 320, 485});
}

void ZDAddressDetailViewController::hideAreaPicker() {
    auto sheet = std::move(pickerActionSheet_);
    addPickerView_.reset();
    if (sheet) sheet->dismissWithClickedButtonIndex(0, true);
    if (detailTextView_ && detailTextView_->window()) detailTextView_->becomeFirstResponder();
}

int ZDAddressDetailViewController::pickerViewNumberOfRowsInComponent(ui::PickerView&, int component) {
    size_t count = 0;
    if (component == 0) count = areaList_.size();
    else if (component == 1) count = currentProvinceArea_ ? currentProvinceArea_->children.size() : 0;
    else count = currentCityArea_ ? currentCityArea_->children.size() : 0;
    return count == 0 ? 1 : static_cast<int>(count);  // an empty column shows one blank row
}

std::optional<std::string> ZDAddressDetailViewController::pickerViewTitleForRow(ui::PickerView&, int row, int component) {
    std::shared_ptr<KVAreaEX> area;
    if (component == 0) area = row >= 0 && static_cast<size_t>(row) < areaList_.size() ? areaList_[row] : nullptr;
    else if (component == 1) area = address_editor::childAt(currentProvinceArea_, row);
    else area = address_editor::childAt(currentCityArea_, row);
    return area ? area->divisionName : std::string();
}

void ZDAddressDetailViewController::pickerViewDidSelectRow(ui::PickerView& picker, int row, int component) {
    using address_editor::childAt;
    using address_editor::firstChild;
    auto provinceAt = [this](int index) -> std::shared_ptr<KVAreaEX> {
        return index >= 0 && static_cast<size_t>(index) < areaList_.size() ? areaList_[index] : nullptr;
    };
    if (component == 0) {
        auto province = provinceAt(row);
        if (!province) return;
        currentProvinceArea_ = province;
        currentCityArea_ = firstChild(province);
        currentSectionArea_ = firstChild(currentCityArea_);
        picker.reloadAllComponents();
        if (currentCityArea_) picker.selectRow(0, 1, false);
        if (currentSectionArea_) picker.selectRow(0, 2, false);
    } else if (component == 1) {
        auto province = provinceAt(picker.selectedRowInComponent(0));
        if (!province || !province->hasChildren()) return;
        currentProvinceArea_ = province;
        currentCityArea_ = childAt(province, row);
        if (!currentCityArea_) currentCityArea_ = firstChild(province);
        currentSectionArea_ = firstChild(currentCityArea_);
        picker.reloadAllComponents();
        if (currentSectionArea_) picker.selectRow(0, 2, false);
    } else {
        auto province = provinceAt(picker.selectedRowInComponent(0));
        if (!province) return;
        auto city = childAt(province, picker.selectedRowInComponent(1));
        if (!city) city = firstChild(province);
        if (!city || !city->hasChildren()) return;
        currentProvinceArea_ = province;
        currentCityArea_ = city;
        currentSectionArea_ = childAt(city, row);
        if (!currentSectionArea_) currentSectionArea_ = firstChild(city);
        picker.reloadAllComponents();
    }
    applyCurrentArea();
}

void ZDAddressDetailViewController::applyCurrentArea() {
    if (!shippingAddress_) return;
    KVShippingAddress& address = *shippingAddress_;
    address.province = currentProvinceArea_ ? currentProvinceArea_->divisionName : std::string();
    address.city = currentCityArea_ ? currentCityArea_->divisionName : std::string();
    address.area = currentSectionArea_ ? currentSectionArea_->divisionName : std::string();
    // The first leaf of province, city and district locates the address.
    std::string code;
    if (currentProvinceArea_ && currentProvinceArea_->isLeaf) code = currentProvinceArea_->divisionCode;
    else if (currentCityArea_ && currentCityArea_->isLeaf) code = currentCityArea_->divisionCode;
    else if (currentSectionArea_) code = currentSectionArea_->divisionCode;
    else if (currentCityArea_) code = currentCityArea_->divisionCode;
    else if (currentProvinceArea_) code = currentProvinceArea_->divisionCode;
    address.divisionCode = code;
    if (areaTextField_) areaTextField_->setText(areaText());
}

// --- keyboard -------------------------------------------------------------------------------

void ZDAddressDetailViewController::keyboardWillShow(const base::Notification& notification) {
    isKeyboardShowed_ = true;
    if (!tableView_) return;
    const double keyboard = ui::keyboardFrameFromUserInfo(notification.userInfo).height();
    const double screen = ui::Screen::mainScreen()->bounds().height();
    double height = screen - 20 - 44 - keyboard;
    if (edgesForExtendedLayout & ui::RectEdgeTop) height += 20 + 44;
    ui::View::animateWithDuration(0.3, [table = tableView_, height] {
        ui::Rect frame = table->frame();
        table->setFrame({frame.x(), frame.y(), frame.width(), height});
    });
}

void ZDAddressDetailViewController::keyboardWillHide() {
    isKeyboardShowed_ = false;
    if (!tableView_ || pickerActionSheet_) return;
    ui::Rect frame = tableView_->frame();
    tableView_->setFrame({frame.x(), frame.y(), frame.width(), view()->bounds().height()});
}
