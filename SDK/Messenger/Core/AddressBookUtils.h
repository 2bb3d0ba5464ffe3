// The phone's address book as the messenger reads it: people's mobile numbers reduced to 11
// digits and hashed the server's salted way, so that contacts whose phone hash matches get the
// name the user gave them on the phone.
//
// Contract:
// - Class operations; any thread. Each list reads the whole address book once (none when the
//   app may not read it).
// - getRightNum: separators removed ("()（） 　-－,"), the last 11 characters kept, accepted only
//   as 11 ASCII digits starting 13x, 15x (not 154), 18x, 145, 146 or 147.
// - Phone hash: MD5 of the number followed by the salt (the app setting
//   "messenger.phoneHashSalt"), as "<8 8 8 8>" lower-case hex groups (37 characters).
// - The address-book snapshot is kept in the keychain, never in plain user defaults.
// - reloadAddressBookOperation builds the hash-to-name map (a later person with the same number
//   wins) on its queue and hands it to the environment on the main thread, waiting for it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/AddressBook.h"
#include "base/Json.h"
#include "base/OperationQueue.h"

namespace ui {
class Image;
}

namespace messenger {

class DataEnvironment;

class AddressBookUtils final {
public:
    using Person = base::AddressBookPerson;

    static std::optional<std::string> getRightNum(const std::optional<std::string>& phone);
    static std::string getPhoneNumMD5(const std::string& number);
    static bool isNumerics(const std::string& text);  // digits only (and not empty)

    static std::vector<std::string> getPhones(const Person& person);
    static std::optional<std::string> getFirstCellPhoneNum(const Person& person);
    static bool hasPhones(const Person& person);
    static bool hasCellPhones(const Person& person);
    static bool isCellPhoneNum(const std::string& text) { return !text.empty(); }
    static std::vector<std::string> getEmails(const Person& person);
    static std::string getFirstEmail(const Person& person);
    static bool hasEmails(const Person& person);
    static std::string getFullName(const Person& person);
    static std::string getShortName(const Person& person);
    static std::shared_ptr<ui::Image> getImageByPerson(const Person& person);
    static bool hasImageByPerson(const Person& person);

    // {"name", "phone" (the hash), "mail"} per person with a mobile number, in the book's order.
    static std::vector<base::Json> getAllContacts();
    // The same with "rawphone" (the number), people sorted by name in the user's sort order.
    static std::vector<base::Json> getAllContactsWithPhone();
    // {"phoneMD5", "phone"} per person with a mobile number.
    static std::vector<base::Json> getAllContactsMD5();
    static std::vector<Person> SortAllContacts();
    // The latest change among people with a mobile number; 1970 when none.
    static base::Date getLastUpdateTime();
    static std::optional<Person> getPersonByPhone(const std::optional<std::string>& phone);
    static std::string getPersonNameByPhone(const std::optional<std::string>& phone);
    // The label of a person's phone value as the phone shows it, without the label markers.
    static std::string getPhoneLabel(const Person& person, size_t index);
    static base::Date copyModificationDate(const Person& person) { return person.modificationDate; }
    static std::string getFullNameById(int32_t personId);
    static std::vector<std::string> getPhonesById(int32_t personId);
    static std::vector<std::string> getEmailsById(int32_t personId);

    static bool addPhone(Person& person, const std::string& number);
    static bool addAddress(Person& person, const std::string& street);
    static bool addImage(Person& person, const ui::Image& image);
};

class reloadAddressBookOperation final : public base::Operation {
public:
    static std::shared_ptr<reloadAddressBookOperation> InitWithDE(DataEnvironment& environment);
    // Builds the hash-to-name map.
    std::map<std::string, std::string> exec();
    void callOnMainThreadReloadAB(const std::map<std::string, std::string>& names);

protected:
    void main() override;

private:
    explicit reloadAddressBookOperation(DataEnvironment& environment) : _de(&environment) {}
    DataEnvironment* _de;  // not owned: the process's environment
};

}  // namespace messenger
