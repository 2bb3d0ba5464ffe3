// The short-link request against the sandbox's gateway: what it sends, the short address it
// reads, and the gateway's refusal of an address that is not a web address.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Gateway/ZOZEGetTinyUrlRequestEx.h"
#include "SearchSandbox.h"

namespace {

using TinyUrlRequestTest = test::SearchSandboxTest;

TEST_F(TinyUrlRequestTest, ShortensAnAddressTheSameWayEachTime) {
    std::string first;
    for (int round = 0; round < 2; ++round) {
        auto request = ZOZEGetTinyUrlRequestEx::create();
        request->url = "http://m.darev.example/item.htm?id=42&ut_sk=1.x.2.0";
        ASSERT_TRUE(test::sendAndWait(env, *request, caller));
        auto tiny = request->getTinyUrl();
        ASSERT_TRUE(tiny);
        EXPECT_EQ(tiny->rfind("http://t.darev.example/", 0), 0u) << *tiny;
        if (round == 0) first = *tiny;
        EXPECT_EQ(*tiny, first);
    }
    const auto calls = sandbox.gateway().calls(ZOZEGetTinyUrlRequestEx::kApiName);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].params["v"], "2.0");
    EXPECT_EQ(calls[0].params["data"], (base::Json{{"turl", "http://m.darev.example/item.htm?id=42&ut_sk=1.x.2.0"}}));
}

TEST_F(TinyUrlRequestTest, AnUnsetAddressIsSentEmptyAndRefused) {
    auto request = ZOZEGetTinyUrlRequestEx::create();
    EXPECT_FALSE(test::sendAndWait(env, *request, caller));
    const auto calls = sandbox.gateway().calls(ZOZEGetTinyUrlRequestEx::kApiName);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params["data"], (base::Json{{"turl", ""}}));
    ASSERT_TRUE(request->responseError());
    EXPECT_EQ(request->responseError()->errorString().value_or(""), "链接不合法");
    EXPECT_FALSE(request->getTinyUrl());
}

}  // namespace
