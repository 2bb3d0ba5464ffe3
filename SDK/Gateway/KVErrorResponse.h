// The app's name for the gateway client's error object. Requests hand out the error object
// the library made (responseError()), so callers use only what both offer: errorString(),
// code() and the inherited fields; this class adds the writable second name of errorCode.
//
// Contract: a plain value object, like its base.
#pragma once

#include <optional>
#include <string>

#include "SDK/Gateway/VADODErrorResponse.h"

class KVErrorResponse : public VADODErrorResponse {
public:
    using VADODErrorResponse::VADODErrorResponse;

    // Writes errorCode.
    void setCode(const std::optional<std::string>& code) { errorCode = code; }
};
