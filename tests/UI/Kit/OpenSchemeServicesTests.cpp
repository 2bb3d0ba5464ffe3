// The outside-scheme return service: which URL a screen's back action opens to return the
// shopper to the app that opened the client.
#include "UI/Kit/OpenSchemeServices.h"

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/Application.h"
#include "support/TestEnvironment.h"
#include "ui/ViewController.h"

namespace {

class OpenSchemeServicesTest : public testing::Test {
protected:
    OpenSchemeServicesTest() { base::Application::shared()->setInstalledSchemes({"partner"}); }

    test::TestEnvironment env;
    std::shared_ptr<OpenSchemeServices> services = OpenSchemeServices::sharedInstance();
    std::shared_ptr<ui::ViewController> opened = ui::ViewController::create();
    std::shared_ptr<ui::ViewController> other = ui::ViewController::create();
};

TEST_F(OpenSchemeServicesTest, OneInstanceForTheProcess) {
    EXPECT_EQ(OpenSchemeServices::sharedInstance(), services);
    EXPECT_EQ(services->appScheme(), std::nullopt);
    EXPECT_EQ(services->openedController(), nullptr);
}

TEST_F(OpenSchemeServicesTest, ReturnURLOnlyForTheRememberedScreenOfAnInstalledCaller) {
    struct Case {
        const char* what;
        std::optional<std::string> scheme;
        bool rememberScreen;
        const ui::ViewController* asking;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"cancelled before any push: no screen asks", "partner", false, nullptr, "partner://"},
        {"the remembered screen asks", "partner", true, opened.get(), "partner://"},
        {"another screen asks", "partner", true, other.get(), std::nullopt},
        {"no screen asks while one is remembered", "partner", true, nullptr, std::nullopt},
        {"a screen asks while none is remembered", "partner", false, opened.get(), std::nullopt},
        {"scheme compared without case", "PARTNER", true, opened.get(), "PARTNER://"},
        {"caller not installed", "elsewhere", false, nullptr, std::nullopt},
        {"no scheme remembered", std::nullopt, false, nullptr, std::nullopt},
        {"empty scheme", "", false, nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        services->setAppScheme(c.scheme);
        services->setOpenedController(c.rememberScreen ? opened : nullptr);
        EXPECT_EQ(services->go2ExternalApp(c.asking), c.expected) << c.what;
    }
}

TEST_F(OpenSchemeServicesTest, ScreenIsNotOwnedAndAGoneOneCountsAsNone) {
    services->setAppScheme("partner");
    auto shown = ui::ViewController::create();
    const ui::ViewController* address = shown.get();
    services->setOpenedController(shown);
    EXPECT_TRUE(services->isOpenedController(address));
    EXPECT_FALSE(services->isOpenedController(other.get()));

    shown.reset();
    EXPECT_EQ(services->openedController(), nullptr) << "not kept alive by the service";
    EXPECT_EQ(services->go2ExternalApp(nullptr), "partner://");

    services->setOpenedController(other);
    services->clearOpenedController();
    EXPECT_FALSE(services->isOpenedController(other.get()));
    EXPECT_EQ(services->go2ExternalApp(other.get()), std::nullopt);
}

}  // namespace
