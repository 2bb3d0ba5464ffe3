// Reading payment result texts in both forms.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "SDK/Payment/QuixPayResult.h"

namespace {

struct Case {
    const char* name;
    std::string text;
    int status;
    std::optional<std::string> message, result, signType, sign;
};

const std::optional<std::string> none;

TEST(QuixPayResult, ReadsBothForms) {
    const Case cases[] = {
        {"cancel text", "resultStatus={6001};memo={用户中途取消};result={}", 6001, "用户中途取消", none, none, none},
        {"paid, empty parts", "resultStatus={9000};memo={};result={}", 9000, "", none, none, none},
        {"empty text", "", 0, "", none, none, none},
        {"no known keys", "status={1};note={x}", 0, "", none, none, none},
        {"json without memo", R"({"status":9000})", 0, "未知错误。", none, none, none},
        {"json memo not an object", R"({"memo":"9000"})", 0, "未知错误。", none, none, none},
        {"json array", "[1]", 0, "未知错误。", none, none, none},
        {"json 4000 not split",
         R"({"memo":{"ResultStatus":4000,"memo":"失败","result":"a&sign_type=\"RSA\"sign=\"ZZ\""}})", 4000,
         "失败", none, none, none},
        {"json status as text", R"({"memo":{"ResultStatus":"6001","memo":"m"}})", 6001, "m", none, none, none},
        {"json signed", R"({"memo":{"ResultStatus":"9000","memo":"ok","result":"a&sign_type=\"RSA\"sign=\"ZZ\""}})",
         9000, "ok", "a", "RSA", "ZZ"},
        {"json signature marker in any case",
         R"({"memo":{"ResultStatus":9000,"result":"a&sign_type=\"RSA\"&SIGN=\"ZZ\""}})", 9000, none, "a", "RSA", "ZZ"},
        {"json without sign type",
         R"({"memo":{"ResultStatus":9000,"memo":"","result":"a&sign=\"ZZ\""}})", 9000, "", none, none, none},
        {"json empty sign type",
         R"({"memo":{"ResultStatus":9000,"result":"a&sign_type=\"\"sign=\"ZZ\""}})", 9000, none, "a", none, none},
        {"form signed", "resultStatus={9000};memo={};result={a&sign=\"ZZ\"&sign_type=\"RSA\"}", 9000, "", "a", "RSA", "ZZ"},
        {"form split whatever the status", "resultStatus={4000};memo={m};result={a&sign=\"ZZ\"&sign_type=\"RSA\"}",
         4000, "m", "a", "RSA", "ZZ"},
        {"form without sign type", "resultStatus={9000};memo={};result={a&sign=\"ZZ\"}", 9000, "", none, none, none},
        {"form sign type first", "resultStatus={9000};memo={};result={a&sign_type=\"RSA\"&sign=\"ZZ\"}", 9000, "",
         none, "RSA", none},
        {"form equals kept", "resultStatus={6001};memo={x}y};result={a=1}", 6001, "x}y", none, none, none},
        {"form space before a key", "resultStatus={6001}; memo={m};result={}", 6001, "", none, none, none},
        {"form repeated key", "memo={a};memo={b}", 0, "ab", none, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuixPayResult result(c.text);
        EXPECT_EQ(result.statusCode(), c.status);
        EXPECT_EQ(result.statusMessage(), c.message);
        EXPECT_EQ(result.resultString(), c.result);
        EXPECT_EQ(result.signType(), c.signType);
        EXPECT_EQ(result.signString(), c.sign);
    }
}

TEST(QuixPayResult, DescriptionListsStatusMessageAndSignature) {
    QuixPayResult result("resultStatus={9000};memo={ok};result={a&sign=\"ZZ\"&sign_type=\"RSA\"}");
    EXPECT_EQ(result.description(),
              "result = {\n\tstatusCode=9000\n\tstatusMessage=ok\n\tsignType=RSA\n\tsignString=ZZ\n}\n");
}

}  // namespace
