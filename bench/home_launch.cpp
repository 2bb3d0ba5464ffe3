// The home tab's launch: from a fresh home page to its first screen drawn with every picture,
// against the in-process sandbox, compared with the same fetches and one drawing done with
// the libraries directly.
//
// What it compares (read UiHomeLaunch / RawHomeLaunch; the goal is a ratio of at most 2):
// - UiHomeLaunch: each iteration starts cold (no kept feed, empty URL caches, emptied with
//   the clock stopped), makes the home page as the UI layer does (FrontPageController in a
//   ZDNavigationController, the root of a 320 × 568 window) and runs the main loop until
//   the feed, the new brands and the banner list have answered, every carousel banner has
//   its picture and every picture view of the first screen shows one; then it snapshots the
//   window once at scale 2. The page is closed after with the clock stopped.
// - RawHomeLaunch: a plain libcurl multi loop fetches the same documents (the feed by GET, the
//   banner list and the brand list as form POSTs to the same endpoints), nlohmann parses them,
//   the loop fetches, all at once, the same pictures the home page fetched (listed from a
//   first UI run), and cairo with pango draws the same first screen onto a 640 × 1136
//   surface: every fill, border and clip of the page, every text laid out anew at its font
//   and width, every picture (the fetched ones, the icons and bars) decoded and drawn at its
//   size.
// Before the runs the plain side's drawing is checked pixel-close to the page's snapshot (set
// DAREV_BENCH_PNG_DIR to write both); the program fails when they differ. Each side reports
// the median of five brief runs, and the ratio of the medians is printed after the runs.
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "BenchMain.h"
#include "AppSandbox.h"
#include "RawScreen.h"

#include "Assist/ZDConfig.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDSFrontPageItem.h"
#include "Logic/Gateway/JsonCellData.h"
#include "Logic/Gateway/ZOZEBrandNewGetBrandList.h"
#include "UI/FrontPage/FrontPageController.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDStyledCell.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Screen.h"
#include "ui/Snapshot.h"
#include "ui/Window.h"

namespace {

constexpr double kFirstScreenHeight = 568;

// The sandbox, and the home feed's address pointed at it.
class HomeSandbox : public bench::AppSandbox {
public:
    HomeSandbox() : AppSandbox("home_launch") {
        if (!started)
            return;
        ZDConfig::setValue("ZC_URL_ZDS_FRONT_PAGE", feedURL());
        ready = true;
    }
    std::string feedURL() const { return server.baseURL() + "/zds/frontpage.json"; }

    bool ready = false;
};

HomeSandbox& homeSandbox() {
    static bench::TemporarySandbox root;
    static HomeSandbox sandbox;
    return sandbox;
}

// Whether every picture view of the first screen shows a picture.
bool firstScreenPicturesShown(ui::View& view, ui::View& window) {
    if (view.isHidden())
        return true;
    const ui::Rect frame = view.convertRectToView(view.bounds(), &window);
    if (frame.origin.y >= kFirstScreenHeight || frame.origin.y + frame.size.height <= 0)
        return true;
    if (auto* picture = dynamic_cast<ZDImageView*>(&view); picture && !picture->image())
        return false;
    for (const auto& child : view.subviews())
        if (!firstScreenPicturesShown(*child, window))
            return false;
    return true;
}

bool homeDrawn(FrontPageController& page, ui::Window& window) {
    if (!page.firstSuccess || !page.brandNewList() || page.bids.empty() || !page.frontPageItem())
        return false;
    for (const auto& cell : page.carouselCells)
        if (cell->viewWithTag(BannerCarouselHost::kSpinnerTag))
            return false;
    return firstScreenPicturesShown(window, window);
}

// Forgets the kept feed and empties the URL caches, so the page fetches everything anew. The
// benchmark leaves it out of the time: the plain side has nothing kept to forget.
void coldStart() {
    base::UserDefaults::standard()->removeObjectForKey(FrontPageController::kCacheKey);
    base::UserDefaults::standard()->removeObjectForKey(FrontPageController::kRefreshKey);
    ZDURLCache::sharedCache()->clearMemoryCache();
    ZDURLCache::sharedCache()->clearDiskCache();
}

// The first screen as the plain side draws it, and the page's own snapshot of it.
struct Copied {
    std::set<std::string> pictures;  // what the page fetched
    RawScene scene;
    std::shared_ptr<ui::Image> snapshot;
};

std::vector<std::pair<std::string, std::string>> pictureFetches(const std::set<std::string>& pictures) {
    std::vector<std::pair<std::string, std::string>> fetches;
    for (const auto& url : pictures)
        fetches.push_back({url, ""});
    return fetches;
}

// One launch (after a cold start by the caller); its first screen is copied when asked. A
// benchmark times the launch to the snapshot, not the closing.
bool launchHome(Copied* copy, benchmark::State* state = nullptr) {
    std::set<std::string>* pictures = copy ? &copy->pictures : nullptr;
    auto window = ui::Window::create(ui::Rect(0, 0, 320, 568));
    auto page = FrontPageController::create();
    window->setRootViewController(ZDNavigationController::withRootViewController(page));
    window->makeKeyAndVisible();
    const bool drawn =
        base::RunLoop::main().runUntil([&] { return homeDrawn(*page, *window); }, 20);
    auto snapshot = ui::snapshotView(*window, 2);
    benchmark::DoNotOptimize(snapshot);
    if (pictures) {
        for (const auto& banner : page->bannerDataList)
            pictures->insert(banner->image);
        if (auto item = page->frontPageItem()) {
            for (const auto& night : item->bedtimeItems)
                if (night.image)
                    pictures->insert(*night.image);
            for (const auto& brand : item->brandItems)
                if (brand.image)
                    pictures->insert(*brand.image);
        }
        // The shown pictures are matched to the fetched ones by their pixels.
        CURLM* multi = curl_multi_init();
        const auto bodies = fetchAll(multi, pictureFetches(*pictures));
        curl_multi_cleanup(multi);
        copy->snapshot = snapshot;
        RawSceneRecorder(copy->scene, fetchedPictureFinder(bodies)).record(*window->layer(), 2);
    }
    bench::untimed(state, [&] {
        window->setRootViewController(nullptr);
        base::RunLoop::main().runUntilIdle();
    });
    return drawn;
}

void UiHomeLaunch(benchmark::State& state) {
    if (!homeSandbox().ready) {
        state.SkipWithError("no sandbox");
        return;
    }
    for (auto _ : state) {
        bench::untimed(&state, coldStart);
        if (!launchHome(nullptr, &state)) {
            state.SkipWithError("the home page was not drawn in time");
            return;
        }
    }
}

// --- the plain baseline ----------------------------------------------------------------------

Copied& copied() {
    static Copied copy;
    if (copy.pictures.empty() && homeSandbox().ready) {
        coldStart();
        if (!launchHome(&copy))
            copy.pictures.clear();
    }
    return copy;
}

// The banner list and the brand list as the home page sent them (the sandbox accepts a signed
// call again within its clock window), so both sides pay the same server work; empty when
// they were not recorded.
std::vector<std::pair<std::string, std::string>> documents() {
    HomeSandbox& sandbox = homeSandbox();
    const auto bannerCalls = sandbox.appServer->calls("banner.getBannerList");
    const auto brandCalls = sandbox.gateway->calls(ZOZEBrandNewGetBrandList::kApiName);
    if (bannerCalls.empty() || brandCalls.empty())
        return {};
    std::string bannerForm;
    for (const auto& [key, value] : bannerCalls.back().fields) {
        char* k = curl_easy_escape(nullptr, key.c_str(), static_cast<int>(key.size()));
        char* v = curl_easy_escape(nullptr, value.c_str(), static_cast<int>(value.size()));
        if (!bannerForm.empty())
            bannerForm.push_back('&');
        bannerForm.append(k).push_back('=');
        bannerForm.append(v);
        curl_free(k);
        curl_free(v);
    }
    const auto& brand = brandCalls.back();
    const std::string brandURL = sandbox.gatewayEndpoint() + (brand.query.empty() ? "" : "?" + brand.query);
    return {
        {sandbox.feedURL(), ""},
        {sandbox.appServerEndpoint(), bannerForm},
        {brandURL, brand.method == "POST" ? brand.body : ""},
    };
}

// The plain side's launch: the documents, each parsed, the pictures fetched, the screen drawn;
// null when the banner list was refused.
cairo_surface_t* plainScreen(CURLM* multi, const std::vector<std::pair<std::string, std::string>>& calls,
                             const std::vector<std::pair<std::string, std::string>>& pictures, const Copied& copy) {
    const auto replies = fetchAll(multi, calls);
    for (const auto& reply : replies)
        if (nlohmann::json::parse(reply, nullptr, false).is_discarded())
            return nullptr;
    if (replies[1].find("\"rows\"") == std::string::npos)
        return nullptr;
    return drawRawScene(copy.scene, fetchAll(multi, pictures), 640, 1136);
}

// Whether the plain side draws what the page drew.
bool sidesAgree() {
    const Copied& copy = copied();
    const auto calls = documents();
    if (copy.pictures.empty() || calls.empty())
        return false;
    CURLM* multi = curl_multi_init();
    cairo_surface_t* screen = plainScreen(multi, calls, pictureFetches(copy.pictures), copy);
    curl_multi_cleanup(multi);
    return screen && rawSidesAgree("home_launch", copy.snapshot, ui::Image::withSurface(screen, 2),
                                   copy.scene.unsupported, rawTextRegions(copy.scene));
}

void RawHomeLaunch(benchmark::State& state) {
    const Copied& copy = copied();
    const auto calls = documents();
    if (copy.pictures.empty() || calls.empty()) {
        state.SkipWithError("no sandbox or no home page to copy");
        return;
    }
    const auto pictures = pictureFetches(copy.pictures);
    CURLM* multi = curl_multi_init();
    for (auto _ : state) {
        cairo_surface_t* screen = plainScreen(multi, calls, pictures, copy);
        if (!screen) {
            state.SkipWithError("the banner list was refused");
            break;
        }
        benchmark::DoNotOptimize(cairo_image_surface_get_data(screen));
        cairo_surface_destroy(screen);
    }
    curl_multi_cleanup(multi);
    state.counters["pictures"] = static_cast<double>(pictures.size());
}

// A brief run times one or a few launches a side, so one launch slowed by another process
// could decide the ratio: each side is run five times and reports the median (every run is
// reported too, so a run that fails is seen).
constexpr int kRepetitions = 5;
BENCHMARK(UiHomeLaunch)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(RawHomeLaunch)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    return runScreenBenchmarks(argc, argv, sidesAgree, "UiHomeLaunch", "RawHomeLaunch", "home_launch");
}
