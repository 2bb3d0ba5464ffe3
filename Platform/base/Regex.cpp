#include "base/Regex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace base {

struct Regex::Impl {
    std::unique_ptr<icu::RegexPattern> pattern;
};

namespace {

icu::UnicodeString unicodeFrom(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
}

// The match's ranges, in UTF-16 units and in bytes of `searched`: through `index` of it when
// given (many matches), else by a walk of the text (one match).
RegexMatch matchFrom(const icu::RegexMatcher& matcher, std::string_view searched, const Utf16Index* index) {
    RegexMatch match;
    const int32_t groups = matcher.groupCount();
    match.ranges.reserve(std::size_t(groups) + 1);
    match.utf8Ranges.reserve(std::size_t(groups) + 1);
    for (int32_t group = 0; group <= groups; ++group) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t start = matcher.start(group, status);
        int32_t end = matcher.end(group, status);
        if (U_FAILURE(status) || start < 0) {
            match.ranges.emplace_back(std::nullopt);
            match.utf8Ranges.emplace_back(std::nullopt);
            continue;
        }
        match.ranges.emplace_back(Utf16Range{std::size_t(start), std::size_t(end - start)});
        match.utf8Ranges.emplace_back(index ? index->toUtf8(*match.ranges.back())
                                            : utf16RangeToUtf8(searched, *match.ranges.back()));
    }
    return match;
}

}  // namespace

std::string RegexMatch::text(std::string_view searched, std::size_t index) const {
    if (index >= ranges.size() || !ranges[index])
        return {};
    Utf16Range bytes = index < utf8Ranges.size() && utf8Ranges[index]
                           ? *utf8Ranges[index]
                           : utf16RangeToUtf8(searched, *ranges[index]);
    if (bytes.end() > searched.size())
        return {};
    return std::string(searched.substr(bytes.location, bytes.length));
}

Regex::Regex(std::string_view pattern, unsigned options) {
    uint32_t flags = 0;
    if (options & CaseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & Multiline)
        flags |= UREGEX_MULTILINE;
    if (options & DotAll)
        flags |= UREGEX_DOTALL;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(unicodeFrom(pattern), flags, parseError, status));
    if (U_FAILURE(status) || !compiled)
        return;
    auto impl = std::make_shared<Impl>();
    impl->pattern = std::move(compiled);
    impl_ = std::move(impl);
}

std::size_t Regex::numberOfCaptureGroups() const {
    if (!impl_)
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(status));
    return U_FAILURE(status) ? 0 : std::size_t(matcher->groupCount());
}

bool Regex::matches(std::string_view text) const {
    if (!impl_)
        return false;
    icu::UnicodeString subject = unicodeFrom(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(subject, status));
    if (U_FAILURE(status))
        return false;
    bool matched = matcher->matches(status);
    return U_SUCCESS(status) && matched;
}

std::optional<RegexMatch> Regex::firstMatch(std::string_view text) const {
    if (!impl_)
        return std::nullopt;
    icu::UnicodeString subject = unicodeFrom(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(subject, status));
    if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status))
        return std::nullopt;
    return matchFrom(*matcher, text, nullptr);
}

std::vector<RegexMatch> Regex::allMatches(std::string_view text) const {
    std::vector<RegexMatch> result;
    if (!impl_)
        return result;
    icu::UnicodeString subject = unicodeFrom(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(subject, status));
    if (U_FAILURE(status))
        return result;
    // find() steps past empty matches itself, so this ends. The index is made once, so the
    // byte ranges of all matches take one walk of the text.
    std::optional<Utf16Index> index;
    while (matcher->find(status) && U_SUCCESS(status)) {
        if (!index)
            index.emplace(text);
        result.push_back(matchFrom(*matcher, text, &*index));
    }
    return result;
}

std::string Regex::replaceAll(std::string_view text, std::string_view replacement) const {
    if (!impl_)
        return std::string(text);
    icu::UnicodeString subject = unicodeFrom(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(impl_->pattern->matcher(subject, status));
    if (U_FAILURE(status))
        return std::string(text);
    icu::UnicodeString replaced = matcher->replaceAll(unicodeFrom(replacement), status);
    if (U_FAILURE(status))
        return std::string(text);
    std::string result;
    replaced.toUTF8String(result);
    return result;
}

}  // namespace base
