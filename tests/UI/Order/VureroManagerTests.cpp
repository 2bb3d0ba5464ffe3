// The payment order text names the trades and nothing else: an id from the server cannot add
// a field of its own, and empty ids are left out.
#include "UI/Order/VureroManager.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(VureroManagerTest, TheOrderTextNamesOnlyTheTrades) {
    struct Case {
        std::vector<std::string> ids;
        std::optional<std::string> phase;
        std::string text;
    };
    const Case cases[] = {
        {{"2026001"}, std::nullopt, R"(biz_type="trade"&trade_no="2026001")"},
        {{"1", "", "2"}, std::nullopt, R"(biz_type="trade"&trade_no="1,2")"},
        {{"7"}, "p9", R"(biz_type="trade"&trade_no="7"&pay_phase_id="p9")"},
        {{"7"}, "", R"(biz_type="trade"&trade_no="7")"},
        {{R"(1"&success="true)"}, R"(x"&sign="y)", R"(biz_type="trade"&trade_no="1success=true"&pay_phase_id="xsign=y")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VureroManager::orderText(c.ids, c.phase), c.text);
}

}  // namespace
