// A payment result text read into its parts: the status, its message, and for a signed
// result the signed content with its signature type and signature.
//
// Two forms are read: the JSON form the payment app returns ({"memo": {"ResultStatus",
// "memo", "result"}}) and the form string the library and its web cashier build
// ("resultStatus={..};memo={..};result={..}"). Reading never fails: what cannot be read keeps
// its initial value, so anything unreadable counts as a failed payment (status not 9000).
//
// Contract: a plain value; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class QuixPayResult final {
public:
    static constexpr int32_t kPaid = 9000;

    QuixPayResult() = default;
    // initWithString: the JSON form when the text parses as JSON, else the form string.
    explicit QuixPayResult(const std::string& text);

    // Parses a form string into this result.
    void parseFormStr(const std::string& text);

    int32_t statusCode() const { return statusCode_; }
    const std::optional<std::string>& statusMessage() const { return statusMessage_; }
    const std::optional<std::string>& resultString() const { return resultString_; }
    const std::optional<std::string>& signType() const { return signType_; }
    const std::optional<std::string>& signString() const { return signString_; }

    std::string description() const;

private:
    int32_t statusCode_ = 0;
    std::optional<std::string> statusMessage_ = std::string("未知错误。");
    std::optional<std::string> resultString_;
    std::optional<std::string> signType_;
    std::optional<std::string> signString_;
};
