// A plain holder of a login's session texts, kept for callers of the login library that pass
// a session around as one value; the login engine itself writes the account store instead.
//
// Contract: a value type; no thread of its own.
#pragma once

#include <string>

struct VADODLoginConfiguration {
    std::string loginToken;
    std::string userId;
    std::string ecode;
    std::string sid;
    std::string nick;
    std::string pubkey;
    std::string appToken;
    std::string logintime;
    std::string zapiSession;
};
