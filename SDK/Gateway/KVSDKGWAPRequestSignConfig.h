// The list of gateway APIs that are always signed with the logged-in user's ecode, whatever
// the request asks. Names are compared without regard to letter case.
//
// Contract: any thread; the list is read under a read lock and changed under a write lock.
// Names added later are lower-cased by a rebuild on a background queue, so a name with
// capital letters matches only once that rebuild has run.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class KVSDKGWAPRequestSignConfig final {
public:
    KVSDKGWAPRequestSignConfig() = delete;

    static void addEcodeSignAPI(const std::vector<std::string>& apis);
    static bool needLoginSignForMethod(const std::string& api);
    // Number of names held (the built-in list holds 145).
    static size_t count();
};
