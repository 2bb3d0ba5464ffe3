// Regular expressions (ICU syntax, as the platform's) over UTF-8 text.
//
// Ranges are reported in UTF-16 units of the searched text, as the platform reports them;
// RegexMatch::text() takes the UTF-8 text of a range back out of that same text.
// A Regex is immutable once built: copies share the compiled pattern, and one Regex may be
// used from several threads at once. A pattern that does not compile gives an invalid
// Regex: it matches nothing, and replaceAll returns the text unchanged.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Utf16.h"

namespace base {

struct RegexMatch {
    // [0] is the whole match, [i] capture group i; nullopt for a group that took no part.
    std::vector<std::optional<Utf16Range>> ranges;
    // The same ranges in bytes of the searched text.
    std::vector<std::optional<Utf16Range>> utf8Ranges;

    Utf16Range range() const { return ranges.empty() || !ranges[0] ? Utf16Range{} : *ranges[0]; }
    // UTF-8 text of range `index` within `text` (the text that was searched); empty when
    // the group took no part or does not exist. Takes time for the match's length only.
    std::string text(std::string_view searched, std::size_t index = 0) const;
    // Range `index` in bytes of the searched text; empty when the group took no part.
    Utf16Range utf8Range(std::size_t index = 0) const {
        return index < utf8Ranges.size() && utf8Ranges[index] ? *utf8Ranges[index] : Utf16Range{};
    }
};

class Regex final {
public:
    enum Option : unsigned {
        None = 0,
        CaseInsensitive = 1u << 0,
        Multiline = 1u << 1,  // ^ and $ match at line ends
        DotAll = 1u << 2,     // . matches line ends too
    };

    explicit Regex(std::string_view pattern, unsigned options = None);

    bool isValid() const { return impl_ != nullptr; }
    std::size_t numberOfCaptureGroups() const;

    // True when the whole text matches.
    bool matches(std::string_view text) const;
    std::optional<RegexMatch> firstMatch(std::string_view text) const;
    std::vector<RegexMatch> allMatches(std::string_view text) const;
    // Replaces every match by `replacement`, where $0..$9 name groups and '\' escapes.
    // A replacement naming a group the pattern lacks leaves the text unchanged.
    std::string replaceAll(std::string_view text, std::string_view replacement) const;

private:
    struct Impl;
    std::shared_ptr<const Impl> impl_;
};

}  // namespace base
