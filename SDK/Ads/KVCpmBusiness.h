// The impression report (ad type 3): a new click id, analytics event 9003, and the report
// "zoze.wdcvantel.sendCpmClickLog" built and sent on the calling thread; when the reply
// carries a result, event 9004 with it.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

class KVCpmBusiness final {
public:
    static std::shared_ptr<KVCpmBusiness> shared();

    // The new click id; nullopt (and no report) without an ad URL.
    std::optional<std::string> click(const std::optional<std::string>& url,
                                     const std::optional<std::string>& cnk,
                                     const std::optional<std::string>& e);
    std::string clickId() const;

private:
    KVCpmBusiness() = default;
    mutable std::mutex lock_;
    std::string clickId_;
};
