// Stand-in for the phone's address book: the people the person keeps on the phone, with
// their names, phone numbers and e-mail addresses (each a labelled list), postal addresses,
// a picture and the time of their last change.
//
// The phone starts with a few sample people (samplePeople()); the device page and tests add,
// change and remove people, or put the samples back. Labels use the platform's markers for
// its own labels ("_$!<Mobile>!$_"); a label the person typed has none.
//
// Contract:
// - Process-wide; any thread may call. Each call works on a copy: a list read before a
//   change keeps what it had.
// - Without the person's permission (authorization() other than Authorized) every read
//   gives no people and every write fails.
// - Record ids start at 1, grow with each added person and are never reused.
// - resetForTesting(): the samples, permission given, sorted by first name, the clock's
//   1 January 2013 as every sample's modification date.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Data.h"
#include "base/Date.h"

namespace base {

struct AddressBookValue {
    std::string label;  // "_$!<Mobile>!$_", "_$!<Main>!$_", "_$!<Home>!$_", or the person's own
    std::string value;
};

struct AddressBookPostalAddress {
    std::string label;
    std::string street, city, state, zip, country;
};

struct AddressBookPerson {
    int32_t recordId = 0;  // 0 until added
    std::string firstName, lastName, organization;
    std::string middleName;
    std::vector<AddressBookValue> phones;
    std::vector<AddressBookValue> emails;
    std::vector<AddressBookPostalAddress> addresses;
    Data image;  // none when empty
    Date modificationDate;
};

enum class AddressBookAuthorization { NotDetermined, Restricted, Denied, Authorized };
enum class AddressBookSortOrdering { ByFirstName, ByLastName };

class AddressBook final {
public:
    AddressBook() = delete;

    static constexpr char kLabelMobile[] = "_$!<Mobile>!$_";
    static constexpr char kLabelMain[] = "_$!<Main>!$_";
    static constexpr char kLabelHome[] = "_$!<Home>!$_";
    static constexpr char kLabelWork[] = "_$!<Work>!$_";

    static AddressBookAuthorization authorization();
    static void setAuthorization(AddressBookAuthorization value);

    // Everyone, in the order they were added (none without permission).
    static std::vector<AddressBookPerson> allPeople();
    static std::optional<AddressBookPerson> person(int32_t recordId);
    // Adds a person (its id is given here, its modification date is now); 0 when refused.
    static int32_t addPerson(AddressBookPerson person);
    // Replaces the stored person of the same id; its modification date becomes now.
    static bool updatePerson(AddressBookPerson person);
    static bool removePerson(int32_t recordId);
    // The sample people again, in place of everyone.
    static void restoreSamples();
    static std::vector<AddressBookPerson> samplePeople();

    // The name the phone shows: "first last", or "lastfirst" when either holds a Chinese,
    // Japanese or Korean character; the organisation when both are empty; "" when all are.
    static std::string compositeName(const AddressBookPerson& person);
    // The person's sort order setting (how lists of people are sorted by name).
    static AddressBookSortOrdering sortOrdering();
    static void setSortOrdering(AddressBookSortOrdering ordering);
    // A label as the phone shows it: the platform's own labels in the phone's Chinese
    // ("_$!<Mobile>!$_" shows as "手机", "_$!<Home>!$_" as "住宅"; one it has no word for by
    // its word in lower case), any other label as it is.
    static std::string localizedLabel(const std::string& label);

    static void resetForTesting();
};

}  // namespace base
