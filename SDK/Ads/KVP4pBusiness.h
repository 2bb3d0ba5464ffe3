// The click report (ad type 1): a new click id, analytics event 9001, then the report
// "zoze.wdcvantel.sendCpcClickLog" built and sent from a background queue; when the reply
// carries a result, event 9002 with it.
//
// Contract: click() may be called on any thread and returns at once.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

class KVP4pBusiness final {
public:
    static std::shared_ptr<KVP4pBusiness> shared();

    // Answers the new click id before the report is sent.
    std::string click(const std::optional<std::string>& url, const std::optional<std::string>& cnk,
                      const std::optional<std::string>& e);
    std::string clickId() const;

private:
    KVP4pBusiness() = default;
    mutable std::mutex lock_;
    std::string clickId_;
};

// Records event 9002 (click) or 9004 (impression) when the reply's "data" carries a
// non-empty "result".
class VADODServer;
void vantelRecordReplyEvent(int eventId, const std::string& clickId, VADODServer& request);
