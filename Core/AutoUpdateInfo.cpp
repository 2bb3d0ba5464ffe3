#include "Core/AutoUpdateInfo.h"

#include <vector>

#include "base/Bundle.h"

DAREV_REGISTER(AutoUpdateInfo, DAREV_PROPERTY(version), DAREV_PROPERTY(desc), DAREV_PROPERTY(shouldRemind),
               DAREV_PROPERTY(mustUpdate), DAREV_PROPERTY(updateUrl));

namespace {

// The integer value of each component: its leading digits (after an optional sign), 0 when
// it has none.
std::vector<long long> versionComponents(const std::string& version) {
    std::vector<long long> values;
    std::string part;
    auto flush = [&] {
        size_t at = 0;
        bool negative = false;
        if (at < part.size() && (part[at] == '-' || part[at] == '+')) negative = part[at++] == '-';
        long long value = 0;
        for (; at < part.size() && part[at] >= '0' && part[at] <= '9'; ++at)
            if (value < 100000000000000LL) value = value * 10 + (part[at] - '0');
        values.push_back(negative ? -value : value);
        part.clear();
    };
    for (char c : version) {
        if (c == '.' || c == ',' || c == ';')
            flush();
        else if (!(part.empty() && (c == ' ' || c == '\t')))
            part.push_back(c);
    }
    flush();
    return values;
}

}  // namespace

bool AutoUpdateInfo::initWithDictionary(const base::Json& dictionary) {
    if (!dictionary.is_object())
        return false;
    KVModel::initWithDictionary(dictionary);
    if (compareVersionWith(base::Bundle::shortVersion()) < 1) {
        mustUpdate = false;
        shouldRemind = false;
    }
    return true;
}

int8_t AutoUpdateInfo::compareVersionWith(const std::string& other) const {
    if (other.empty())
        return 0;
    const auto mine = versionComponents(version), theirs = versionComponents(other);
    for (size_t i = 0; i < mine.size() && i < theirs.size(); ++i) {
        if (mine[i] > theirs[i]) return 1;
        if (mine[i] < theirs[i]) return -1;
    }
    return 0;
}
