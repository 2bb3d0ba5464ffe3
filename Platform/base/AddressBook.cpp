#include "base/AddressBook.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>
#include <utility>

#include "base/Utf16.h"

namespace base {

namespace {

// 1 January 2013, 00:00 UTC: the samples' modification date.
constexpr Date kSampleDate{1356998400};

struct AddressBookState {
    std::mutex lock;
    AddressBookAuthorization authorization = AddressBookAuthorization::Authorized;
    AddressBookSortOrdering ordering = AddressBookSortOrdering::ByFirstName;
    std::vector<AddressBookPerson> people;
    int32_t nextId = 1;
    bool filled = false;
};

AddressBookState& addressBookState() {
    static AddressBookState state;
    return state;
}

void fillSamplesLocked(AddressBookState& state) {
    state.people.clear();
    for (auto person : AddressBook::samplePeople()) {
        person.recordId = state.nextId++;
        person.modificationDate = kSampleDate;
        state.people.push_back(std::move(person));
    }
    state.filled = true;
}

AddressBookState& readyLocked(AddressBookState& state) {
    if (!state.filled)
        fillSamplesLocked(state);
    return state;
}

bool allowedLocked(const AddressBookState& state) {
    return state.authorization == AddressBookAuthorization::Authorized;
}

// Chinese, Japanese and Korean letters: the phone writes such names family name first.
bool hasCjk(const std::string& text) {
    for (char16_t unit : utf8ToUtf16(text))
        if ((unit >= 0x3040 && unit <= 0x30FF) || (unit >= 0x3400 && unit <= 0x9FFF) ||
            (unit >= 0xAC00 && unit <= 0xD7AF) || (unit >= 0xF900 && unit <= 0xFAFF))
            return true;
    return false;
}

}  // namespace

AddressBookAuthorization AddressBook::authorization() {
    auto& state = addressBookState();
    std::lock_guard guard(state.lock);
    return state.authorization;
}

void AddressBook::setAuthorization(AddressBookAuthorization value) {
    auto& state = addressBookState();
    std::lock_guard guard(state.lock);
    state.authorization = value;
}

std::vector<AddressBookPerson> AddressBook::allPeople() {
    auto& state = addressBookState();
    std::lock_guard guard(state.lock);
    if (!allowedLocked(state))
        return {};
    return readyLocked(state).people;
}

std::optional<AddressBookPerson> AddressBook::person(int32_t recordId) {
    auto& state = addressBookState();
    std::lock_guard guard(state.lock);
    if (!allowedLocked(state))
        return std::nullopt;
    for (const auto& person : readyLocked(state).people)
        if (person.recordId == recordId)
            return person;
    return std::nullopt;
}

int32_t AddressBook::addPerson(AddressBookPerson person) {
    auto& state = addressBookState();
    std::lock_guard guard(state.lock);
    if (!allowedLocked(state))
        return 0;
    readyLocked(state);
    person.recordId = state.nextId++;
    person.modificationDate = Date::now();
    state.people.push_back(std::move(person));
    return state.people.back().recordId;
}

bool AddressBook::updatePerson(AddressBookPerson person) {
    auto& state = addressBookState();
    std::lock_guard guard(state.lock);
    if (!allowedLocked(state))
        return false;
    for (auto& stored : readyLocked(state).people)
        if (stored.recordId == person.recordId && person.recordId != 0) {
            person.modificationDate = Date::now();
            stored = std::move(person);
            return true;
        }
    return false;
}

bool AddressBook::removePerson(int32_t recordId) {
    auto& state = addressBookState();
    std::lock_guard guard(state.lock);
    if (!allowedLocked(state))
        return false;
    auto& people = readyLocked(state).people;
    const auto before = people.size();
    people.erase(std::remove_if(people.begin(), people.end(),
                                [&](const AddressBookPerson& p) { return p.recordId == recordId; }),
                 people.end());
    return people.size() != before;
}

void AddressBook::restoreSamples() {
    auto& state = addressBookState();
    std::lock_guard guard(state.lock);
    fillSamplesLocked(state);
}

std::vector<AddressBookPerson> AddressBook::samplePeople() {
    auto person = [](std::string first, std::string last, std::string organization,
                     std::vector<AddressBookValue> phones, std::vector<AddressBookValue> emails) {
        AddressBookPerson p;
        p.firstName = std::move(first);
        p.lastName = std::move(last);
        p.organization = std::move(organization);
        p.phones = std::move(phones);
        p.emails = std::move(emails);
        return p;
    };
    return {
        person("伟", "张", "", {{kLabelHome, "0571-88157858"}, {kLabelMobile, "+86 138-0571-1234"}}, {}),
        person("Na", "Li", "", {{kLabelMobile, "139 1234 5678"}}, {{kLabelHome, "li.na@example.com"}}),
        person("芳", "王", "", {{kLabelMobile, "(150) 2222-3333"}}, {}),
        person("Bob", "Smith", "", {{kLabelWork, "186-0000-1111"}}, {{kLabelWork, "bob@example.com"}}),
        person("", "", "顺风快递", {{kLabelMain, "95338"}}, {}),
    };
}

std::string AddressBook::compositeName(const AddressBookPerson& person) {
    if (person.firstName.empty() && person.lastName.empty())
        return person.organization;
    if (person.firstName.empty())
        return person.lastName;
    if (person.lastName.empty())
        return person.firstName;
    if (hasCjk(person.firstName) || hasCjk(person.lastName))
        return person.lastName + person.firstName;
    return person.firstName + " " + person.lastName;
}

AddressBookSortOrdering AddressBook::sortOrdering() {
    auto& state = addressBookState();
    std::lock_guard guard(state.lock);
    return state.ordering;
}

void AddressBook::setSortOrdering(AddressBookSortOrdering ordering) {
    auto& state = addressBookState();
    std::lock_guard guard(state.lock);
    state.ordering = ordering;
}

std::string AddressBook::localizedLabel(const std::string& label) {
    constexpr std::string_view open = "_$!<", close = ">!$_";
    if (label.size() < open.size() + close.size() || label.compare(0, open.size(), open) != 0 ||
        label.compare(label.size() - close.size(), close.size(), close) != 0)
        return label;
    std::string word = label.substr(open.size(), label.size() - open.size() - close.size());
    // The phone speaks Chinese: its own labels read as its contacts show them.
    static const std::pair<std::string_view, std::string_view> kChinese[] = {
        {"Mobile", "手机"},         {"iPhone", "iPhone"},       {"Home", "住宅"},   {"Work", "工作"},
        {"Main", "主要"},           {"HomeFAX", "住宅传真"},    {"WorkFAX", "工作传真"},
        {"OtherFAX", "其他传真"},   {"Pager", "传呼机"},        {"Other", "其他"},
    };
    for (const auto& [platform, chinese] : kChinese)
        if (word == platform) return std::string(chinese);
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return word;
}

void AddressBook::resetForTesting() {
    auto& state = addressBookState();
    std::lock_guard guard(state.lock);
    state.authorization = AddressBookAuthorization::Authorized;
    state.ordering = AddressBookSortOrdering::ByFirstName;
    state.nextId = 1;
    fillSamplesLocked(state);
}

}  // namespace base
