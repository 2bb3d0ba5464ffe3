// The contact picker over the address book stand-in: people listed by the sort setting, a
// chosen person's values in order, what the delegate hears of each choice, a person the
// delegate keeps from going on, and the list without the permission to read.
#include "ui/ContactPicker.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/AddressBook.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/Window.h"

namespace {

class PickerLog : public ui::ContactPickerDelegate {
public:
    void contactPickerDidCancel(ui::ContactPicker&) override { heard.push_back("cancel"); }
    bool contactPickerShouldContinueAfterSelectingPerson(ui::ContactPicker&, const base::AddressBookPerson& person) override {
        heard.push_back("person " + base::AddressBook::compositeName(person));
        return goOn;
    }
    bool contactPickerShouldContinueAfterSelectingValue(ui::ContactPicker&, const base::AddressBookPerson& person,
                                                        ui::ContactProperty property, int identifier) override {
        heard.push_back(std::string(property == ui::ContactProperty::Phone ? "phone " : "email ") +
                        std::to_string(identifier) + " of " + base::AddressBook::compositeName(person));
        return false;
    }
    std::vector<std::string> heard;
    bool goOn = true;
};

std::vector<std::string> names(const ui::ContactPicker& picker) {
    std::vector<std::string> shown;
    for (const auto& person : picker.people()) shown.push_back(base::AddressBook::compositeName(person));
    return shown;
}

std::shared_ptr<ui::TableView> tableOf(ui::ViewController& page) {
    for (const auto& child : page.view()->subviews())
        if (auto table = std::dynamic_pointer_cast<ui::TableView>(child)) return table;
    return nullptr;
}

int32_t idOf(const ui::ContactPicker& picker, const std::string& name) {
    for (const auto& person : picker.people())
        if (base::AddressBook::compositeName(person) == name) return person.recordId;
    return 0;
}

class ContactPickerTest : public testing::Test {
protected:
    ContactPickerTest() {
        base::AddressBook::resetForTesting();
        window->makeKeyAndVisible();
        window->setRootViewController(root);
    }
    std::shared_ptr<ui::ContactPicker> present() {
        auto picker = ui::ContactPicker::create();
        picker->peoplePickerDelegate = log;
        root->presentViewController(picker, false);
        env.fastForwardBy(1);
        return picker;
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    std::shared_ptr<PickerLog> log = std::make_shared<PickerLog>();
};

TEST_F(ContactPickerTest, PeopleAreListedByTheSortSetting) {
    struct Case {
        base::AddressBookSortOrdering ordering;
        std::vector<std::string> shown;
    } cases[] = {
        {base::AddressBookSortOrdering::ByFirstName, {"Bob Smith", "Na Li", "张伟", "王芳", "顺风快递"}},
        {base::AddressBookSortOrdering::ByLastName, {"Na Li", "Bob Smith", "张伟", "王芳", "顺风快递"}},
    };
    for (const Case& c : cases) {
        base::AddressBook::setSortOrdering(c.ordering);
        auto picker = ui::ContactPicker::create();
        EXPECT_EQ(names(*picker), c.shown);
        auto table = tableOf(*picker->topViewController());
        ASSERT_TRUE(table);
        EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    }
}

TEST_F(ContactPickerTest, AChosenPersonShowsPhonesThenEmailsAndTheDelegateHearsTheValueChosen) {
    auto picker = present();
    // A tap on the second row.
    auto list = tableOf(*picker->topViewController());
    ASSERT_TRUE(list);
    list->delegate()->tableViewDidSelectRowAtIndexPath(*list, {0, 1});
    env.fastForwardBy(1);
    ASSERT_EQ(picker->viewControllers().size(), 2u);
    auto page = tableOf(*picker->topViewController());
    ASSERT_TRUE(page);
    ASSERT_EQ(page->numberOfRowsInSection(0), 2);
    auto first = page->cellForRowAtIndexPath({0, 0}), second = page->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(first && second);
    // The phone's own labels read in its Chinese.
    EXPECT_EQ(first->textLabel()->text(), "手机");
    EXPECT_EQ(first->detailTextLabel()->text(), "139 1234 5678");
    EXPECT_EQ(second->textLabel()->text(), "住宅");
    EXPECT_EQ(second->detailTextLabel()->text(), "li.na@example.com");

    page->delegate()->tableViewDidSelectRowAtIndexPath(*page, {0, 1});
    picker->selectValue(ui::ContactProperty::Phone, 0);
    picker->cancel();
    EXPECT_EQ(log->heard, (std::vector<std::string>{"person Na Li", "email 0 of Na Li", "phone 0 of Na Li", "cancel"}));
    // The picker leaves dismissing to its delegate.
    EXPECT_EQ(root->presentedViewController(), picker);
}

TEST_F(ContactPickerTest, APersonTheDelegateStopsIsNotOpenedAndWithoutPermissionNobodyIsListed) {
    auto picker = present();
    log->goOn = false;
    picker->selectPerson(idOf(*picker, "张伟"));
    env.fastForwardBy(1);
    EXPECT_EQ(picker->viewControllers().size(), 1u);
    EXPECT_EQ(log->heard, (std::vector<std::string>{"person 张伟"}));
    picker->selectValue(ui::ContactProperty::Phone, 0);  // no person shown: nothing
    EXPECT_EQ(log->heard.size(), 1u);

    base::AddressBook::setAuthorization(base::AddressBookAuthorization::Denied);
    auto closed = ui::ContactPicker::create();
    EXPECT_TRUE(closed->people().empty());
    bool said = false;
    for (const auto& child : closed->topViewController()->view()->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(child)) said = said || label->text() == ui::ContactPicker::kNoAccessText;
    EXPECT_TRUE(said);
}

}  // namespace
