#include "sandbox/KeptTokens.h"

#include <algorithm>

#include "base/Digest.h"
#include "base/Json.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

constexpr size_t kDigestLength = 64;  // hex SHA-256

}  // namespace

void KeptTokens::load() {
    digests_.clear();
    const auto kept = readJsonFile(path_);
    const base::Json& tokens = kept && kept->is_object() ? kept->value("tokens", base::Json()) : base::Json();
    if (!tokens.is_object())
        return;
    for (const auto& [account, digests] : tokens.items()) {
        if (!digests.is_array())
            continue;
        auto& list = digests_[account];
        for (const auto& digest : digests)
            if (digest.is_string() && digest.get<std::string>().size() == kDigestLength)
                list.push_back(digest.get<std::string>());
        if (list.size() > perAccount_)
            list.erase(list.begin(), list.end() - static_cast<long>(perAccount_));
    }
}

void KeptTokens::remember(const std::string& account, const std::string& token) {
    auto& list = digests_[account];
    list.push_back(base::sha256Hex(token));
    if (list.size() > perAccount_)
        list.erase(list.begin());
    save();
}

bool KeptTokens::holds(const std::string& account, const std::string& token) const {
    if (token.empty())
        return false;
    auto found = digests_.find(account);
    if (found == digests_.end())
        return false;
    return std::find(found->second.begin(), found->second.end(), base::sha256Hex(token)) != found->second.end();
}

void KeptTokens::forgetAll() {
    digests_.clear();
    save();
}

void KeptTokens::save() const {
    base::Json tokens = base::Json::object();
    for (const auto& [account, digests] : digests_)
        if (!digests.empty())
            tokens[account] = digests;
    writeJsonFile(path_, base::Json{{"tokens", tokens}});
}

}  // namespace sandbox
