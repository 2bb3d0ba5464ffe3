#include "sandbox/AccountProfileApis.h"

#include <cstdint>

#include "base/Digest.h"
#include "sandbox/Pictures.h"

namespace sandbox {

base::Json accountProfile(const std::string& nick, const std::string& origin) {
    // The digest picks a stable id and picture for the nick.
    const base::Data digest = base::sha256(nick);
    uint64_t seed = 0;
    for (size_t at = 0; at < 8 && at < digest.size(); ++at) seed = (seed << 8) | digest[at];
    const int64_t userId = static_cast<int64_t>(seed % 900000000ULL) + 100000000;
    return {{"user_id", userId},
            {"nick", nick},
            {"avatar", origin + "/img/logo-" + std::to_string(1 + seed % kLogoPictureCount) + ".png"}};
}

}  // namespace sandbox
