#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SDK/Scanner/AVCamCaptureManager_LM.h"
#include "SDK/Scanner/LMMemoryCache.h"
#include "SDK/Scanner/LumenoResult.h"
#include "SDK/Scanner/QVPopupViewController.h"
#include "SDK/Scanner/bpGlobalFunction.h"
#include "SDK/Scanner/bpStateView.h"
#include "SDK/Scanner/lumenoViewControllerDelegate.h"
#include "support/TestEnvironment.h"
#include "base/Application.h"
#include "base/Clock.h"
#include "base/Digest.h"
#include "base/Json.h"
#include "base/TextEncoding.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Camera.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/TouchDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

struct ScannerUtilities : testing::Test {
    test::TestEnvironment env;
};

// A scanner screen as the support code sees it, with a delegate that records hand-offs.
class HostDelegate final : public lumenoViewControllerDelegate {
public:
    void didFind(const std::string& text, const std::shared_ptr<ui::Image>&, SCAN_STRUCT kind) override {
        found.push_back({text, kind.type});
    }
    int32_t shouldUseDefaultBehavior(const std::string&, SCAN_STRUCT) override { return 0; }
    bool lumenoUserTrackArgs(const std::string& event, const base::Json& args) override {
        tracked.push_back({event, args});
        return true;
    }
    std::vector<std::pair<std::string, int>> found;
    std::vector<std::pair<std::string, base::Json>> tracked;
};

class HostScreen final : public ui::ViewController, public lumenoScannerScreen, public QVPopupPresenting {
public:
    std::shared_ptr<lumenoViewControllerDelegate> scannerDelegate() const override { return delegate; }
    std::optional<bool> isShowPopup() const override { return shown; }
    bool answersDismissToRoot() const override { return true; }
    void dismissToRoot(bool reset) override { resets.push_back(reset); }
    std::shared_ptr<HostDelegate> delegate = std::make_shared<HostDelegate>();
    std::optional<bool> shown;
    std::vector<bool> resets;
};

}  // namespace

TEST_F(ScannerUtilities, TextRoutines) {
    EXPECT_TRUE(bpGlobalFunction::isURLString("HTTPS://shop.example/1"));
    EXPECT_TRUE(bpGlobalFunction::isURLString("http://a"));
    EXPECT_FALSE(bpGlobalFunction::isURLString(" http://a"));
    EXPECT_FALSE(bpGlobalFunction::isURLString("ftp://a"));
    EXPECT_FALSE(bpGlobalFunction::isURLString(""));

    EXPECT_EQ("a&amp;b", bpGlobalFunction::replaceSpecial("a&b"));
    EXPECT_EQ("a&b", bpGlobalFunction::replaceSpecialReverse("a&amp;b"));
    EXPECT_EQ("http://img/160x160.jpg_60x60", bpGlobalFunction::pic60To80(std::string("http://img/60x60.jpg_60x60")));
    EXPECT_EQ(std::nullopt, bpGlobalFunction::pic60To80(std::nullopt));
    EXPECT_EQ("/w==", bpGlobalFunction::base64forData(base::Data{0xFF}));
    EXPECT_EQ("", bpGlobalFunction::base64forData({}));
    EXPECT_EQ("a%20b%26c%3D%2F", bpGlobalFunction::URLEncodedString("a b&c=/"));
}

TEST_F(ScannerUtilities, HostsMatchByWholeLabels) {
    struct Case {
        const char* url;
        const char* host;
        bool valid;
    };
    const Case cases[] = {
        {"https://example.com/x", "example.com", true},
        {"https://m.Example.com/x", "example.com", true},
        {"https://m.example.com/x", "EXAMPLE.COM", true},
        {"https://evil-example.com/x", "example.com", false},
        {"https://example.com.evil.net/", "example.com", false},
        {"example.com/x", "example.com", false},
        {"", "example.com", false},
        {"https:///path", "example.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.valid, bpGlobalFunction::isValidUrl(c.url, c.host)) << c.url << " " << c.host;
}

TEST_F(ScannerUtilities, SpansAreBuiltWithEscapedTexts) {
    EXPECT_EQ("<span class=\"Arial14Color51\">   </span> ", bpGlobalFunction::combineFormatString({" ", "3"}));
    EXPECT_EQ("", bpGlobalFunction::combineFormatString({"priceTextYellow12", "12"}));
    EXPECT_EQ("<span class=\"priceTextYellow12\">.50</span> ",
              bpGlobalFunction::combineFormatString({"priceTextYellow12", "12.50"}));
    EXPECT_EQ("<span class=\"title\">a&lt;b&gt; &quot;c&quot;</span> ",
              bpGlobalFunction::combineFormatString({"title", "a<b> \"c\"", "odd"}));
    EXPECT_EQ("<span class=\"x&quot; onclick=&quot;y\">v</span> ",
              bpGlobalFunction::combineFormatString({"x\" onclick=\"y", "v"}));
    EXPECT_EQ("", bpGlobalFunction::combineFormatString({"only"}));
}

TEST_F(ScannerUtilities, RelativeTimes) {
    const base::Date now = base::Date::now();
    const std::pair<double, const char*> cases[] = {
        {0, "刚刚"}, {3599, "刚刚"}, {3600, "1小时前"}, {86399, "23小时前"},
        {86400, "1天前"}, {604799, "6天前"}, {604800, "1周前"}, {-3600, "-1小时前"},
    };
    for (const auto& [ago, text] : cases)
        EXPECT_EQ(text, bpGlobalFunction::sinceNow(base::Date(now.seconds - ago))) << ago;
    auto date = bpGlobalFunction::string2Date("2026-03-04 05:06 and more");
    ASSERT_TRUE(date);
    EXPECT_EQ("03-04 05:06", bpGlobalFunction::getStringFromDate(*date));
    EXPECT_EQ(std::nullopt, bpGlobalFunction::string2Date("2026-03-04 05:0"));
}

TEST_F(ScannerUtilities, FramesBecomeImagesAndCropsStayInside) {
    auto frame = std::make_shared<ui::PixelBuffer>();
    frame->width = 64;
    frame->height = 48;
    frame->bytesPerRow = 64 * 4 + 16;
    frame->pixels.assign(static_cast<size_t>(frame->bytesPerRow) * 48, 0);
    frame->pixels[0] = 255;  // the first pixel blue (B G R A)
    auto image = bpGlobalFunction::imageFromSampleBuffer(std::make_shared<ui::SampleBuffer>(frame, 0));
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(64, image->pixelWidth());
    EXPECT_EQ(ui::ImageOrientation::Right, image->orientation());
    EXPECT_EQ(48, image->size().width);  // shown upright
    const auto first = image->bitmap();
    EXPECT_EQ(0, first.pixels[0]);
    EXPECT_EQ(255, first.pixels[2]);
    EXPECT_EQ(nullptr, bpGlobalFunction::imageFromSampleBuffer(nullptr));

    auto safe = bpGlobalFunction::getSafeImage(image);
    ASSERT_NE(nullptr, safe);
    EXPECT_EQ(image->size(), safe->size());

    auto upright = ui::Image::filled({100, 80}, ui::Color::white(1));
    auto crop = bpGlobalFunction::cropImage(upright, {10, 10, 30, 30});
    ASSERT_NE(nullptr, crop);
    EXPECT_EQ(32, crop->pixelWidth());  // 30 → 32 about the same centre
    auto edge = bpGlobalFunction::cropImage(upright, {90, 70, 40, 40});
    ASSERT_NE(nullptr, edge);
    EXPECT_EQ(10, edge->pixelWidth());  // clipped to the picture
    EXPECT_EQ(nullptr, bpGlobalFunction::cropImage(upright, {200, 200, 8, 8}));
}

TEST_F(ScannerUtilities, TheJumpToTheScannerAppCarriesTheBarcodeAsJson) {
    auto app = base::Application::shared();
    bpGlobalFunction::jumpToLumeno(std::string("69\"}x"));
    ASSERT_EQ(1u, app->openedURLs().size());
    EXPECT_EQ("https://store.apps.example/app/lumeno", app->openedURLs().back());

    app->setInstalledSchemes({"lumeno"});
    bpGlobalFunction::jumpToLumeno(std::string("69\"}x"));
    const std::string prefix = "lumeno://barcode/?data=";
    ASSERT_EQ(0u, app->openedURLs().back().rfind(prefix, 0));
    auto json = base::percentDecode(app->openedURLs().back().substr(prefix.size()));
    ASSERT_TRUE(json);
    EXPECT_EQ("69\"}x", base::Json::parse(*json).at("barcode").get<std::string>());
    bpGlobalFunction::jumpToLumeno(std::nullopt);
    EXPECT_EQ("lumeno://", app->openedURLs().back());
}

TEST_F(ScannerUtilities, AResultIsKeptByTheDigestOfItsText) {
    auto result = std::make_shared<LumenoResult>();
    result->originalString = "http://shop.example/9";
    result->resultType = 2;
    bpGlobalFunction::saveQRCodeResult(result);
    auto cache = bpGlobalFunction::resultCache();
    EXPECT_EQ(100u, cache->cacheCapacity());
    EXPECT_TRUE(cache->dataSaveToDisk);
    const std::string key = base::md5Hex(std::string_view("http://shop.example/9"), base::HexCase::Upper);
    EXPECT_EQ(std::vector<std::string>{key}, cache->allKeys());
    auto back = std::dynamic_pointer_cast<LumenoResult>(cache->objectForKey(key));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(2, back->resultType);
}

TEST_F(ScannerUtilities, AResultHandedOverReachesTheScannersDelegateByItsType) {
    auto screen = std::make_shared<HostScreen>();
    lumenoSingleTon::sharedInstance().setCurrentLumenoVC(screen);
    struct Case {
        int32_t resultType;
        const char* expectText;
        int expectType;
    };
    const Case cases[] = {{2, "original", 1}, {4, "original", 1}, {1, "resolved", 0}, {9, nullptr, 0}};
    for (const auto& c : cases) {
        auto result = std::make_shared<LumenoResult>();
        result->resultType = c.resultType;
        result->originalString = "original";
        result->resultString = "resolved";
        screen->delegate->found.clear();
        screen->resets.clear();
        bpGlobalFunction::lumenoResultDetail(result, screen);
        env.fastForwardBy(0.6);
        if (c.expectText) {
            ASSERT_EQ(1u, screen->delegate->found.size()) << c.resultType;
            EXPECT_EQ(c.expectText, screen->delegate->found.front().first);
            EXPECT_EQ(c.expectType, screen->delegate->found.front().second);
        } else {
            EXPECT_TRUE(screen->delegate->found.empty());
        }
        EXPECT_EQ(std::vector<bool>{true}, screen->resets) << c.resultType;
    }
    // Type 5 shows the original text when the screen does not answer for itself.
    auto card = std::make_shared<LumenoResult>();
    card->resultType = 5;
    card->originalString = "扫到的文字";
    bpGlobalFunction::lumenoResultDetail(card, screen);
    env.fastForwardBy(1);
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_NE(nullptr, alert);
    EXPECT_EQ("扫描内容", alert->title());
    EXPECT_EQ("扫到的文字", alert->message());
}

TEST_F(ScannerUtilities, TheLoadingViewIsAddedOnceAndHiddenOnlyWhileLoading) {
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto loading = bpStateView::sharedInstAll();
    EXPECT_EQ(0, loading->state());
    EXPECT_TRUE(loading->isHidden());
    loading->showStateViewAll();
    loading->showStateViewAll();
    size_t count = 0;
    for (const auto& view : window->subviews()) count += view == loading;
    EXPECT_EQ(1u, count);
    EXPECT_EQ(1, loading->state());
    EXPECT_TRUE(loading->loadingView()->isAnimating());
    ASSERT_NE(nullptr, loading->backView());
    loading->setState(2);
    loading->hideStateView();  // only from state 1
    EXPECT_EQ(2, loading->state());
    loading->setState(1);
    loading->hideStateView();
    EXPECT_EQ(0, loading->state());
    EXPECT_EQ(nullptr, loading->superview());

    auto single = bpStateView::sharedInstSingle();
    EXPECT_EQ(nullptr, single->backView());
    EXPECT_EQ(24, single->frame().size.width);  // the loading picture's size
}

TEST_F(ScannerUtilities, PopupsSlideInCentredAndLeaveWithTheirOverlay) {
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto screen = std::make_shared<HostScreen>();
    screen->init();
    window->setRootViewController(screen);
    env.runUntilIdle();
    const ui::Size source = screen->view()->bounds().size;
    for (int type = 1; type <= 5; ++type) {
        SCOPED_TRACE(type);
        auto popup = ui::View::create({0, 0, 200, 100});
        QVPopupViewController::presentPopupView(*screen, popup, type);
        env.fastForwardBy(0.5);
        EXPECT_EQ((ui::Rect{(source.width - 200) / 2, (source.height - 100) / 2, 200, 100}), popup->frame());
        EXPECT_EQ(1.0, popup->alpha());
        auto overlay = screen->view()->viewWithTag(QVPopupViewController::kOverlayViewTag);
        ASSERT_NE(nullptr, overlay);
        screen->resets.clear();
        QVPopupViewController::dismissPopupViewControllerWithanimationTypeResetCap(*screen, type, true);
        env.fastForwardBy(0.4);
        EXPECT_EQ(nullptr, popup->superview());
        EXPECT_EQ(nullptr, overlay->superview());
        EXPECT_TRUE(screen->resets.empty());  // 0.55 s after the dismissal
        env.fastForwardBy(0.2);
        EXPECT_EQ(std::vector<bool>{true}, screen->resets);
    }

    // A screen that says no popup is shown: nothing changes, nothing is scheduled.
    auto popup = ui::View::create({0, 0, 200, 100});
    QVPopupViewController::presentPopupView(*screen, popup, 4);
    env.fastForwardBy(0.5);
    screen->shown = false;
    screen->resets.clear();
    QVPopupViewController::dismissPopupViewControllerWithanimationTypeResetCap(*screen, 4, true);
    env.fastForwardBy(1);
    EXPECT_NE(nullptr, popup->superview());
    EXPECT_TRUE(screen->resets.empty());

    // The dimmed area of a fade popup is disabled by its first tap.
    screen->shown = std::nullopt;
    auto overlay = screen->view()->viewWithTag(QVPopupViewController::kOverlayViewTag);
    std::shared_ptr<ui::Button> dim;
    for (const auto& view : overlay->subviews())
        if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) dim = button;
    ASSERT_NE(nullptr, dim);
    dim->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(dim->isEnabled());
    env.fastForwardBy(1);
    EXPECT_EQ(nullptr, popup->superview());
    EXPECT_EQ(std::vector<bool>{true}, screen->resets);
}

TEST_F(ScannerUtilities, PicturesScaleUprightAndViewsSlideAcrossEdges) {
    auto landscape = ui::Image::withBitmap(ui::Bitmap(400, 200), 1, ui::ImageOrientation::Right);
    auto scaled = bpGlobalFunction::scaledUIImage(landscape, {100, 100});
    ASSERT_NE(nullptr, scaled);
    EXPECT_EQ((ui::Size{50, 100}), scaled->size());  // upright: turned, fitted
    EXPECT_EQ(ui::ImageOrientation::Up, scaled->orientation());
    auto small = ui::Image::filled({20, 10}, ui::Color::white(1));
    EXPECT_EQ((ui::Size{20, 10}), bpGlobalFunction::scaledUIImage(small, {100, 100})->size());

    auto view = ui::View::create({10, -50, 100, 50});
    bpGlobalFunction::animationView(view, 0, true);  // just above the top edge → just inside it
    env.fastForwardBy(0.5);
    EXPECT_EQ((ui::Rect{10, 0, 100, 50}), view->frame());
    EXPECT_EQ(1.0, view->alpha());
    bpGlobalFunction::animationView(view, 3, false);
    env.fastForwardBy(0.5);
    EXPECT_EQ((ui::Rect{530, 0, 100, 50}), view->frame());
    EXPECT_EQ(0.0, view->alpha());

    auto layer = view->layer();
    bpGlobalFunction::addAdjustingAnimationToLayer(layer, false);
    auto blink = layer->animationForKey("animateOpacity");
    ASSERT_NE(nullptr, blink);
    bpGlobalFunction::addAdjustingAnimationToLayer(layer, false);
    EXPECT_EQ(blink, layer->animationForKey("animateOpacity"));  // one blink at a time
    bpGlobalFunction::addAdjustingAnimationToLayer(layer, true);
    EXPECT_NE(blink, layer->animationForKey("animateOpacity"));
}

namespace {

class TouchCounter final : public bpStateViewDelegate {
public:
    void onStateViewTouchEnd() override { ++touches; }
    int touches = 0;
};

}  // namespace

TEST_F(ScannerUtilities, ATapOnTheLoadingViewReachesItsDelegateAndTheClosingAnimationHidesIt) {
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto loading = bpStateView::sharedInstAll();
    auto counter = std::make_shared<TouchCounter>();
    loading->setDelegate(counter);
    loading->showStateViewAll();
    ui::TouchDriver(window).tap({160, 100});
    env.runUntilIdle();
    EXPECT_EQ(1, counter->touches);
    loading->setState(2);
    ui::TouchDriver(window).tap({160, 100});
    env.runUntilIdle();
    EXPECT_EQ(1, counter->touches);  // only while loading

    bool completed = false;
    loading->setStateCompleted(0, [&] { completed = true; });
    EXPECT_FALSE(loading->isHidden());
    env.fastForwardBy(0.3);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(loading->isHidden());
    EXPECT_EQ(2, loading->state());  // the closing animation leaves the state as it was
}
