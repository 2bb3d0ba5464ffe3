// The shipping-address list and editor against the sandbox's delivery-address service: the
// editor's checks (first failing rule shown, nothing sent), creating through the form and the
// area picker, saving, leaving an edit unsaved, and the list's choice, default, deletion and
// the offer to add a first address.
#include "UI/MyCenter/ZDAddressListViewController.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/KVAreaEX.h"
#include "Logic/Gateway/SearchSandbox.h"
#include "Logic/Gateway/ZOZEAddressOperationRequestEX.h"
#include "UI/MyCenter/MyDarevViewController.h"
#include "UI/MyCenter/ZDSettingViewController.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/Sandbox.h"
#include "base/RunLoop.h"
#include "sandbox/AddressBook.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

std::string addressText(const char* key) { return base::Bundle::localizedString(key); }

struct AddressListOpener : ZDAddressListViewControllerDelegate {
    bool zdAddressListViewControllerBack(ZDAddressListViewController&, const std::shared_ptr<KVShippingAddress>& division,
                                         bool shouldReloadOrder) override {
        ++reports;
        chosen = division;
        reload = shouldReloadOrder;
        return true;
    }
    int reports = 0;
    std::shared_ptr<KVShippingAddress> chosen;
    bool reload = false;
};

class AddressScreenTest : public test::SearchSandboxTest {
protected:
    AddressScreenTest() {
        ZDConfig::setValue("ZC_URL_DAREV_SERVER", "http://127.0.0.1:9/nobody");
        ZDConfig::setValue("ZP_DAREV_APP_KEY", "31337");
        ZDConfig::setValue("ZP_DAREV_APP_SECRET", "address-test-secret");
        ZDConfig::setValue("ZP_TTID", "address-test");
        sandbox.logIn("shopper");
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        env.runUntilIdle();
    }

    std::string tip() {
        auto hud = ZDTipsManager::sharedManager()->HUD;
        return hud ? hud->labelText() : std::string();
    }
    size_t calls(const char* api) { return sandbox.gateway().calls(api).size(); }

    // Adds an address on the service the way the editor would, answering its id.
    std::string addOnService(const std::string& name, const std::string& code, const std::string& street) {
        auto request = ZOZECreateAddressRequestEX::create();
        request->fullName = name;
        request->mobile = "13800138000";
        request->post = "310000";
        request->divisionCode = code;
        request->addressDetail = street;
        EXPECT_TRUE(test::sendAndWait(env, *request, caller));
        return request->getAddressId().value_or("");
    }

    std::shared_ptr<ZDAddressListViewController> push(std::shared_ptr<ZDAddressListViewController> list) {
        navigation->pushViewController(list, false);
        list->view();
        env.runUntilIdle();
        return list;
    }

    // Runs `act`, which asks a blocking question (perhaps only once a reply came); `button`
    // answers it from the run loop as soon as it shows. A question that never shows fails the
    // test after a while instead of leaving it waiting.
    void answering(int button, const std::function<void()>& act) {
        auto answered = std::make_shared<bool>(false);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto answer = std::make_shared<std::function<void()>>();
        *answer = [button, answered, giveUp, weakAnswer = std::weak_ptr(answer)] {
            if (*answered) return;
            if (auto alert = ui::AlertView::visibleAlert()) {
                *answered = true;
                alert->dismissWithClickedButtonIndex(button, false);
                return;
            }
            if (std::chrono::steady_clock::now() > giveUp) {
                ADD_FAILURE() << "no question was asked";
                return;
            }
            if (auto again = weakAnswer.lock()) base::RunLoop::main().postDelayed(0, [again] { (*again)(); });
        };
        base::RunLoop::main().postDelayed(0, [answer] { (*answer)(); });
        act();
        *answered = true;
    }

    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<MyDarevViewController> account = MyDarevViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(account);
};

TEST_F(AddressScreenTest, EditorShowsTheFirstFailingRuleAndSendsNothing) {
    struct Case {
        const char* name;
        std::function<void(KVShippingAddress&)> change;
        const char* message;  // nullptr: every rule passes
    };
    const std::string sixty(60, 'x');
    const Case cases[] = {
        {"name of one", [](auto& a) { a.fullName = "张"; }, "AddressDetail_fullname_limit"},
        {"name of sixteen", [](auto& a) { a.fullName = std::string(16, 'n'); }, "AddressDetail_fullname_limit"},
        {"name of two UTF-16 units", [](auto& a) { a.fullName = "😀"; }, nullptr},
        {"name of fifteen", [](auto& a) { a.fullName = std::string(15, 'n'); }, nullptr},
        {"mobile of ten", [](auto& a) { a.mobile = "1380013800"; }, "AddressDetail_mobile_limit"},
        {"mobile of twelve", [](auto& a) { a.mobile = "138001380000"; }, "AddressDetail_mobile_limit"},
        {"mobile from a letter", [](auto& a) { a.mobile = "a3800138000"; }, "AddressDetail_mobile_limit"},
        {"post of five", [](auto& a) { a.post = "31000"; }, "AddressDetail_post_limit"},
        {"post of seven", [](auto& a) { a.post = "3100000"; }, "AddressDetail_post_limit"},
        {"special region skips mobile and post",
         [](auto& a) { a.province = "香港特别行政区"; a.mobile = "852"; a.post = ""; }, nullptr},
        {"no division", [](auto& a) { a.divisionCode = ""; }, "AddressDetail_deliverId_limit"},
        {"street of four", [](auto& a) { a.addressDetail = "文三路9"; }, "AddressDetail_detail_limit"},
        {"street of sixty-one", [&](auto& a) { a.addressDetail = sixty + "x"; }, "AddressDetail_detail_limit"},
        {"street of sixty", [&](auto& a) { a.addressDetail = sixty; }, nullptr},
        {"a new address with no area at all",
         [](auto& a) { a.province = a.city = a.area = a.divisionCode = ""; a.mobile = "1"; },
         "AddressDetail_deliverId_limit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An address being edited keeps its own province: its mobile and post code are checked
        // even when the picker was never opened.
        auto editor = ZDAddressDetailViewController::initWithType(ZDAddressDetailViewController::kTypeEdit);
        auto address = std::make_shared<KVShippingAddress>();
        address->deliverId = "1";
        address->fullName = "张三";
        address->mobile = "13800138000";
        address->post = "310000";
        address->province = "浙江省";
        address->city = "杭州市";
        address->area = "西湖区";
        address->divisionCode = "330106";
        address->addressDetail = "文三路 90 号";
        c.change(*address);
        editor->setShippingAddress(address);
        ZDTipsManager::sharedManager()->postMessage("-");  // a passing check shows nothing over it
        EXPECT_EQ(editor->checkLimitInfo(), c.message == nullptr);
        EXPECT_EQ(tip(), c.message ? addressText(c.message) : std::string("-"));
    }

    // Through the form: a wrong mobile shows its message and sends nothing.
    auto editor = ZDAddressDetailViewController::initWithType(ZDAddressDetailViewController::kTypeNew);
    navigation->pushViewController(editor, false);
    editor->view();
    env.runUntilIdle();
    editor->shippingAddress()->fullName = "张三";
    editor->showAreaPicker();
    editor->shippingAddress()->mobile = "12345";
    editor->actionRight();
    EXPECT_EQ(tip(), addressText("AddressDetail_mobile_limit"));
    env.runUntilIdle();
    EXPECT_EQ(calls(ZOZECreateAddressRequestEX::kApiName), 0u);
}

TEST_F(AddressScreenTest, TheFirstAddressIsOfferedThenTypedPickedAndAddedAsTheChoice) {
    auto list = ZDAddressListViewController::initWithType(ZDAddressListViewController::kTypeManage);
    navigation->pushViewController(list, false);
    // The account has none: the list request's refusal turns into the offer to add one.
    answering(1, [&] {
        env.runUntil([&] { return navigation->topViewController() != list; });
    });
    env.fastForwardBy(1);
    auto editor = std::dynamic_pointer_cast<ZDAddressDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(editor) << "the offer opens the editor";
    EXPECT_EQ(editor->type(), ZDAddressDetailViewController::kTypeNew);
    EXPECT_TRUE(list->shouldReloadOrder());

    // Typing writes the address at once; the picker fills the area with its first district.
    auto type = [&](const std::shared_ptr<ui::TextField>& field, const std::string& typed) {
        field->becomeFirstResponder();
        field->insertText(typed);
    };
    // The phone number and the post code are typed on the number pad, the name on letters.
    EXPECT_EQ(editor->nameTextField()->keyboardType, ui::KeyboardType::Default);
    EXPECT_EQ(editor->mobileTextField()->keyboardType, ui::KeyboardType::NumberPad);
    EXPECT_EQ(editor->postTextFiled()->keyboardType, ui::KeyboardType::NumberPad);
    type(editor->nameTextField(), "王五");
    type(editor->mobileTextField(), "13700137000");
    type(editor->postTextFiled(), "100010");
    editor->showAreaPicker();
    env.runUntilIdle();
    ASSERT_TRUE(editor->addPickerView());
    EXPECT_EQ(editor->shippingAddress()->divisionCode, "110101");
    editor->pickerViewDidSelectRow(*editor->addPickerView(), 2, 0);  // 浙江省 → 杭州市 → 上城区
    EXPECT_EQ(editor->shippingAddress()->divisionCode, "330102");
    EXPECT_EQ(editor->areaTextField()->text(), "浙江省杭州市上城区");
    editor->hideAreaPicker();
    editor->detailTextView()->becomeFirstResponder();
    editor->detailTextView()->insertText("文三路 90 号");
    EXPECT_EQ(editor->shippingAddress()->fullName, "王五");
    EXPECT_EQ(editor->shippingAddress()->addressDetail, "文三路 90 号");

    editor->actionRight();
    ASSERT_TRUE(env.runUntil([&] { return navigation->topViewController() == list; }));
    ASSERT_TRUE(list->addressList);
    ASSERT_EQ(list->addressList->size(), 1u);
    const auto& added = list->addressList->front();
    EXPECT_FALSE(added->deliverId.empty());
    EXPECT_EQ(list->selectedDivision, added->deliverId) << "the first address becomes the choice";
    EXPECT_TRUE(added->isDefault()) << "the first address is the service's default, and its card says so";
    const auto stored = sandbox::defaultAddressJson(base::appendPath(base::Sandbox::root(), "sandbox-data"), "shopper");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["deliverId"], added->deliverId);
    EXPECT_EQ((*stored)["mobile"], "13700137000");
    EXPECT_EQ((*stored)["area"], "上城区");
}

TEST_F(AddressScreenTest, AnEditLeftUnsavedPutsTheAddressBackAndASaveReachesTheService) {
    const std::string id = addOnService("张三", "330106", "文三路 90 号");
    auto list = push(ZDAddressListViewController::initWithType(ZDAddressListViewController::kTypeManage));
    ASSERT_TRUE(env.runUntil([&] { return list->addressList.has_value(); }));
    ASSERT_EQ(list->addressList->size(), 1u);
    auto address = list->addressList->front();
    const KVShippingAddress before = *address;

    auto card = ZDAddressView::create({0, 0, 320, ZDAddressView::kHeight});
    list->zdAddressViewIndex(*card, 0);  // edit the first card
    env.runUntilIdle();
    auto editor = std::dynamic_pointer_cast<ZDAddressDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(editor);
    editor->view();
    env.fastForwardBy(1);
    EXPECT_EQ(editor->shippingAddress(), address) << "the list's own object is edited";
    editor->nameTextField()->becomeFirstResponder();
    editor->nameTextField()->insertText("丰");
    EXPECT_EQ(address->fullName, "张三丰");
    editor->actionBack();
    env.runUntilIdle();
    EXPECT_EQ(navigation->topViewController(), list);
    EXPECT_EQ(address->fullName, before.fullName);
    EXPECT_EQ(address->divisionCode, before.divisionCode);
    EXPECT_EQ(calls(ZOZEEditAddressRequestEX::kApiName), 0u);

    list->zdAddressViewIndex(*card, 0);
    env.runUntilIdle();
    editor = std::dynamic_pointer_cast<ZDAddressDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(editor);
    editor->view();
    env.fastForwardBy(1);
    editor->postTextFiled()->becomeFirstResponder();
    editor->postTextFiled()->insertText("1");  // seven digits: refused here
    editor->actionRight();
    EXPECT_EQ(tip(), addressText("AddressDetail_post_limit"));
    editor->postTextFiled()->deleteBackward();
    editor->actionRight();
    ASSERT_TRUE(env.runUntil([&] { return navigation->topViewController() == list; }));
    EXPECT_EQ(calls(ZOZEEditAddressRequestEX::kApiName), 1u);
    EXPECT_EQ(sandbox.lastData(ZOZEEditAddressRequestEX::kApiName)["deliverId"], id);
}

TEST_F(AddressScreenTest, SelectModeChoosesMakesDefaultAndDeletesByTheRequestsOwnId) {
    const std::string home = addOnService("张三", "330106", "文三路 90 号");      // the default
    const std::string office = addOnService("李四", "440305", "科技园南区 8 栋");
    const std::string shop = addOnService("王五", "310104", "漕溪北路 1 号");
    auto fetch = ZOZEShippingAddressListRequestEX::create();
    ASSERT_TRUE(test::sendAndWait(env, *fetch, caller));
    auto opener = std::make_shared<AddressListOpener>();
    auto list = push(ZDAddressListViewController::initWithType(ZDAddressListViewController::kTypeSelect,
                                                               fetch->buildAddressListResult()));
    list->delegate = opener;
    EXPECT_EQ(list->selectedDivision, home);
    EXPECT_EQ(calls(ZOZEShippingAddressListRequestEX::kApiName), 1u) << "a given list is not fetched";
    auto cellAt = [&](int row) {
        return list->tableViewCellForRowAtIndexPath(*list->tableView(), ui::IndexPath::indexPathForRow(row, 0));
    };
    EXPECT_EQ(cellAt(0)->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(cellAt(1)->accessoryType(), ui::TableViewCellAccessoryType::None);

    // The default again sends nothing; another address takes it on the service and here.
    auto card = ZDAddressView::create({0, 0, 320, ZDAddressView::kHeight});
    list->zdAddressViewIndex(*card, 2);
    EXPECT_EQ(calls(ZOZESetDefaultAddressReqeustEX::kApiName), 0u);
    card->row = 1;
    list->zdAddressViewIndex(*card, 2);
    ASSERT_TRUE(env.runUntil([&] { return list->addressWithId(office)->isDefault(); }));
    EXPECT_FALSE(list->addressWithId(home)->isDefault());
    EXPECT_EQ(list->selectedDivision, home) << "the choice does not move";

    // Deleting the chosen address moves the choice to the last one left.
    card->row = 0;
    answering(1, [&] { list->zdAddressViewIndex(*card, 1); });
    ASSERT_TRUE(env.runUntil([&] { return list->addressList->size() == 2; }));
    EXPECT_FALSE(list->addressWithId(home));
    EXPECT_EQ(list->selectedDivision, shop);
    EXPECT_EQ(tip(), addressText("AddressDetail_delete_success"));
    // A cancelled question sends nothing.
    answering(0, [&] { list->zdAddressViewIndex(*card, 1); });
    env.runUntilIdle();
    EXPECT_EQ(calls(ZOZEDeleteAddressRequestEX::kApiName), 1u);

    // Back after only this: nothing added or edited.
    list->actionBack();
    env.runUntilIdle();
    EXPECT_EQ(opener->reports, 1);
    ASSERT_TRUE(opener->chosen);
    EXPECT_EQ(opener->chosen->deliverId, shop);
    EXPECT_FALSE(opener->reload);

    // A row choice reports the row's address with YES and closes the list.
    auto again = push(ZDAddressListViewController::initWithType(ZDAddressListViewController::kTypeSelect,
                                                                list->addressList));
    again->delegate = opener;
    again->tableViewDidSelectRowAtIndexPath(*again->tableView(), ui::IndexPath::indexPathForRow(0, 0));
    env.runUntilIdle();
    EXPECT_EQ(opener->reports, 2);
    EXPECT_EQ(opener->chosen->deliverId, office);
    EXPECT_TRUE(opener->reload);
    EXPECT_EQ(navigation->topViewController(), account);
}

TEST_F(AddressScreenTest, TheSettingsAddressRowOpensTheListToManage) {
    addOnService("张三", "330106", "文三路 90 号");
    auto settings = ZDSettingViewController::create();
    navigation->pushViewController(settings, false);
    settings->view();
    env.runUntilIdle();
    const auto& groups = settings->settingGroups();
    int section = -1;
    for (size_t k = 0; k < groups.size(); ++k)
        if (groups[k].gid == SettingManager::kAddressGroup) section = static_cast<int>(k);
    ASSERT_GE(section, 0);
    settings->tableViewDidSelectRowAtIndexPath(*settings->tableView(), ui::IndexPath::indexPathForRow(1, section));
    env.fastForwardBy(1);
    auto list = std::dynamic_pointer_cast<ZDAddressListViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->type, ZDAddressListViewController::kTypeManage);
    ASSERT_TRUE(env.runUntil([&] { return list->addressList.has_value(); }));
    EXPECT_EQ(list->addressList->size(), 1u);
    // No checkmark in manage mode, and a row tap chooses nothing.
    auto cell = list->tableViewCellForRowAtIndexPath(*list->tableView(), ui::IndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(cell->accessoryType(), ui::TableViewCellAccessoryType::None);
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::indexPathForRow(0, 0));
    env.fastForwardBy(1);
    EXPECT_EQ(navigation->topViewController(), list);
}

TEST_F(AddressScreenTest, AnAddressDeletedFromItsOwnPageLeavesTheListAndThePageCloses) {
    const std::string home = addOnService("张三", "330106", "文三路 90 号");
    const std::string office = addOnService("李四", "440305", "科技园南区 8 栋");
    auto list = push(ZDAddressListViewController::initWithType(ZDAddressListViewController::kTypeManage));
    ASSERT_TRUE(env.runUntil([&] { return list->addressList.has_value(); }));
    auto editor = ZDAddressDetailViewController::create();  // the page that only shows
    editor->setShippingAddress(list->addressWithId(office));
    editor->setDelegate(list);
    navigation->pushViewController(editor, false);
    editor->view();
    env.runUntilIdle();
    ASSERT_TRUE(editor->footerView());
    editor->actionDelete();
    env.fastForwardBy(1);
    auto sheets = ui::ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->title(), addressText("AddressDetail_detail_delete"));
    editor->actionSheetClickedButtonAtIndex(*sheets[0], sheets[0]->destructiveButtonIndex());
    sheets[0]->dismissWithClickedButtonIndex(sheets[0]->destructiveButtonIndex(), false);
    ASSERT_TRUE(env.runUntil([&] { return list->addressList->size() == 1; }));
    env.fastForwardBy(1);
    EXPECT_EQ(navigation->topViewController(), list) << "the page closes and the list forgets the address";
    EXPECT_EQ(list->addressList->front()->deliverId, home);
    EXPECT_EQ(sandbox.lastData(ZOZEDeleteAddressRequestEX::kApiName)["deliverId"], office);
}

// The default deleted, the first of the rest is the default on the service and on its card.
TEST_F(AddressScreenTest, TheDefaultDeletedTheFirstOfTheRestIsTheDefaultHereAsOnTheService) {
    const std::string home = addOnService("张三", "330106", "文三路 90 号");
    const std::string office = addOnService("李四", "440305", "科技园南区 8 栋");
    auto list = push(ZDAddressListViewController::initWithType(ZDAddressListViewController::kTypeManage));
    ASSERT_TRUE(env.runUntil([&] { return list->addressList.has_value(); }));
    ASSERT_TRUE(list->addressWithId(home)->isDefault());
    auto editor = ZDAddressDetailViewController::create();
    editor->setShippingAddress(list->addressWithId(home));
    editor->setDelegate(list);
    navigation->pushViewController(editor, false);
    editor->view();
    env.runUntilIdle();
    editor->actionDelete();
    env.fastForwardBy(1);
    auto sheets = ui::ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1u);
    editor->actionSheetClickedButtonAtIndex(*sheets[0], sheets[0]->destructiveButtonIndex());
    sheets[0]->dismissWithClickedButtonIndex(sheets[0]->destructiveButtonIndex(), false);
    ASSERT_TRUE(env.runUntil([&] { return list->addressList->size() == 1; }));
    EXPECT_TRUE(list->addressWithId(office)->isDefault());
    const auto stored = sandbox::defaultAddressJson(base::appendPath(base::Sandbox::root(), "sandbox-data"), "shopper");
    ASSERT_TRUE(stored);
    EXPECT_EQ((*stored)["deliverId"], office);
}

TEST_F(AddressScreenTest, ThePickerFindsTheAddressesPlaceAndLocatesItByTheFirstLeaf) {
    // A small tree in a package of its own: a province with a city of districts and a city
    // without, and a province without cities.
    auto node = [](const char* code, const char* name, bool leaf, KVAreaList children) {
        auto area = std::make_shared<KVAreaEX>();
        area->divisionCode = code;
        area->divisionName = name;
        area->isLeaf = leaf;
        area->children = std::move(children);
        return area;
    };
    const KVAreaList tree = {
        node("330000", "浙江省", false,
             {node("330100", "杭州市", false, {node("330102", "上城区", true, {}), node("330106", "西湖区", true, {})}),
              node("330900", "舟山市", true, {})}),
        node("810000", "香港特别行政区", true, {}),
    };
    const std::string package = base::appendPath(base::Sandbox::root(), "tree-package");
    ASSERT_TRUE(base::createDirectories(package));
    for (const char* strings : {"zh-Hans.lproj", "en.lproj"})
        ASSERT_TRUE(base::copyItem(base::appendPath(base::Sandbox::bundle(), strings), base::appendPath(package, strings)));
    ASSERT_TRUE(base::KeyedArchive::archiveObjectsToFile(base::appendPath(package, "addressManager.data"), tree));
    base::Sandbox::setBundle(package);

    struct Case {
        const char* name;
        const char* code;  // the address's division code before the picker opens
        int province, city, district;  // the rows the picker shows
        const char* city_;  // the current city afterwards
    };
    const Case cases[] = {
        {"a district", "330106", 0, 0, 1, "杭州市"},
        {"a city: its province and city, the district row left alone", "330100", 0, 0, 0, "杭州市"},
        {"a city without districts", "330900", 0, 1, 0, "舟山市"},
        {"nothing known: the first province and city", "999999", 0, 0, 0, "杭州市"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = ZDAddressDetailViewController::initWithType(ZDAddressDetailViewController::kTypeEdit);
        auto address = std::make_shared<KVShippingAddress>();
        address->divisionCode = c.code;
        editor->setShippingAddress(address);
        navigation->pushViewController(editor, false);
        editor->view();
        editor->showAreaPicker();
        env.fastForwardBy(1);
        ASSERT_TRUE(editor->addPickerView());
        auto& picker = *editor->addPickerView();
        EXPECT_EQ(picker.selectedRowInComponent(0), c.province);
        EXPECT_EQ(picker.selectedRowInComponent(1), c.city);
        EXPECT_EQ(picker.selectedRowInComponent(2), c.district);
        ASSERT_TRUE(editor->currentCityArea());
        EXPECT_EQ(editor->currentCityArea()->divisionName, c.city_);
        EXPECT_EQ(address->divisionCode, c.code) << "opening the picker on a known place changes nothing";
        editor->hideAreaPicker();
        navigation->popToRootViewControllerAnimated(false);
        env.fastForwardBy(1);
    }

    // Picking: a city without districts, and a province without cities, locate by themselves;
    // the latter is a special region, where any mobile number and post code pass.
    auto editor = ZDAddressDetailViewController::initWithType(ZDAddressDetailViewController::kTypeNew);
    navigation->pushViewController(editor, false);
    editor->view();
    editor->showAreaPicker();
    env.fastForwardBy(1);
    ASSERT_TRUE(editor->addPickerView());
    auto& picker = *editor->addPickerView();
    EXPECT_EQ(editor->shippingAddress()->divisionCode, "330102");
    editor->pickerViewDidSelectRow(picker, 1, 1);
    EXPECT_EQ(editor->shippingAddress()->divisionCode, "330900");
    EXPECT_EQ(editor->areaTextField()->text(), "浙江省舟山市");
    editor->pickerViewDidSelectRow(picker, 1, 0);
    EXPECT_EQ(editor->shippingAddress()->divisionCode, "810000");
    EXPECT_EQ(editor->areaTextField()->text(), "香港特别行政区");
    EXPECT_EQ(picker.numberOfRowsInComponent(1), 1) << "an empty column shows one blank row";
    auto& address = *editor->shippingAddress();
    address.fullName = "陈大文";
    address.mobile = "91234567";
    address.post = "";
    address.addressDetail = "皇后大道中 99 号";
    EXPECT_TRUE(editor->checkLimitInfo());
    editor->hideAreaPicker();
}

TEST_F(AddressScreenTest, TheKeyboardShrinksTheFormAndItsGoingGivesTheHeightBackUnlessThePickerIsUp) {
    auto editor = ZDAddressDetailViewController::initWithType(ZDAddressDetailViewController::kTypeNew);
    navigation->pushViewController(editor, false);
    editor->view();
    window->layoutIfNeeded();  // as the screen is drawn: the form's rows are built
    env.fastForwardBy(1);
    // The receiver's field took the focus as the form showed.
    ASSERT_TRUE(editor->nameTextField()->isFirstResponder());
    ASSERT_TRUE(ui::Keyboard::isVisible());
    EXPECT_TRUE(editor->isKeyboardShowed());
    const double screen = ui::Screen::mainScreen()->bounds().height();
    EXPECT_DOUBLE_EQ(editor->tableView()->frame().height(), screen - 20 - 44 - ui::Keyboard::shownFrame().height());
    editor->nameTextField()->resignFirstResponder();
    env.fastForwardBy(1);
    EXPECT_FALSE(editor->isKeyboardShowed());
    EXPECT_DOUBLE_EQ(editor->tableView()->frame().height(), editor->view()->bounds().height());

    editor->mobileTextField()->becomeFirstResponder();
    env.fastForwardBy(1);
    const double shrunk = editor->tableView()->frame().height();
    editor->showAreaPicker();  // the fields give up the focus, the keyboard goes
    env.fastForwardBy(1);
    EXPECT_FALSE(ui::Keyboard::isVisible());
    EXPECT_DOUBLE_EQ(editor->tableView()->frame().height(), shrunk);
    editor->hideAreaPicker();
}

}  // namespace
