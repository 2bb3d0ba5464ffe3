#include "Core/PDPrettyStringPrinterV2.h"

#include "base/StringUtil.h"
#include "base/TextEncoding.h"
#include "net/HttpRequest.h"

namespace {

constexpr const char* kDefaultRedactedFields[] = {"password", "token", "sid", "ecode", "secret", "auth_code"};

std::optional<std::string> requestContentType(const net::HttpRequest& request) {
    if (!request.requestHeaders.has("Content-Type"))
        return std::nullopt;
    return request.requestHeaders.get("Content-Type");
}

// The MIME type of a Content-Type header: the part before any parameters, trimmed.
std::optional<std::string> responseMimeType(const net::Headers& response) {
    if (!response.has("Content-Type"))
        return std::nullopt;
    const std::string header = response.get("Content-Type");
    return std::string(base::trimWhitespace(std::string_view(header).substr(0, header.find(';'))));
}

bool holdsAny(const std::optional<std::string>& contentType, std::initializer_list<const char*> words) {
    if (!contentType)
        return true;
    const std::string lower = base::asciiLowercase(*contentType);
    for (const char* word : words)
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

std::optional<std::string> utf8Text(const base::Data& data) {
    return base::decodeText(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), "UTF-8");
}

}  // namespace

PDJSONPrettyStringPrinterV2::PDJSONPrettyStringPrinterV2() {
    for (const char* field : kDefaultRedactedFields)
        redactedFields_.insert(field);
}

PDJSONPrettyStringPrinterV2::PDJSONPrettyStringPrinterV2(const std::vector<std::string>& fields)
    : PDJSONPrettyStringPrinterV2() {
    for (const auto& field : fields)
        addRedactedField(field);
}

void PDJSONPrettyStringPrinterV2::addRedactedField(const std::string& name) { redactedFields_.insert(name); }

bool PDJSONPrettyStringPrinterV2::isRedacted(const std::string& field) const {
    for (const auto& name : redactedFields_)
        if (base::equalsIgnoringAsciiCase(name, field))
            return true;
    return false;
}

void PDJSONPrettyStringPrinterV2::redact(base::Json& value) const {
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (isRedacted(key))
                member = kRedacted;
            else
                redact(member);
        }
    } else if (value.is_array()) {
        for (auto& element : value)
            redact(element);
    }
}

bool PDJSONPrettyStringPrinterV2::canPrettyStringPrintContentType(const std::optional<std::string>& contentType) const {
    return holdsAny(contentType, {"json"});
}

std::optional<std::string> PDJSONPrettyStringPrinterV2::prettyStringForData(const base::Data& data) const {
    if (data.empty())
        return std::nullopt;
    auto text = utf8Text(data);
    if (!text)
        return std::nullopt;
    auto json = base::parseJson(*text);
    if (!json || !(json->is_object() || json->is_array()))
        return text;
    redact(*json);
    return base::dumpJson(*json, 2);
}

bool PDJSONPrettyStringPrinterV2::canPrettyStringPrintASIHTTPRequest(const net::HttpRequest& request) const {
    return canPrettyStringPrintContentType(requestContentType(request));
}

bool PDJSONPrettyStringPrinterV2::canPrettyStringPrintResponse(const net::Headers& response,
                                                               const net::HttpRequest&) const {
    return canPrettyStringPrintContentType(responseMimeType(response));
}

std::optional<std::string> PDJSONPrettyStringPrinterV2::prettyStringForData(const base::Data& data,
                                                                            const net::HttpRequest&) const {
    return prettyStringForData(data);
}

std::optional<std::string> PDJSONPrettyStringPrinterV2::prettyStringForData(const base::Data& data,
                                                                            const net::Headers&,
                                                                            const net::HttpRequest&) const {
    return prettyStringForData(data);
}

bool PDTextPrettyStringPrinterV2::canPrettyStringPrintContentType(const std::optional<std::string>& contentType) const {
    return holdsAny(contentType, {"json", "text", "xml"});
}

std::optional<std::string> PDTextPrettyStringPrinterV2::prettyStringForData(const base::Data& data) const {
    return utf8Text(data);
}

bool PDTextPrettyStringPrinterV2::canPrettyStringPrintASIHTTPRequest(const net::HttpRequest& request) const {
    return canPrettyStringPrintContentType(requestContentType(request));
}

bool PDTextPrettyStringPrinterV2::canPrettyStringPrintResponse(const net::Headers& response,
                                                               const net::HttpRequest&) const {
    return canPrettyStringPrintContentType(responseMimeType(response));
}

std::optional<std::string> PDTextPrettyStringPrinterV2::prettyStringForData(const base::Data& data,
                                                                            const net::HttpRequest&) const {
    return prettyStringForData(data);
}

std::optional<std::string> PDTextPrettyStringPrinterV2::prettyStringForData(const base::Data& data,
                                                                            const net::Headers&,
                                                                            const net::HttpRequest&) const {
    return prettyStringForData(data);
}
