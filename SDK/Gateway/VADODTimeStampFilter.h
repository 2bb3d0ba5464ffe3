// The gateway request's clock-correction filter: after a failed reply that rejects the
// request's time ("FAIL_SYS_EXPIRED_REQUEST"), it takes the server's clock ("data"."systime",
// seconds since 1970) from the reply and sets the configuration's clock offset, so the next
// request carries an accepted time. The offset is not saved to the user-defaults store here.
#pragma once

#include "SDK/Gateway/VADODBehindFilter.h"

class VADODTimeStampFilter final : public VADODBehindFilter {
public:
    std::optional<int> filterKind() const override { return AfterFailure; }
    bool isBackGround() const override { return true; }
    void zozeServer(const std::shared_ptr<VADODServer>& server, const base::Json& headers,
                    int responseCode, const base::Json& response,
                    const base::Json& additionalParameters) override;
};
