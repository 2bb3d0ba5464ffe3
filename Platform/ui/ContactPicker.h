// The phone's contact picker: a navigation controller, presented modally, listing the people
// of the address book (base::AddressBook) by the name the phone shows; choosing a person shows
// the person's phone numbers and e-mail addresses, and choosing one of those values tells the
// delegate which value it was.
//
// Contract:
// - Main thread only. Made with create(); it reads the address book when made and when a
//   person's page opens. Without the person's permission to read the address book the list
//   is empty and says so.
// - The picker never dismisses itself: its delegate does, on cancel or on a chosen value.
//   When the delegate lets a chosen person go on (the default) the person's page is pushed;
//   the picker has no action of its own for a chosen value.
// - Headless: the user's side is played by taps on its rows and its cancel button, or by
//   tests through selectPerson(), selectValue() and cancel().
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/AddressBook.h"
#include "ui/NavigationController.h"

namespace ui {

class ContactPicker;

enum class ContactProperty { Phone, Email };

class ContactPickerDelegate {
public:
    virtual ~ContactPickerDelegate() = default;
    virtual void contactPickerDidCancel(ContactPicker& picker) = 0;
    // True (the default) lets the picker go on to the person's values.
    virtual bool contactPickerShouldContinueAfterSelectingPerson(ContactPicker&, const base::AddressBookPerson&) {
        return true;
    }
    // A value of the person: its property and `identifier`, its index in that list.
    virtual bool contactPickerShouldContinueAfterSelectingValue(ContactPicker& picker,
                                                                const base::AddressBookPerson& person,
                                                                ContactProperty property, int identifier) = 0;
};

class ContactPicker : public NavigationController {
public:
    static constexpr char kNoAccessText[] = "无权访问通讯录";

    static std::shared_ptr<ContactPicker> create();
    std::string className() const override { return "ContactPicker"; }

    std::weak_ptr<ContactPickerDelegate> peoplePickerDelegate;

    // The people listed, in the order shown (sorted by the address book's sort setting).
    const std::vector<base::AddressBookPerson>& people() const { return people_; }

    // --- the user's side ------------------------------------------------------------------
    // The user taps the person with that record id in the list (nothing when not listed).
    void selectPerson(int32_t recordId);
    // The user taps a value on the shown person's page.
    void selectValue(ContactProperty property, int identifier);
    void cancel();

protected:
    ContactPicker() = default;
    bool reportsShowsToObserver() const override { return false; }

private:
    void loadPeople();
    std::vector<base::AddressBookPerson> people_;
    std::optional<base::AddressBookPerson> shownPerson_;
};

}  // namespace ui
