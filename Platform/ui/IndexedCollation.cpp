#include "ui/IndexedCollation.h"

#include <memory>
#include <mutex>

#include <unicode/alphaindex.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace ui {

namespace {

icu::UnicodeString unicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// The collator and the index of the Chinese locale, made once. ICU's objects are not safe to
// use from two threads at once, so every use holds the lock.
struct Icu {
    std::mutex lock;
    std::unique_ptr<icu::Collator> collator;
    std::unique_ptr<icu::AlphabeticIndex> index;
    Icu() {
        UErrorCode status = U_ZERO_ERROR;
        collator.reset(icu::Collator::createInstance(icu::Locale("zh", "CN"), status));
        if (U_FAILURE(status)) collator.reset();
        status = U_ZERO_ERROR;
        index = std::make_unique<icu::AlphabeticIndex>(icu::Locale("zh", "CN"), status);
        if (U_FAILURE(status)) index.reset();
    }
};

Icu& icuState() {
    static Icu state;
    return state;
}

// Letters folded: decomposed, combining marks dropped, case folded.
icu::UnicodeString folded(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString source = unicode(text);
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(source, status) : source;
    if (U_FAILURE(status)) decomposed = source;
    icu::UnicodeString out;
    for (int32_t at = 0; at < decomposed.length();) {
        const UChar32 c = decomposed.char32At(at);
        if (u_charType(c) != U_NON_SPACING_MARK) out.append(c);
        at += U16_LENGTH(c);
    }
    return out.foldCase();
}

}  // namespace

const IndexedCollation& IndexedCollation::currentCollation() {
    static const IndexedCollation collation;
    return collation;
}

IndexedCollation::IndexedCollation() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) titles_.emplace_back(1, letter);
    titles_.emplace_back("#");
}

int IndexedCollation::sectionForName(std::string_view name) const {
    const int other = static_cast<int>(titles_.size()) - 1;
    if (name.empty()) return other;
    // An accented Latin letter files under its base letter.
    const icu::UnicodeString plain = folded(name);
    if (plain.length() > 0) {
        const UChar first = plain.charAt(0);
        if (first >= u'a' && first <= u'z') return first - u'a';
    }
    Icu& icu = icuState();
    std::lock_guard<std::mutex> guard(icu.lock);
    if (!icu.index) return other;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t bucket = icu.index->getBucketIndex(unicode(name), status);
    if (U_FAILURE(status)) return other;
    // Find the bucket's label.
    status = U_ZERO_ERROR;
    icu.index->resetBucketIterator(status);
    int32_t at = 0;
    while (U_SUCCESS(status) && icu.index->nextBucket(status)) {
        if (at++ != bucket) continue;
        std::string label;
        icu.index->getBucketLabel().toUTF8String(label);
        if (label.size() == 1 && label[0] >= 'A' && label[0] <= 'Z') return label[0] - 'A';
        return other;
    }
    return other;
}

bool IndexedCollation::less(std::string_view a, std::string_view b) const {
    Icu& icu = icuState();
    std::lock_guard<std::mutex> guard(icu.lock);
    if (!icu.collator) return a < b;
    UErrorCode status = U_ZERO_ERROR;
    return icu.collator->compare(unicode(a), unicode(b), status) == UCOL_LESS;
}

bool IndexedCollation::hasPrefixIgnoringCaseAndDiacritics(std::string_view text, std::string_view prefix) {
    const icu::UnicodeString whole = folded(text);
    const icu::UnicodeString start = folded(prefix);
    if (whole.length() < start.length()) return false;
    return whole.startsWith(start);
}

}  // namespace ui
