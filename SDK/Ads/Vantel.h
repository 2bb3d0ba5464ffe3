// The ad attribution SDK's entry point. Pages opened from an ad or affiliate link report it
// with commitEvent(); the affiliate-link scheme, the action engine and the scan screen record
// a link's arrival with invokeEvent(); login() tells the affiliate tracker about a new gateway
// session; clean() forgets the short-lived state (the app calls it on resign-active).
//
// An event call parses the ad URL's "e", "type", "cnk" and "unid" and keeps them. A commit
// with a valid URL (a non-empty "e") hands the report to the report class of its type (1
// click, 3 impression: answers the click id; 2 affiliate track) and leaves the state to be
// reset at the next call. An invoke reports nothing to the ad service: it keeps an affiliate
// URL for a day (so that a later mall page with no URL of its own is still attributed to
// it), records analytics event 9000 when the link has a "cnk", and leaves the parsed link for
// the next commit.
//
// Contract: main thread; the reports send asynchronously and never reach the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Vantel final {
public:
    using Text = std::optional<std::string>;

    static constexpr char kLoginUpdateApi[] = "zoze.wdcvantel.updateCpsTrack";
    // How long an affiliate URL kept by an invoke stays usable, in seconds.
    static constexpr int32_t kCacheLifetime = 86399;

    static std::shared_ptr<Vantel> shared();

    // Class operations, forwarding to the shared object. The event operations take the ad
    // URL, seller id, session id, item id and the mall flag.
    static std::string commitEvent(const Text& url, const Text& sellerId, const Text& sid,
                                   const Text& itemId, bool ismall);
    static std::string invokeEvent(const Text& url, const Text& sellerId, const Text& sid,
                                   const Text& itemId, bool ismall);
    // An empty or missing session id does nothing.
    static void login(const Text& sid);
    static void clean();

    std::string commitEvent(const Text& url, const Text& sellerId, const Text& sid,
                            const Text& itemId, bool ismall, bool isInvoke);
    void parseEurl(const std::string& url);

    // The state, for reading.
    std::string eurl;
    std::string e;
    Text cnk;
    int type = 0;
    Text unid;
    bool invaild = false;  // YES: the last parsed URL carried an "e"
    bool ismall = false;
    std::string cacheUrl;
    int32_t cacheTime = 0;
    bool isClearData = true;

private:
    Vantel();
    void reset();
    void InvokeToUserTrack();
};
