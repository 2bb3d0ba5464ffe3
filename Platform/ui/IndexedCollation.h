// The platform's localised indexed collation: the section titles of an alphabetical index and
// which section a name belongs to, with the collation order of names inside a section. Also
// the prefix match that search fields use (letter case and diacritics ignored).
//
// Contract: pure functions over ICU, any thread. The sections are "A" to "Z" and "#": a name
// is filed under the Latin letter its first character spells in the Chinese index (pinyin for
// Han characters, the base letter for accented Latin letters), "#" for anything else (digits,
// symbols, other scripts, an empty name). The index titles are the same 27 texts (an index
// may put kTableViewIndexSearch, ui/TableViewIndex.h, before them).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/TableViewIndex.h"

namespace ui {

class IndexedCollation final {
public:
    static const IndexedCollation& currentCollation();

    const std::vector<std::string>& sectionTitles() const { return titles_; }
    const std::vector<std::string>& sectionIndexTitles() const { return titles_; }
    int sectionForSectionIndexTitleAtIndex(int index) const { return index; }
    int sectionForName(std::string_view name) const;
    // True when a sorts before b in the collation.
    bool less(std::string_view a, std::string_view b) const;

    // True when `text` begins with `prefix`, compared without letter case or diacritics; a
    // text shorter than the prefix never matches.
    static bool hasPrefixIgnoringCaseAndDiacritics(std::string_view text, std::string_view prefix);

private:
    IndexedCollation();
    std::vector<std::string> titles_;
};

}  // namespace ui
