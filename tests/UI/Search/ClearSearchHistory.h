// Clears the search history the device keeps (both kinds), through the app's own request, and
// waits for it: searches committed in a test leave no keyword for the next one.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVSearchHistoryRequestEX.h"
#include "support/TestEnvironment.h"

namespace test {

inline void clearSearchHistory(TestEnvironment& env) {
    auto request = std::make_shared<KVClearSearchHistoryRequestEX>();
    auto done = std::make_shared<bool>(false);
    request->requestDidFinishSelector = [done](KVLocalRequestEXDelegate&, KVLocalRequestEX&) { *done = true; };
    request->requestDidFailedSelector = [done](KVLocalRequestEXDelegate&, KVLocalRequestEX&) { *done = true; };
    auto anyone = std::make_shared<KVLocalRequestEXDelegate>();
    request->setDelegate(anyone);
    request->sendRequest();
    EXPECT_TRUE(env.runUntil([&] { return *done; }));
}

}  // namespace test
