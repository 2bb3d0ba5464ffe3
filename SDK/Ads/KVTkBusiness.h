// The affiliate track report (ad type 2, "zoze.wdcvantel.sendCpsClickLog", the session id as
// the protocol's session id without ecode signing) and the login update (type 4,
// "zoze.wdcvantel.updateCpsTrack", ecode-signed). Both are built and sent from a background
// queue; their answers are not read.
#pragma once

#include <memory>
#include <optional>
#include <string>

class KVTkBusiness final {
public:
    using Text = std::optional<std::string>;
    static std::shared_ptr<KVTkBusiness> shared();

    // The ad URL is not sent; shop id and ext text are passed on as given.
    void sendTkTrackLog(const Text& url, const Text& e, const Text& sellerId, const Text& itemId,
                        const Text& shopId, const Text& sid, const Text& extJson, const Text& uid,
                        const Text& cnk);
    // An absent session id sends nothing.
    void updateLogin(const Text& sid);

private:
    KVTkBusiness() = default;
};
