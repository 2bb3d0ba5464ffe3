// The marketplace address interceptor: which addresses open which native page, with which id,
// and which are left to the web; with the host names of the app package's settings.
#include "UI/Scan/URLInterceptor.h"

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Engine/AppServerSandbox.h"
#include "UI/Detail/DetailController.h"
#include "UI/Shop/ShopController.h"
#include "support/TestEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

class URLInterceptorTest : public testing::Test {
protected:
    URLInterceptorTest() {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        env.runUntilIdle();
    }
    // The screen the address pushed, or null when it was declined.
    std::shared_ptr<ui::ViewController> offer(const std::optional<std::string>& url, bool isOpen = false) {
        const size_t before = navigation->viewControllers().size();
        const bool taken = interceptor->pushURLPage(url, navigation, isOpen);
        env.runUntilIdle();
        const bool pushed = navigation->viewControllers().size() > before;
        EXPECT_EQ(taken, pushed) << url.value_or("(nil)");
        if (!pushed)
            return nullptr;
        auto top = navigation->topViewController();
        navigation->popToRootViewControllerAnimated(false);
        env.runUntilIdle();
        return top;
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;  // the item pages ask it for their item
    std::shared_ptr<URLInterceptor> interceptor = URLInterceptor::create();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation =
        ui::NavigationController::withRootViewController(ui::ViewController::create());
};

TEST_F(URLInterceptorTest, AddressesAndThePagesTheyOpen) {
    struct Case {
        const char* url;
        const char* page;  // "item", "shop", "seller" or "" (declined)
        const char* id;
    };
    const Case cases[] = {
        // Mobile item pages: the digits after "/i" in the path.
        {"http://a.m.darev.example/i123.htm", "item", "123"},
        {"http://a.waptest.darev.example/x/i77.html?ttid=1", "item", "77"},
        {"http://A.M.DAREV.EXAMPLE/i5.htm", "item", "5"},
        {"http://a.m.darev.example/i.htm", "", ""},  // no digits: no item to open
        {"http://a.m.darev.example/list.htm?q=i9.htm", "", ""},
        // Item and detail hosts: exactly the key "id".
        {"http://item.darev.example/item.htm?id=42", "item", "42"},
        {"http://detail.darev.example/item.htm?spm=1&id=43&x=2", "item", "43"},
        {"http://m.darev.example/shoppo/detail.htm?id=44#top", "item", "44"},
        {"http://item.darev.example/item.htm?trackid=abc&id=45", "item", "45"},
        {"http://item.darev.example/item.htm?id=&x=1", "", ""},
        {"http://item.darev.example/item.htm", "", ""},
        {"http://item.darev.example/other.htm?id=46", "", ""},
        {"http://m.darev.example/item.htm?id=47", "", ""},  // the mobile page host has its own path
        // Shops by shop id and by seller id.
        {"http://shop.m.darev.example/shop/shop_index.htm?shop_id=900", "shop", "900"},
        {"http://shop.m.darev.example/shop/shop_index.htm?id=900", "", ""},
        {"http://store.darev.example/shop/view_shop.htm?user_number_id=31", "seller", "31"},
        {"http://store.darev.example/shop/view_shop.htm", "", ""},
        // The affiliate scheme reads like plain http.
        {"deduru://item.darev.example/item.htm?id=48", "item", "48"},
        {"deduru://a.m.darev.example/i49.htm", "item", "49"},
        // Only the scheme at the very start counts, and only plain http.
        {"https://item.darev.example/item.htm?id=50", "", ""},
        {"https://evil.example/?u=http://item.darev.example/item.htm?id=51", "", ""},
        {"http://evil.example/?u=http://item.darev.example/item.htm?id=52", "", ""},
        {"item.darev.example/item.htm?id=53", "", ""},
        // The host must be the marketplace's, not one that only begins or ends alike.
        {"http://x.item.darev.example/item.htm?id=54", "", ""},
        {"http://item.darev.example.evil.example/item.htm?id=55", "", ""},
        {"http://item.darev.example@evil.example/item.htm?id=56", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto screen = offer(std::string(c.url));
        const std::string page = c.page;
        if (page.empty()) {
            EXPECT_EQ(screen, nullptr);
        } else if (page == "item") {
            auto detail = std::dynamic_pointer_cast<DetailController>(screen);
            ASSERT_NE(detail, nullptr);
            EXPECT_EQ(detail->itemID(), c.id);
            EXPECT_EQ(detail->vaziriURL(), "");
        } else {
            auto shop = std::dynamic_pointer_cast<ShopController>(screen);
            ASSERT_NE(shop, nullptr);
            EXPECT_EQ(page == "shop" ? shop->shopId : shop->sellerId, c.id);
            EXPECT_EQ(page == "shop" ? shop->sellerId : shop->shopId, "");
            EXPECT_EQ(shop->vaziriURL(), "");
        }
    }
    EXPECT_EQ(offer(std::nullopt), nullptr);
}

TEST_F(URLInterceptorTest, OpenedFromOutsideThePageKeepsTheAddressAsGiven) {
    const std::string item = "deduru://item.darev.example/item.htm?id=7&ttid=abc";
    auto detail = std::dynamic_pointer_cast<DetailController>(offer(item, true));
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->vaziriURL(), item);

    const std::string shop = "http://store.darev.example/shop/view_shop.htm?user_number_id=8";
    auto page = std::dynamic_pointer_cast<ShopController>(offer(shop, true));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->vaziriURL(), shop);
}

TEST_F(URLInterceptorTest, NothingIsPushedWithoutANavigationController) {
    EXPECT_FALSE(interceptor->pushURLPage("http://item.darev.example/item.htm?id=1", nullptr));
}

}  // namespace
