// The analytics SDK's synchronous POST requests: a multipart form (type 1, boundary
// "--vedoru_BOUNDARY--", binary fields only) or a URL-encoded form (type 2, text fields
// only), sent on the calling thread with a 10 s timeout. Only HTTPS URLs are sent, and plain
// HTTP to the loopback host (the local collector); any other URL is not requested. The HTTP status is not looked at:
// any body that arrives is the reply.
//
// Contract: any thread but the main one in production (it blocks); stateless.
#pragma once

#include <optional>
#include <string>

#include "base/Data.h"
#include "base/Json.h"

class UTHttpHelper final {
public:
    static constexpr const char* kBoundary = "--vedoru_BOUNDARY--";
    static constexpr double kTimeoutSeconds = 10;

    UTHttpHelper() = delete;

    // The reply body, or none when the request failed or `url` is empty. A missing or empty
    // dictionary sends no body.
    static std::optional<std::string> post(int formType, const std::string& url,
                                           const base::Json& dict);
    // HTTPS, or HTTP to 127.0.0.1, localhost or ::1.
    static bool isAllowedUrl(const std::string& url);
    // The multipart body of the dictionary's binary fields.
    static base::Data multipartBody(const base::Json& dict);
    // "k=v&k=v" of the dictionary's text fields, values percent-encoded.
    static std::string urlEncodedBody(const base::Json& dict);
};
