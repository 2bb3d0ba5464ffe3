// Contact persons of the messenger store, as the kit's HTTP requests need them.
//
// - getDoderedPersonById / addDoderedPerson: the stored contact of an id (with its site
//   prefix), or a new one (inserted in the calling thread's context; saved unless `inTransaction`).
// - getPZPersonDisplayName: `comments`, else `kvnick`, else the id without its 8-character site
//   prefix (when longer than 8), else "".
// - updateIndexFields: the search field, index letter and sort key of a person from its display
//   name: `full_name` gains the name's pinyin lines once; `sectionName` is the index letter, "^"
//   unless it is A to Z; `sortKey` is a prefix, the section name and the display name, the
//   prefix being U+8C48 for a name starting in U+8C48..U+9DB4, U+4E00 for one starting in
//   U+4E00..U+9FA5, else the section name.
//
// The messenger core's profile-list handling (`Messenger::updateLocalPZPersonsInfos...`) is
// written here with the contact helpers it uses.
#pragma once

#include <memory>
#include <string>

#include "base/Json.h"
#include "store/ManagedObject.h"

namespace messenger {

class BuddyBizHelper final {
public:
    static std::shared_ptr<store::ManagedObject> getDoderedPersonById(const std::string& userId);
    static std::shared_ptr<store::ManagedObject> addDoderedPerson(const std::string& userId, int type,
                                                                  const std::string& name, bool inTransaction);
    static std::string getPZPersonDisplayName(const std::shared_ptr<store::ManagedObject>& person);
    static void updateIndexFields(store::ManagedObject& person, const std::string& displayName,
                                  bool withSortKey = true);
};


// The first UTF-16 unit of a text (0 for an empty one).
char16_t firstUtf16Unit(const std::string& text);

}  // namespace messenger
