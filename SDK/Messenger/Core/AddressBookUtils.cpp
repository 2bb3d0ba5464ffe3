#include "SDK/Messenger/Core/AddressBookUtils.h"

#include <algorithm>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "SDK/Messenger/Kit/DataEnvironment.h"
#include "SDK/Messenger/Kit/LocaleUtils.h"
#include "SDK/Messenger/Kit/Utils.h"
#include "base/AppSettings.h"
#include "base/DispatchQueue.h"
#include "base/JsonRead.h"
#include "base/RunLoop.h"
#include "base/Utf16.h"
#include "ui/Image.h"

namespace messenger {

namespace {

// Characters people write between a number's digits.
bool isNumberSeparator(char16_t unit) {
    return unit == u'(' || unit == u')' || unit == 0xFF08 || unit == 0xFF09 || unit == u' ' || unit == 0x3000 ||
           unit == u'-' || unit == 0xFF0D || unit == u',';
}

std::string phoneSalt() { return base::jsonString(base::AppSettings::value("messenger"), "phoneHashSalt"); }

std::vector<AddressBookUtils::Person> sortedByName(std::vector<AddressBookUtils::Person> people) {
    const bool lastFirst = base::AddressBook::sortOrdering() == base::AddressBookSortOrdering::ByLastName;
    auto sortName = [&](const AddressBookUtils::Person& p) {
        const std::string& first = lastFirst ? p.lastName : p.firstName;
        const std::string& second = lastFirst ? p.firstName : p.lastName;
        std::string name = first + " " + second;
        return first.empty() && second.empty() ? p.organization : name;
    };
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("zh", "CN"), status));
    std::stable_sort(people.begin(), people.end(), [&](const auto& a, const auto& b) {
        const auto left = icu::UnicodeString::fromUTF8(sortName(a)), right = icu::UnicodeString::fromUTF8(sortName(b));
        if (U_FAILURE(status) || !collator) return bool(left < right);
        UErrorCode compareStatus = U_ZERO_ERROR;
        return collator->compare(left, right, compareStatus) == UCOL_LESS;
    });
    return people;
}

}  // namespace

std::optional<std::string> AddressBookUtils::getRightNum(const std::optional<std::string>& phone) {
    if (!phone || phone->empty()) return std::nullopt;
    std::u16string kept;
    for (char16_t unit : base::utf8ToUtf16(*phone))
        if (!isNumberSeparator(unit)) kept += unit;
    if (kept.size() < 11) return std::nullopt;
    const std::string number = base::utf16ToUtf8(kept.substr(kept.size() - 11));
    // Only 11 ASCII digits are a mobile number, whatever the first three say.
    if (!isNumerics(number) || number.size() != 11) return std::nullopt;
    const char second = number[1], third = number[2];
    const bool accepted = (second == '3' || second == '8') || (second == '5' && third != '4') ||
                          (second == '4' && third >= '5' && third <= '7');
    if (number[0] != '1' || !accepted) return std::nullopt;
    return number;
}

std::string AddressBookUtils::getPhoneNumMD5(const std::string& number) {
    const std::string salted = number + phoneSalt();
    return Utils::generateHash(1, reinterpret_cast<const uint8_t*>(salted.data()), salted.size()).value_or("");
}

bool AddressBookUtils::isNumerics(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<std::string> AddressBookUtils::getPhones(const Person& person) {
    std::vector<std::string> phones;
    for (const auto& phone : person.phones) phones.push_back(phone.value);
    return phones;
}

std::optional<std::string> AddressBookUtils::getFirstCellPhoneNum(const Person& person) {
    for (const auto& phone : person.phones)
        if (auto number = getRightNum(phone.value)) return number;
    return std::nullopt;
}

bool AddressBookUtils::hasPhones(const Person& person) { return !person.phones.empty(); }
bool AddressBookUtils::hasCellPhones(const Person& person) { return getFirstCellPhoneNum(person).has_value(); }

std::vector<std::string> AddressBookUtils::getEmails(const Person& person) {
    std::vector<std::string> emails;
    for (const auto& email : person.emails) emails.push_back(email.value);
    return emails;
}

std::string AddressBookUtils::getFirstEmail(const Person& person) {
    return person.emails.empty() ? "" : person.emails.front().value;
}

bool AddressBookUtils::hasEmails(const Person& person) { return !person.emails.empty(); }

std::string AddressBookUtils::getFullName(const Person& person) { return base::AddressBook::compositeName(person); }

std::string AddressBookUtils::getShortName(const Person& person) {
    if (person.firstName.empty() && person.lastName.empty()) return person.organization;
    const std::string country = LocaleUtils::getCountryCode();
    if (country == "CN" || country == "TW" || country == "KR" || country == "JP")
        return person.lastName.empty() ? person.firstName : person.lastName + " " + person.firstName;
    return person.firstName.empty() ? person.lastName : person.firstName;
}

std::shared_ptr<ui::Image> AddressBookUtils::getImageByPerson(const Person& person) {
    return person.image.empty() ? nullptr : ui::Image::withData(person.image);
}

bool AddressBookUtils::hasImageByPerson(const Person& person) { return !person.image.empty(); }

std::vector<base::Json> AddressBookUtils::getAllContacts() {
    std::vector<base::Json> entries;
    for (const auto& person : base::AddressBook::allPeople())
        if (auto number = getFirstCellPhoneNum(person))
            entries.push_back({{"name", getFullName(person)}, {"phone", getPhoneNumMD5(*number)}, {"mail", getFirstEmail(person)}});
    return entries;
}

std::vector<base::Json> AddressBookUtils::getAllContactsWithPhone() {
    std::vector<base::Json> entries;
    for (const auto& person : SortAllContacts())
        if (auto number = getFirstCellPhoneNum(person))
            entries.push_back({{"name", getFullName(person)},
                               {"phone", getPhoneNumMD5(*number)},
                               {"mail", getFirstEmail(person)},
                               {"rawphone", *number}});
    return entries;
}

std::vector<base::Json> AddressBookUtils::getAllContactsMD5() {
    std::vector<base::Json> entries;
    for (const auto& person : base::AddressBook::allPeople())
        if (auto number = getFirstCellPhoneNum(person))
            entries.push_back({{"phoneMD5", getPhoneNumMD5(*number)}, {"phone", *number}});
    return entries;
}

std::vector<AddressBookUtils::Person> AddressBookUtils::SortAllContacts() {
    return sortedByName(base::AddressBook::allPeople());
}

base::Date AddressBookUtils::getLastUpdateTime() {
    base::Date latest(0);
    for (const auto& person : base::AddressBook::allPeople())
        if (hasCellPhones(person)) latest = std::max(latest, person.modificationDate);
    return latest;
}

std::optional<AddressBookUtils::Person> AddressBookUtils::getPersonByPhone(const std::optional<std::string>& phone) {
    if (!phone || phone->empty()) return std::nullopt;
    for (const auto& person : base::AddressBook::allPeople())
        for (const auto& value : person.phones)
            if (value.value == *phone) return person;
    return std::nullopt;
}

std::string AddressBookUtils::getPersonNameByPhone(const std::optional<std::string>& phone) {
    auto person = getPersonByPhone(phone);
    return person ? getFullName(*person) : "";
}

std::string AddressBookUtils::getPhoneLabel(const Person& person, size_t index) {
    if (index >= person.phones.size()) return "";
    std::string label = base::AddressBook::localizedLabel(person.phones[index].label);
    for (const std::string marker : {"_$!<", ">!$_"})
        for (size_t at; (at = label.find(marker)) != std::string::npos;) label.erase(at, marker.size());
    return label;
}

std::string AddressBookUtils::getFullNameById(int32_t personId) {
    auto person = base::AddressBook::person(personId);
    return person ? getFullName(*person) : "";
}

std::vector<std::string> AddressBookUtils::getPhonesById(int32_t personId) {
    auto person = base::AddressBook::person(personId);
    return person ? getPhones(*person) : std::vector<std::string>{};
}

std::vector<std::string> AddressBookUtils::getEmailsById(int32_t personId) {
    auto person = base::AddressBook::person(personId);
    return person ? getEmails(*person) : std::vector<std::string>{};
}

bool AddressBookUtils::addPhone(Person& person, const std::string& number) {
    person.phones = {{base::AddressBook::kLabelMain, number}};
    return person.recordId == 0 || base::AddressBook::updatePerson(person);
}

bool AddressBookUtils::addAddress(Person& person, const std::string& street) {
    person.addresses = {{base::AddressBook::kLabelHome, street, "", "", "", ""}};
    return person.recordId == 0 || base::AddressBook::updatePerson(person);
}

bool AddressBookUtils::addImage(Person& person, const ui::Image& image) {
    auto png = image.pngData();
    if (!png) return false;
    person.image = *png;
    return person.recordId == 0 || base::AddressBook::updatePerson(person);
}

// --- the map's operation ---------------------------------------------------------------------

std::shared_ptr<reloadAddressBookOperation> reloadAddressBookOperation::InitWithDE(DataEnvironment& environment) {
    return std::shared_ptr<reloadAddressBookOperation>(new reloadAddressBookOperation(environment));
}

std::map<std::string, std::string> reloadAddressBookOperation::exec() {
    std::map<std::string, std::string> names;
    for (const auto& entry : AddressBookUtils::getAllContacts())
        names[base::jsonString(entry, "phone")] = base::jsonString(entry, "name");
    return names;
}

void reloadAddressBookOperation::callOnMainThreadReloadAB(const std::map<std::string, std::string>& names) {
    _de->reloadAddressbookWithData(names);
}

void reloadAddressBookOperation::main() {
    auto names = exec();
    if (base::RunLoop::isMainThread()) {
        callOnMainThreadReloadAB(names);
        return;
    }
    base::DispatchQueue::main()->sync([this, &names] { callOnMainThreadReloadAB(names); });
}

}  // namespace messenger
