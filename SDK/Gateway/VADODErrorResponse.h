// The error object of every gateway and open-platform request: the gateway's code and
// message (and the second "ret" entry's sub-code and sub-message), or one of the library's
// own transport and parse errors, with the dictionary it was made from.
//
// Contract: a plain value object; made and read on the thread that handles the reply.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"

class VADODErrorResponse {
public:
    // The library's own codes and messages.
    static constexpr char kTimeoutCode[] = "vadod request timeout";
    static constexpr char kTimeoutMessage[] = "网络连接超时";
    static constexpr char kNoNetworkCode[] = "vadod request not network";
    static constexpr char kNoNetworkMessage[] = "无网络";
    static constexpr char kJSONParseCode[] = "JSON_PASE_ERROR";
    static constexpr char kJSONParseMessage[] = "JSON 解析错误";

    VADODErrorResponse() = default;
    virtual ~VADODErrorResponse() = default;

    // raw = dictionary["raw"] when present, else the dictionary; errorCode = "code" (a number
    // as its decimal text), msg = "msg", sub_msg = "sub_msg", sub_code = "sub_code",
    // args = "args".
    static std::shared_ptr<VADODErrorResponse> modelWithJSON(const base::Json& dictionary);
    explicit VADODErrorResponse(const base::Json& dictionary);

    // A string is stored as is, a number as its decimal text; anything else keeps the value.
    void setErrorCode(const base::Json& code);

    // Five lines, each begun by a line break: errorLocation, msg, errorCode, sub_msg, sub_code.
    std::string description() const;

    // The app's adapter (defined in VADODAdapter.cpp). The text to show the user: sub_msg,
    // else msg (a transport failure text becomes the localised "common_network_error"),
    // else sub_code, else errorCode, the first that is non-empty; nullopt when all are.
    std::optional<std::string> errorString() const;
    // A second name for errorCode.
    const std::optional<std::string>& code() const { return errorCode; }
    // The server gave no readable answer: no network, a time-out, or a reply that is not
    // JSON. Any other error is the server's (or the library's own) answer.
    bool isTransportFailure() const;

    std::optional<std::string> errorCode;
    std::optional<std::string> msg;
    std::optional<std::string> errorLocation;
    std::optional<std::string> sub_code;
    std::optional<std::string> sub_msg;
    base::Json raw;   // null when not set
    base::Json args;  // null when not set
};
