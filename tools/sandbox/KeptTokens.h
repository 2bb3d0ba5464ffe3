// Login tokens that outlive the server that issued them, as a login service's do: the latest
// few of each account, kept in a JSON file ({"tokens": {account: [digest, ...]}}, oldest first)
// by their SHA-256 digest only, never the token itself, so that a client that kept its token
// logs in again after the servers started afresh over their data.
//
// Not locked: the owning road's lock guards it. Every change is written at once; a token that
// cannot be written still serves until the servers stop. A damaged file forgets the tokens.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

class KeptTokens {
public:
    KeptTokens(std::string path, size_t perAccount) : path_(std::move(path)), perAccount_(perAccount) {}

    // Reads the tokens kept before the servers last stopped, replacing those held.
    void load();
    // Keeps `token` for `account`; the account's oldest goes once it has more than perAccount.
    void remember(const std::string& account, const std::string& token);
    // Whether `token` is one of the account's kept tokens.
    bool holds(const std::string& account, const std::string& token) const;
    // Every token stops being valid.
    void forgetAll();

private:
    void save() const;

    std::string path_;
    size_t perAccount_;
    std::map<std::string, std::vector<std::string>> digests_;  // account -> digests, oldest first
};

}  // namespace sandbox
