// Pretty printers of HTTP traffic for debugging tools: they turn request and response bodies
// into readable text. The JSON printer indents JSON and hides the values of secret fields
// (passwords, tokens, session ids, ecodes, secrets, auth codes and any field the caller
// adds) at every depth of the document; the text printer shows text bodies as they are.
//
// Contract: plain objects, any thread; they read the request's headers and the bytes given
// and change nothing.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Data.h"
#include "base/Json.h"
#include "net/HttpTypes.h"

namespace net {
class HttpRequest;
}

class PDPrettyStringPrintingV2 {
public:
    virtual ~PDPrettyStringPrintingV2() = default;
    // Whether the request's "Content-Type" header is a type the printer handles.
    virtual bool canPrettyStringPrintASIHTTPRequest(const net::HttpRequest& request) const = 0;
    // Whether the MIME type of the response's "Content-Type" header is handled.
    virtual bool canPrettyStringPrintResponse(const net::Headers& response, const net::HttpRequest& request) const = 0;
    virtual std::optional<std::string> prettyStringForData(const base::Data& data, const net::HttpRequest& request) const = 0;
    virtual std::optional<std::string> prettyStringForData(const base::Data& data, const net::Headers& response,
                                                           const net::HttpRequest& request) const = 0;
};

class PDJSONPrettyStringPrinterV2 final : public PDPrettyStringPrintingV2 {
public:
    static constexpr char kRedacted[] = "REDACTED";

    // Hides "password", "token", "sid", "ecode", "secret" and "auth_code".
    PDJSONPrettyStringPrinterV2();
    // The same, and the given names.
    explicit PDJSONPrettyStringPrinterV2(const std::vector<std::string>& fields);

    void addRedactedField(const std::string& name);
    // Names as given; fields match them without regard to ASCII case.
    const std::set<std::string>& redactedFields() const { return redactedFields_; }

    // A content type holding "json", or none at all.
    bool canPrettyStringPrintContentType(const std::optional<std::string>& contentType) const;
    // Indented JSON with the redacted fields' values replaced by "REDACTED"; bytes that are
    // not JSON as UTF-8 text; none for no bytes or bytes that are not UTF-8.
    std::optional<std::string> prettyStringForData(const base::Data& data) const;

    bool canPrettyStringPrintASIHTTPRequest(const net::HttpRequest& request) const override;
    bool canPrettyStringPrintResponse(const net::Headers& response, const net::HttpRequest& request) const override;
    std::optional<std::string> prettyStringForData(const base::Data& data, const net::HttpRequest& request) const override;
    std::optional<std::string> prettyStringForData(const base::Data& data, const net::Headers& response,
                                                   const net::HttpRequest& request) const override;

private:
    bool isRedacted(const std::string& field) const;
    void redact(base::Json& value) const;

    std::set<std::string> redactedFields_;
};

class PDTextPrettyStringPrinterV2 final : public PDPrettyStringPrintingV2 {
public:
    // A content type holding "json", "text" or "xml", or none at all.
    bool canPrettyStringPrintContentType(const std::optional<std::string>& contentType) const;
    // The bytes as UTF-8 text; none when they are not UTF-8.
    std::optional<std::string> prettyStringForData(const base::Data& data) const;

    bool canPrettyStringPrintASIHTTPRequest(const net::HttpRequest& request) const override;
    bool canPrettyStringPrintResponse(const net::Headers& response, const net::HttpRequest& request) const override;
    std::optional<std::string> prettyStringForData(const base::Data& data, const net::HttpRequest& request) const override;
    std::optional<std::string> prettyStringForData(const base::Data& data, const net::Headers& response,
                                                   const net::HttpRequest& request) const override;
};
