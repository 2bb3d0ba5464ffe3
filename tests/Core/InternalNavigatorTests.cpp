// The page registry and the internal navigator: loading the registry file, value
// conversions, building a page from a URL, the login gate, the user check and the flags.
#include "Core/InternalNavigator.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/ZDContentFactory.h"
#include "Core/ZDPageClass.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDViewController.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "support/TestEnvironment.h"
#include "ui/NavigationController.h"

namespace {

// A page with one property of each kind the registry converts to.
class ProbeScreen : public ZDViewController {
public:
    std::string className() const override { return "ProbeScreen"; }
    std::string text;
    int number = -1;
    int64_t big = -1;
    double real = -1;
    base::Json json;
    bool onSetPropertyTakes = false;
    bool onSetProperty(const std::string& property, const std::string&) override {
        return onSetPropertyTakes && property == "text";
    }
};

// A page that is not a base screen.
class PlainScreen : public ui::ViewController {
public:
    std::string className() const override { return "PlainScreen"; }
    std::string text;
};

// A long-lived container, as the tab bar controller is.
class ProbeTabs : public ui::NavigationController {
public:
    std::string className() const override { return "ProbeTabs"; }
};

class RecordingNavigatorDelegate : public NavigatorDelegate {
public:
    void doNavigate(const std::shared_ptr<ui::ViewController>& screen) override { pushed.push_back(screen); }
    void navigatorNeedLoginWithNavigateInfo(InternalNavigator&, const std::shared_ptr<NavigateInfo>& info) override {
        loginAsked = info;
    }
    void doCancelNavigate() override { ++cancels; }
    std::vector<std::shared_ptr<ui::ViewController>> pushed;
    std::shared_ptr<NavigateInfo> loginAsked;
    int cancels = 0;
};

const char kRegistry[] = R"({"app-config": {"page": [
  {"name": "probe", "class": "ProbeScreen", "attribute": [
     {"name": "t", "mapping-key": "text", "type": "string", "required": true},
     {"name": "n", "mapping-key": "number", "type": "int", "required": "true", "default": 7},
     {"name": "b", "mapping-key": "big", "type": "long"},
     {"name": "r", "mapping-key": "real", "type": "double", "default": 9.5},
     {"name": "j", "mapping-key": "json", "type": "JSONArray"},
     {"name": "u", "mapping-key": "json", "type": "date"},
     {"name": "d", "mapping-key": "missing", "type": "string", "default": "x"}]},
  {"name": "plain", "class": "PlainScreen", "attribute": [
     {"name": "staData", "mapping-key": "text", "type": "string"}]},
  {"name": "twice", "class": "ProbeScreen"},
  {"name": "twice", "class": "PlainScreen", "singleton": 1},
  {"name": "tabs", "class": "ProbeTabs", "singleton": true, "flags": ["clearTop", "unknownFlag"]},
  {"name": "mine", "class": "PlainScreen", "flags": ["clearTop"]}
]}})";

class InternalNavigatorTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ZDPageClass::registerScreen<ProbeScreen>(
            "ProbeScreen", ZDPageClass::classNamed("ZDViewController"),
            [] { return ZDViewController::create<ProbeScreen>(); },
            {ZDPageClass::property("text", &ProbeScreen::text), ZDPageClass::property("number", &ProbeScreen::number),
             ZDPageClass::property("big", &ProbeScreen::big), ZDPageClass::property("real", &ProbeScreen::real),
             ZDPageClass::property("json", &ProbeScreen::json)});
        ZDPageClass::registerScreen<PlainScreen>(
            "PlainScreen", nullptr,
            [] {
                auto screen = std::shared_ptr<PlainScreen>(new PlainScreen());
                screen->init();
                return screen;
            },
            {ZDPageClass::property("text", &PlainScreen::text)});
    }

    InternalNavigatorTest() {
        const std::string path = base::Sandbox::tmp() + "/registry.json";
        const std::string text = kRegistry;
        EXPECT_TRUE(base::writeFileAtomically(path, text));
        factory->loadConfig(path);
        navigator->setDelegate(delegate);
        navigator->context().navigationController = navigation;
        ZAPI::writeLoginData({{"ecode", "e"}, {"sid", "s"}, {"userId", "1001"}, {"nick", "buyer"}});
    }

    std::shared_ptr<ProbeScreen> probe(const std::string& url) {
        auto info = navigator->newPageFromURL(url);
        return info ? std::dynamic_pointer_cast<ProbeScreen>(info->targetPage) : nullptr;
    }

    test::TestEnvironment env;
    std::shared_ptr<ZDContentFactory> factory = ZDContentFactory::sharedInstance();
    std::shared_ptr<InternalNavigator> navigator = InternalNavigator::sharedInstance();
    std::shared_ptr<RecordingNavigatorDelegate> delegate = std::make_shared<RecordingNavigatorDelegate>();
    std::shared_ptr<ui::NavigationController> navigation =
        ui::NavigationController::withRootViewController(ui::ViewController::create());
};

TEST_F(InternalNavigatorTest, RegistryFileEntries) {
    auto probeConfig = factory->pageConfigFor("probe");
    ASSERT_NE(probeConfig, nullptr);
    EXPECT_EQ(probeConfig->className, "ProbeScreen");
    EXPECT_EQ(probeConfig->requiredPropertyNumber, 2);
    ASSERT_EQ(probeConfig->attributes.count("n"), 1u);
    EXPECT_EQ(probeConfig->attributes.at("n")->valueType, ZDPageValueTypeInt);
    EXPECT_EQ(probeConfig->attributes.at("u")->valueType, ZDPageValueTypeUnknown);

    auto twice = factory->pageConfigFor("twice");
    ASSERT_NE(twice, nullptr);
    EXPECT_EQ(twice->className, "PlainScreen");  // the later entry wins
    EXPECT_TRUE(twice->isSingleton);
    EXPECT_EQ(factory->pageConfigFor("tabs")->flags, (std::vector<std::string>{"clearTop", "unknownFlag"}));

    factory->loadConfig(base::Sandbox::tmp() + "/none.json");
    EXPECT_TRUE(factory->contentMap().empty());
    EXPECT_EQ(navigator->newPageFromURL("darev://h/page/probe?t=a&n=1"), nullptr);
}

TEST_F(InternalNavigatorTest, ValueConversions) {
    struct Case {
        const char* type;
        const char* text;
        base::Json expected;
    };
    const Case cases[] = {
        {"string", "12x", "12x"},      {"int", "12x", 12},          {"int", "x", 0},
        {"int", "99999999999", INT32_MAX}, {"long", "99999999999", int64_t{99999999999}},
        {"double", "2.5kg", 2.5},      {"float", "0.5", 0.5},       {"JSONArray", "[1,2]", base::Json{1, 2}},
        {"JSONObject", "{\"a\":1}", base::Json{{"a", 1}}},          {"JSONArray", "not json", nullptr},
    };
    for (const auto& c : cases) {
        ZDPageParamConfig param;
        param.valueType = ZDContentFactory::typeFromString(c.type);
        auto converted = param.convert(c.text);
        ASSERT_TRUE(converted.has_value()) << c.type;
        EXPECT_EQ(*converted, c.expected) << c.type << " " << c.text;
    }
    ZDPageParamConfig unknown;
    unknown.valueType = ZDContentFactory::typeFromString("date");
    EXPECT_FALSE(unknown.convert("1").has_value());
}

TEST_F(InternalNavigatorTest, BuildsThePageFromTheURL) {
    auto screen = probe("darev://m.darev.example/page/probe?t=%22quoted%22&n=3&b=123456789012&j=%5B1%5D&u=5&x=1#frag");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->text, "quoted");
    EXPECT_EQ(screen->number, 3);
    EXPECT_EQ(screen->big, 123456789012);
    EXPECT_EQ(screen->real, 9.5);  // the default, since "r" was not given
    EXPECT_EQ(screen->json, base::Json{1});  // "u" has an unknown type: not applied

    screen = probe("darev://h/page/probe?t=%22&n=12x");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->text, "\"");  // a lone quote stays
    EXPECT_EQ(screen->number, 12);

    // Unrelated parameters do not stand in for required ones; a malformed URL builds nothing.
    EXPECT_EQ(probe("darev://h/page/probe?x=1&y=2"), nullptr);
    EXPECT_EQ(probe("darev://h/page/probe?t=a&t=b"), nullptr);
    EXPECT_EQ(probe("darev://h/page/probe?t=a b&n=1"), nullptr);
    EXPECT_EQ(probe("darev://h/page/nope?t=a&n=1"), nullptr);
    EXPECT_NE(probe("other://anything/page/probe?t=a&n=1"), nullptr);

    // Required parameters must all be there.
    EXPECT_EQ(probe("darev://h/page/probe?t=a"), nullptr);
}

TEST_F(InternalNavigatorTest, TrackingRecordParameterOnlyOnBaseScreens) {
    auto screen = probe("darev://h/page/probe?t=a&n=1&staData=%7B%22list_type%22%3A%22banner%22%7D");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->userTrackRecordV2, nullptr);
    EXPECT_EQ(screen->userTrackRecordV2->listType, "banner");

    screen = probe("darev://h/page/probe?t=a&n=1&staData=3");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->userTrackRecordV2, nullptr);

    auto info = navigator->newPageFromURL("darev://h/page/plain?staData=abc");
    ASSERT_NE(info, nullptr);
    auto plain = std::dynamic_pointer_cast<PlainScreen>(info->targetPage);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->text, "abc");
}

TEST_F(InternalNavigatorTest, LoginGateAndUserCheck) {
    // Logged out: the page waits for a login.
    ZAPI::writeLoginData({{"ecode", ""}, {"sid", ""}, {"userId", ""}, {"nick", ""}});
    ASSERT_FALSE(ZAPI::isLoggedIn());
    auto info = navigator->newPageFromURL("darev://h/page/probe?t=a&n=1&userId=1001#needLogin");
    ASSERT_NE(info, nullptr);
    navigator->navigateToPage(info);
    EXPECT_EQ(delegate->loginAsked, info);
    EXPECT_TRUE(delegate->pushed.empty());

    // Logged in as the user the URL names: pushed, bottom bar hidden.
    ZAPI::writeLoginData({{"ecode", "e"}, {"sid", "s"}, {"userId", "1001"}, {"nick", "buyer"}});
    navigator->loginFinished(true, info);
    ASSERT_EQ(delegate->pushed.size(), 1u);
    EXPECT_EQ(delegate->pushed[0], info->targetPage);
    EXPECT_TRUE(info->targetPage->hidesBottomBarWhenPushed);

    // Another user, with or without a fragment: refused.
    for (const char* url : {"darev://h/page/probe?t=a&n=1&userId=2002#needLogin",
                            "darev://h/page/probe?t=a&n=1&userId=2002#other", "darev://h/page/probe?t=a&n=1&userId=2002"}) {
        navigator->navigateToPage(navigator->newPageFromURL(url));
        EXPECT_EQ(delegate->pushed.size(), 1u) << url;
    }
    EXPECT_EQ(delegate->cancels, 3);

    // A login that ended as another user, or failed, cancels.
    auto other = navigator->newPageFromURL("darev://h/page/probe?t=a&n=1&userId=2002#needLogin");
    navigator->loginFinished(true, other);
    navigator->loginFinished(false, other);
    EXPECT_EQ(delegate->cancels, 5);
    EXPECT_EQ(delegate->pushed.size(), 1u);
}

TEST_F(InternalNavigatorTest, FlagsRunAndSingletonsAreNeverPushed) {
    auto tabs = std::shared_ptr<ProbeTabs>(new ProbeTabs());
    tabs->init();
    tabs->setViewControllers({ui::ViewController::create(), ui::ViewController::create()});
    factory->addSingletonPage(tabs);
    factory->addSingletonPage(tabs);
    EXPECT_EQ(factory->singletonPages().size(), 1u);

    navigator->context().navigationController = tabs;
    auto info = navigator->newPageFromURL("darev://h/page/tabs");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->targetPage, tabs);
    navigator->navigateToPage(info);
    env.runUntilIdle();
    EXPECT_EQ(tabs->viewControllers().size(), 1u);
    EXPECT_TRUE(delegate->pushed.empty());

    // A page with clearTop: the stack goes to its root, then the page is pushed.
    navigation->setViewControllers({ui::ViewController::create(), ui::ViewController::create()});
    navigator->context().navigationController = navigation;
    navigator->navigateToPage(navigator->newPageFromURL("darev://h/page/mine"));
    env.runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(delegate->pushed.size(), 1u);
}

}  // namespace
