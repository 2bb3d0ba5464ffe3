// The dynamic page engine against the sandbox over real HTTP: a shop home the marketplace
// describes rendered into its container and tapped, the built-in homes, versions and
// libraries asked for only when needed, and every way a page falls back to the native one.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Database/DatabaseHelperDelegate.h"
#include "Logic/Database/ZDSQLiteDatabase.h"
#include "Logic/Database/ZDSQLiteHelper.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "UI/Web/Browser/ZDBrowserCache.h"
#include "UI/Web/Browser/ZDBrowserControls.h"
#include "UI/Web/Browser/ZDBrowserCore.h"
#include "UI/Web/Browser/ZDBrowserDataManager.h"
#include "UI/Web/UIAnimationDirector.h"
#include "base/Digest.h"
#include "sandbox/AppServerApis.h"
#include "sandbox/Catalogue.h"
#include "support/Golden.h"
#include "support/TestEnvironment.h"
#include "ui/ImageView.h"
#include "ui/Snapshot.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class PageOwner : public ZDBrowserCoreDelegate {
public:
    void onBrowserElementClicked(const std::string& script) override { scripts.push_back(script); }
    void nativePageWillAppear() override { ++nativePages; }
    void browserDidRendered(ui::ScrollView& page) override { rendered.push_back(&page); }
    std::vector<std::string> scripts;
    int nativePages = 0;
    std::vector<ui::ScrollView*> rendered;
};

class BrowserCoreTest : public testing::Test {
protected:
    void SetUp() override {
        ZDSQLiteHelper helper("darev.db", 2);
        helper.delegate = std::make_shared<DatabaseHelperDelegate>();
        db = helper.getWritableDatabase();
        ASSERT_TRUE(db);
        ZDSQLiteHelper::setSharedDB(db);
        window->makeKeyAndVisible();
        window->addSubview(container);
        core = ZDBrowserCore::create(container);
        core->setDelegate(owner);
    }
    void load(int64_t shopId) { core->loadWithResourceId("shopWindow", {{"shopId", std::to_string(shopId)}}); }
    // Until the page is rendered (or the native page asked for) and the pictures are in.
    bool settled(size_t renders, int natives = 0) {
        return env.runUntil([&] { return owner->rendered.size() >= renders && owner->nativePages >= natives; }) &&
               env.runUntil([&] {
                   env.runUntilIdle();
                   return pendingPictures() == 0;
               });
    }
    int pendingPictures() {
        int pending = 0;
        if (auto scroll = core->scrollView())
            countPending(*scroll, pending);
        return pending;
    }
    static void countPending(ui::View& view, int& pending) {
        auto* image = dynamic_cast<ZDBrowserImageControl*>(&view);
        if (image && image->getLogicView() && !std::dynamic_pointer_cast<ZDBrowserImage>(image->getLogicView())->url.empty() &&
            !image->image())
            ++pending;
        for (const auto& child : view.subviews()) countPending(*child, pending);
    }
    size_t calls(const std::string& api) { return sandbox.appRoad().calls(api).size(); }
    // The page's control for an element id (depth first); null when there is none.
    ui::View* control(const std::string& id) { return core->scrollView() ? findControl(*core->scrollView(), id) : nullptr; }
    static ui::View* findControl(ui::View& view, const std::string& id) {
        if (view.accessibilityIdentifier == id) return &view;
        for (const auto& child : view.subviews())
            if (ui::View* found = findControl(*child, id)) return found;
        return nullptr;
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ZDSQLiteDatabase> db;
    std::shared_ptr<ui::Window> window = ui::Window::create({0, 0, 320, 568});
    std::shared_ptr<ui::View> container = ui::View::create({0, 0, 320, 568});
    std::shared_ptr<PageOwner> owner = std::make_shared<PageOwner>();
    std::shared_ptr<ZDBrowserCore> core;
};

TEST_F(BrowserCoreTest, ADescribedShopHomeIsRenderedScrollableAndItsTapsRunTheirScripts) {
    load(sandbox::kDynamicActivityShop);
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(owner->nativePages, 0);
    EXPECT_EQ(core->requestedLayoutId(), "shopWindow/layout?shopId=" + std::to_string(sandbox::kDynamicActivityShop));
    EXPECT_EQ(sandbox.appRoad().calls("ui.getPage").at(0).data["lversion"], 0);
    EXPECT_EQ(sandbox.appRoad().calls("ui.getLibs").at(0).data, (base::Json{{"ids", {"darevActivity", "darevIntro"}}}));
    auto scroll = core->scrollView();
    ASSERT_TRUE(scroll);
    EXPECT_EQ(owner->rendered.at(0), scroll.get());
    EXPECT_EQ(scroll->superview(), container);
    // 640 design units on 320 points: the last row of cards ends at (440 + 2 × 320 + 306) / 2.
    EXPECT_EQ(scroll->contentSize(), (ui::Size{320, 693}));
    EXPECT_TRUE(scroll->alwaysBounceVertical);
    env.fastForwardBy(9);  // past the page's intro
    ASSERT_FALSE(core->scriptDirector());
    test::expectMatchesGolden(*ui::snapshotView(*container, 1), __FILE__, "activity_page", 16);

    // A tap on a card's picture runs the card's script (the picture has none of its own).
    ui::TouchDriver finger(window);
    ui::View* card = control("card-1");
    ASSERT_TRUE(card);
    finger.tap(card->convertPointToView({20, 20}, nullptr));
    env.fastForwardBy(0.5);
    ASSERT_EQ(owner->scripts.size(), 1u);
    EXPECT_EQ(owner->scripts[0].rfind("item:id=", 0), 0u);
}

TEST_F(BrowserCoreTest, ReloadsUseTheCacheAndReplaceTheEarlierRender) {
    load(sandbox::kDynamicControlsShop);
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(calls("ui.getLibs"), 1u);
    test::expectMatchesGolden(*ui::snapshotView(*container, 1), __FILE__, "controls_page", 16);

    // Equal versions: nothing comes again, nothing is stored, the cached page is rendered in
    // place of the first.
    const int stored = db->countRows("ZDBrowserDataEntity");
    load(sandbox::kDynamicControlsShop);
    ASSERT_TRUE(settled(2));
    auto again = sandbox.appRoad().calls("ui.getPage").back().data;
    EXPECT_NE(again["lversion"], 0);
    EXPECT_EQ(calls("ui.getLibs"), 1u);
    EXPECT_EQ(db->countRows("ZDBrowserDataEntity"), stored);
    EXPECT_EQ(container->subviews().size(), 3u);  // background, background picture, page

    // A new edition: the newer layout and content are stored and shown.
    const uint64_t before = ZDBrowserCache::sharedInstance()->getLayout(core->requestedLayoutId())->version;
    sandbox::advanceDynamicPageEdition();
    load(sandbox::kDynamicControlsShop);
    ASSERT_TRUE(settled(3));
    EXPECT_EQ(ZDBrowserCache::sharedInstance()->getLayout(core->requestedLayoutId())->version, before + 1);
    EXPECT_EQ(ZDBrowserCache::sharedInstance()->getContent(core->requestedContentId())->version, before + 1);
    EXPECT_EQ(container->subviews().size(), 3u);
    EXPECT_EQ(owner->nativePages, 0);

    // The panel's script from the badge inside it; the swatch whose action is no click does
    // nothing.
    ASSERT_TRUE(control("badge") && control("swatch-2"));
    ui::TouchDriver finger(window);
    finger.tap(control("badge")->convertPointToView({10, 10}, nullptr));
    env.fastForwardBy(0.5);
    finger.tap(control("swatch-2")->convertPointToView({10, 10}, nullptr));
    env.fastForwardBy(0.5);
    EXPECT_EQ(owner->scripts, (std::vector<std::string>{"shop:id=" + std::to_string(sandbox::kDynamicActivityShop)}));
}

TEST_F(BrowserCoreTest, OnlyTheMissingLibrariesAreAskedFor) {
    // A layout naming three libraries, one of them cached.
    const base::Json cached = {{"id", "one"}, {"content", {{"components", base::Json::array()}}}};
    ZDBrowserDataManager store(db);
    ASSERT_TRUE(store.storeLib(cached, ZDBrowserDataManager::packageDigest(cached), sandbox.appServerEndpoint()));
    sandbox.appRoad().setHandler("ui.getPage", [](const sandbox::AppServerRoad::Call&) {
        sandbox::AppServerRoad::Answer answer;
        answer.data = {{"type", "shop"}, {"lversion", 1}, {"cversion", 1},
                       {"layout", {{"device-width", 640}, {"libs", "one,two,three"}, {"content", base::Json::array()}}},
                       {"content", base::Json::object()}};
        return answer;
    });
    load(1);
    ASSERT_TRUE(env.runUntil([&] { return owner->nativePages == 1; }));
    EXPECT_EQ(sandbox.appRoad().calls("ui.getLibs").at(0).data, (base::Json{{"ids", {"two", "three"}}}));
    // Neither library came back: the native page.
    EXPECT_TRUE(owner->rendered.empty());
}

TEST_F(BrowserCoreTest, EveryPageThatCannotBeShownFallsBackToTheNativePage) {
    struct Case {
        const char* what;
        base::Json reply;  // the page reply's data; null: the built-in home of a sample shop
        bool libsFail = false;
    };
    const base::Json card = base::Json::array({{{"type", "image"}, {"id", "a"}, {"width", 640}, {"height", 100}}});
    const Case cases[] = {
        {"a built-in home", nullptr},
        {"no type", {{"lversion", 1}, {"cversion", 1}}},
        {"no layout", {{"type", "shop"}, {"cversion", 1}, {"content", base::Json::object()}}},
        {"zero width", {{"type", "shop"}, {"lversion", 1}, {"cversion", 1}, {"content", base::Json::object()},
                        {"layout", {{"device-width", 0}, {"content", card}}}}},
        {"no content", {{"type", "shop"}, {"lversion", 1}, {"layout", {{"device-width", 640}, {"content", card}}}}},
        {"libraries fail", {{"type", "shop"}, {"lversion", 1}, {"cversion", 1}, {"content", base::Json::object()},
                            {"layout", {{"device-width", 640}, {"libs", "darevActivity"}, {"content", card}}}}, true},
        {"an unnamed digest", {{"type", "shop"}, {"lversion", 1}, {"cversion", 1}, {"content", base::Json::object()},
                               {"layout", {{"device-width", 640}, {"libs", "darevActivity"}, {"content", card}}}}},
    };
    int natives = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZDBrowserCache::sharedInstance()->dataManager()->deleteLayoutEntityByDataId("shopWindow/layout?shopId=1");
        ZDBrowserCache::sharedInstance()->dataManager()->deleteContentEngityByDataId("shopWindow/content?shopId=1");
        if (c.reply.is_null()) {
            load(sandbox::Catalogue::shared().shops.front().id);
        } else {
            sandbox.appRoad().setHandler("ui.getPage", [reply = c.reply](const sandbox::AppServerRoad::Call&) {
                sandbox::AppServerRoad::Answer answer;
                answer.data = reply;
                return answer;
            });
            sandbox.appRoad().degrade("ui.getLibs", c.libsFail ? -5 : 0, c.libsFail ? "系统繁忙" : "");
            load(1);
        }
        ASSERT_TRUE(env.runUntil([&] { return owner->nativePages == natives + 1; }));
        ++natives;
        EXPECT_TRUE(owner->rendered.empty());
        EXPECT_FALSE(core->scrollView());
    }
    // A layout without libraries renders at once, with no library request.
    const size_t libCalls = calls("ui.getLibs");
    sandbox.appRoad().setHandler("ui.getPage", [card](const sandbox::AppServerRoad::Call&) {
        sandbox::AppServerRoad::Answer answer;
        answer.data = {{"type", "shop"}, {"lversion", 9}, {"cversion", 9}, {"content", base::Json::object()},
                       {"layout", {{"device-width", 640}, {"content", card}}}};
        return answer;
    });
    load(1);
    ASSERT_TRUE(env.runUntil([&] { return owner->rendered.size() == 1; }));
    EXPECT_EQ(core->scrollView()->contentSize(), (ui::Size{320, 50}));
    EXPECT_EQ(calls("ui.getLibs"), libCalls);
}

TEST_F(BrowserCoreTest, APageScriptPlaysOverThePageAndLetsItsTouchesThrough) {
    ui::TouchDriver finger(window);
    const auto tapOn = [&](ui::View* view) {
        ASSERT_TRUE(view);
        finger.tap(view->convertPointToView({view->bounds().size.width / 2, view->bounds().size.height / 2}, nullptr));
        env.fastForwardBy(0.5);
    };
    // The festival's intro plays over the banner; the cards under it stay tappable meanwhile.
    load(sandbox::kDynamicActivityShop);
    ASSERT_TRUE(settled(1));
    ASSERT_TRUE(core->scriptDirector());
    EXPECT_TRUE(core->scriptDirector()->isRunning());
    EXPECT_TRUE(control("introCurtain"));
    tapOn(control("card-2"));
    ASSERT_EQ(owner->scripts.size(), 1u);
    EXPECT_EQ(owner->scripts[0].rfind("item:id=", 0), 0u);
    // A tap on the curtain is the script's: it puts the curtain away, and the banner under it
    // is not opened.
    ui::View* curtain = control("introCurtain");
    tapOn(curtain);
    ASSERT_TRUE(curtain);
    EXPECT_TRUE(curtain->isHidden());
    EXPECT_EQ(owner->scripts.size(), 1u);
    // Its views go at its last line; once it has ended its layer goes too.
    env.fastForwardBy(4);
    EXPECT_FALSE(control("introCurtain"));
    EXPECT_FALSE(control("introRunner"));
    EXPECT_TRUE(core->scriptDirector());
    env.fastForwardBy(4);
    EXPECT_FALSE(core->scriptDirector());

    // The controls page's stars keep listening: each tap is counted, the third brings the prize;
    // the banner around them still takes its own taps.
    load(sandbox::kDynamicControlsShop);
    ASSERT_TRUE(settled(2));
    ASSERT_TRUE(core->scriptDirector());
    env.fastForwardBy(0.5);
    tapOn(control("top"));
    ASSERT_EQ(owner->scripts.size(), 2u);
    EXPECT_EQ(owner->scripts[1], "shop:id=" + std::to_string(sandbox::kDynamicActivityShop));
    for (int star = 0; star < 3; ++star) {
        SCOPED_TRACE(star);
        EXPECT_FALSE(control("starPrize"));
        ui::View* caught = control("star" + std::to_string(star));
        tapOn(caught);
        ASSERT_TRUE(caught);
        EXPECT_TRUE(caught->isHidden());
    }
    ASSERT_TRUE(control("starPrize"));
    EXPECT_FALSE(control("starPrize")->isHidden());
    EXPECT_EQ(owner->scripts.size(), 2u) << "a star's tap is the script's alone";
    EXPECT_TRUE(core->scriptDirector()->isRunning());

    // Loading another page stops the script and takes its layer away.
    load(sandbox::kDynamicActivityShop);
    ASSERT_TRUE(settled(3));
    EXPECT_FALSE(control("starPrize"));
}

TEST_F(BrowserCoreTest, OnlyAScriptTheLayoutVouchesForPlays) {
    // A layout's script must be one of its own libraries (stored only under the digest the
    // layout names) and must compile; otherwise the page shows without it.
    const base::Json card = base::Json::array({{{"type", "image"}, {"id", "a"}, {"width", 640}, {"height", 100}}});
    const auto libWith = [](const std::string& id, const std::string& script) {
        return base::Json{{"id", id}, {"content", {{"script", script}}}};
    };
    const std::string good = "scene(0)\n{\n    object(\"dot\"): rect: [0, 0, 10, 10]\n    event(5): object(\"dot\"): free:\n}\n";
    struct Case {
        const char* what;
        std::string libs;          // the layout's libraries
        std::string script;        // the library it names as its script
        base::Json served;         // the library "ui.getLibs" serves
        bool rendered, plays;
    };
    const Case cases[] = {
        {"named and vouched for", "s1", "s1", libWith("s1", good), true, true},
        {"not among the libraries", "", "s2", libWith("s2", good), true, false},
        {"does not compile", "s3", "s3", libWith("s3", "scene(0)\n{\n    object(\"dot\") rect\n}\n"), true, false},
        {"served under another digest", "s4", "s4", libWith("s4", good), false, false},
    };
    int renders = 0, natives = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        base::Json layout = {{"device-width", 640}, {"libs", c.libs}, {"content", card}, {"script", c.script}};
        // The digest is of what the layout's author meant; the fourth library is changed on the way.
        base::Json meant = c.served;
        if (std::string(c.what) == "served under another digest") meant["content"]["script"] = good + "# meant\n";
        if (!c.libs.empty()) layout["digests"] = {{c.libs, base::sha256Hex(meant.dump())}};
        const uint64_t version = static_cast<uint64_t>(renders + natives + 20);
        sandbox.appRoad().setHandler("ui.getPage", [layout, version](const sandbox::AppServerRoad::Call&) {
            sandbox::AppServerRoad::Answer answer;
            answer.data = {{"type", "shop"}, {"lversion", version}, {"cversion", version},
                           {"content", base::Json::object()}, {"layout", layout}};
            return answer;
        });
        sandbox.appRoad().setHandler("ui.getLibs", [served = c.served](const sandbox::AppServerRoad::Call&) {
            sandbox::AppServerRoad::Answer answer;
            answer.data = {{"libs", base::Json::array({served})}};
            return answer;
        });
        load(1);
        if (c.rendered) {
            ASSERT_TRUE(env.runUntil([&] { return owner->rendered.size() == static_cast<size_t>(renders + 1); }));
            ++renders;
        } else {
            ASSERT_TRUE(env.runUntil([&] { return owner->nativePages == natives + 1; }));
            ++natives;
        }
        env.fastForwardBy(0.5);
        EXPECT_EQ(core->scriptDirector() != nullptr, c.plays);
        EXPECT_EQ(control("dot") != nullptr, c.plays);
    }
}

TEST_F(BrowserCoreTest, PackageIdsFollowTheParameters) {
    EXPECT_EQ(ZDBrowserCore::packageId("R", "layout", base::Json::object()), "R/layout");
    EXPECT_EQ(ZDBrowserCore::packageId("R", "content", nullptr), "R/content");
    EXPECT_EQ(ZDBrowserCore::packageId("shopWindow", "layout", {{"shopId", "123"}}), "shopWindow/layout?shopId=123");
    EXPECT_EQ(ZDBrowserCore::packageId("p", "content", {{"b", "2"}, {"a", 1}}), "p/content?b=2&a=1");
}

}  // namespace
