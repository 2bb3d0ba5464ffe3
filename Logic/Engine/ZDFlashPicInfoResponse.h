// The replies of the start-up engines: the current splash picture and the update check.
//
// Contract: plain values made on the main thread by their engines (or by buildResponse()
// from the stored splash document) and owned by the caller. Ids are 64-bit inside; the wire
// form is the server's number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Logic/Engine/ZDResponse.h"

// The splash picture shown full-screen at the next launch.
class ZDFlashPicInfoResponse : public ZDResponse {
public:
    // The reply built from a reply text ({"ret": ..., "data": {...}}); null for an empty text.
    // A text that does not parse, or has no "data", gives a reply with every field empty.
    static std::shared_ptr<ZDFlashPicInfoResponse> buildResponse(const std::string& text);

    int64_t flashId = 0;  // reported back when the splash is shown
    std::string imageUrl;
    std::string action;  // run when the splash is tapped
    int32_t active = 0;
    uint64_t gmtValidBegin = 0;  // milliseconds since 1970 (UTC)
    uint64_t gmtValidEnd = 0;
    std::string bgColor;
    int32_t duration = 0;  // how long the splash stays up
};

// Whether a newer version of the app exists and whether updating is compulsory.
class ZDAutoupdateResponse : public ZDResponse {
public:
    const std::string& theNewVerUrl() const { return newVerUrl; }

    int32_t appCode = 0;
    std::string appDeclare;  // release notes, the body of the update prompt
    int32_t lastest = 0;     // non-zero: the installed version is the newest
    std::string newVerUrl;
    int32_t strict = 0;      // non-zero: the update is compulsory
    std::string ver;
};
