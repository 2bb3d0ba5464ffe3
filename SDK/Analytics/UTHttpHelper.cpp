#include "SDK/Analytics/UTHttpHelper.h"

#include "SDK/Analytics/UTUrlWrapper.h"
#include "net/HttpRequest.h"
#include "net/UrlParts.h"

base::Data UTHttpHelper::multipartBody(const base::Json& dict) {
    base::Data body;
    auto append = [&body](const std::string& text) { body.insert(body.end(), text.begin(), text.end()); };
    if (!dict.is_object())
        return body;
    for (const auto& [name, value] : dict.items()) {
        auto bytes = base::isJsonData(value) ? base::dataFromJson(value) : std::nullopt;
        if (!bytes)
            continue;
        append(std::string("\r\n--") + kBoundary + "\r\n");
        append("Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + name + "\"\r\n");
        append("Content-Type: application/octet-stream\r\n\r\n");
        body.insert(body.end(), bytes->begin(), bytes->end());
        append(std::string("\r\n--") + kBoundary + "--\r\n");
    }
    return body;
}

std::string UTHttpHelper::urlEncodedBody(const base::Json& dict) {
    std::string body;
    if (!dict.is_object())
        return body;
    for (const auto& [name, value] : dict.items()) {
        if (!value.is_string())
            continue;
        body += (body.empty() ? "" : "&") + name + "=" + UTUrlWrapper::encodeURL(value.get<std::string>());
    }
    return body;
}

bool UTHttpHelper::isAllowedUrl(const std::string& url) {
    net::UrlParts parts = net::splitUrl(url);
    if (parts.scheme == "https")
        return !parts.host.empty();
    // Analytics carry device ids and the user's nick: plain HTTP only to this machine.
    return parts.scheme == "http" && net::isLoopbackHost(parts.host);
}

std::optional<std::string> UTHttpHelper::post(int formType, const std::string& url,
                                              const base::Json& dict) {
    if (url.empty() || !isAllowedUrl(url))
        return std::nullopt;
    auto request = net::HttpRequest::create(url);
    request->requestMethod = "POST";
    request->timeOutSeconds = kTimeoutSeconds;
    request->useCookiePersistence = false;
    request->shouldRedirect = false;
    bool hasBody = dict.is_object() && !dict.empty();
    if (formType == 1) {
        request->addRequestHeader("Content-Type",
                                  std::string("multipart/form-data; boundary=") + kBoundary);
        if (hasBody)
            request->postBody = multipartBody(dict);
    } else {
        request->addRequestHeader("Content-Type", "application/x-www-form-urlencoded");
        if (hasBody) {
            std::string text = urlEncodedBody(dict);
            request->postBody.assign(text.begin(), text.end());
        }
    }
    request->startSynchronous();
    // A transfer that ended without a reply (refused, timed out) has no body to answer.
    if (request->responseStatusCode() == 0)
        return std::nullopt;
    base::Data reply = request->responseData();
    return std::string(reply.begin(), reply.end());
}
