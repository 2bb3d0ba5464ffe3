// A filter that a gateway request runs after its reply (its "behind" filters). Kind 0 runs
// after every reply, 1 only after a success, 2 only after a failure; a filter that does not
// answer filterKind() is never run. A background filter runs on the background-priority
// worker queue, reading the request's state when it runs.
#pragma once

#include <memory>
#include <optional>

#include "base/Json.h"

class VADODServer;

class VADODBehindFilter {
public:
    enum Kind { Always = 0, AfterSuccess = 1, AfterFailure = 2 };

    virtual ~VADODBehindFilter() = default;
    virtual std::optional<int> filterKind() const { return std::nullopt; }
    virtual bool isBackGround() const { return false; }
    // The request, its reply headers, the HTTP status, the parsed reply (the whole reply
    // object, or its text as a JSON string) and extra parameters (null).
    virtual void zozeServer(const std::shared_ptr<VADODServer>& server, const base::Json& headers,
                            int responseCode, const base::Json& response,
                            const base::Json& additionalParameters) = 0;
};
