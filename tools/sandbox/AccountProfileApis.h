// The shopper's own profile as the open platform's "virivo.user.get" answers it when the call
// names no nick: the user of the call's session (bound at the gateway login), with the nick,
// a user id made from it and an avatar among the image server's drawn pictures, the same for
// a nick across restarts.
#pragma once

#include <string>

#include "base/Json.h"

namespace sandbox {

// {"user_id", "nick", "avatar"} of the shopper; `origin` is the sandbox's own address.
base::Json accountProfile(const std::string& nick, const std::string& origin);

}  // namespace sandbox
