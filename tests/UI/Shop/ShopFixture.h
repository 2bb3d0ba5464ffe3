// What the shop screens' tests share: the search screens' fixture (a window with a
// navigation stack, the sandbox's gateway and app server over real HTTP, a click recorder)
// and the catalogue's shops to open.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Search/SearchFixture.h"
#include "sandbox/Catalogue.h"

namespace test {

class ShopFixture : public SearchFixture {
protected:
    // The catalogue's shop with the most items (a full home: more than twelve).
    static const sandbox::CatalogueShop& biggestShop() {
        const auto& catalogue = sandbox::Catalogue::shared();
        const sandbox::CatalogueShop* best = &catalogue.shops.front();
        for (const auto& shop : catalogue.shops)
            if (itemCount(shop) > itemCount(*best)) best = &shop;
        return *best;
    }
    static size_t itemCount(const sandbox::CatalogueShop& shop) {
        const auto& items = sandbox::Catalogue::shared().items;
        return static_cast<size_t>(
            std::count_if(items.begin(), items.end(), [&](const auto& item) { return item.shopId == shop.id; }));
    }
    // The gateway calls of an api, in order.
    std::vector<const sandbox::RecordedCall*> calls(const std::string& api) {
        std::vector<const sandbox::RecordedCall*> found;
        for (const auto& call : callList())
            if (call.api == api) found.push_back(&call);
        return found;
    }
    size_t callCount(const std::string& api) { return calls(api).size(); }
    std::string lastField(const std::string& api, const std::string& field) {
        auto values = received(api, field);
        return values.empty() ? "(none)" : values.back();
    }

private:
    const std::vector<sandbox::RecordedCall>& callList() {
        calls_ = sandbox.server().callRecord().calls();
        return calls_;
    }
    std::vector<sandbox::RecordedCall> calls_;
};

}  // namespace test
