// The cart screen: a logged-in shopper's server cart of 100 lines of 20 sellers, loaded into
// a fresh cart screen and drawn, against the in-process sandbox, compared with fetching the
// same reply with plain libcurl, parsing it with nlohmann and drawing the same rows once with
// cairo and pango.
//
// What it compares (read UiCartScreen / RawCartScreen; the goal is a ratio of at most 2):
// - UiCartScreen: each iteration starts cold (empty URL caches, emptied with the clock
//   stopped), marks the cart snapshot stale, pushes a new cart screen on a
//   ZDNavigationController in a 320 × 568 window, runs the main loop until the cart query
//   has answered and the groups are on screen, and snapshots the window once at scale 2
//   (the line pictures load on their own and are not waited for). The window and its
//   navigation are made before, and the screen closed after, with the clock stopped.
// - RawCartScreen: a plain libcurl request sends the same query (the form the screen sent),
//   nlohmann parses the reply, and cairo with pango draws the same first screen onto a
//   640 × 1136 surface: every fill, border and clip of the screen, every text laid out anew at
//   its font and width (the labels' and those the lines draw), every picture (the lines'
//   placeholders, the icons and bars, decoded once before the runs as the app keeps them)
//   drawn at its size.
// Before the runs the plain side's drawing is checked pixel-close to the screen's snapshot
// (set DAREV_BENCH_PNG_DIR to write both); the program fails when they differ.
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

#include "Assist/ZDURLCache.h"

#include "SDK/Gateway/VADODAccountInfo.h"
#include "UI/Cart/ZDBagCell.h"
#include "UI/Cart/ZDBagViewController.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDTableView.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/TradeStore.h"
#include "ui/Snapshot.h"
#include "ui/Window.h"

namespace {

constexpr char kShopper[] = "cart-bench";
constexpr int kLines = 100;
constexpr int kSellers = 20;

class CartSandbox : public bench::AppSandbox {
public:
    CartSandbox() : AppSandbox("cart_screen") {
        if (!started)
            return;
        auto session = gateway->createSession(kShopper);
        auto account = VADODAccountInfo::shareInstance();
        account->setNick(kShopper);
        account->setSid(session.sid);
        account->setEcode(session.ecode);
        ready = fillCart();
    }

    // 100 lines of 20 shops: as even as the shops' items allow, SKU items with their first
    // SKU in stock.
    bool fillCart() {
        auto store = sandbox::TradeStore::shared(base::appendPath(server.dataFolder(), "gateway"));
        store->setCartCapacity(kLines);
        std::vector<int64_t> shops;
        std::vector<int> perShop;
        std::set<int64_t> taken;
        int added = 0;
        for (int cap = kLines / kSellers; cap <= kLines && added < kLines; cap *= 2)
            for (const auto& item : sandbox::Catalogue::shared().items) {
                if (added == kLines) break;
                if (item.soldOut || taken.count(item.id) ||
                    item.promotion.kind == sandbox::CataloguePromotion::Kind::LimitDiscount)
                    continue;
                size_t shop = 0;
                while (shop < shops.size() && shops[shop] != item.shopId) ++shop;
                if (shop == shops.size()) {
                    if (static_cast<int>(shops.size()) == kSellers) continue;
                    shops.push_back(item.shopId);
                    perShop.push_back(0);
                }
                if (perShop[shop] >= cap) continue;
                base::Json data = {{"itemId", item.id}, {"quantity", 1}};
                for (const auto& sku : item.skus)
                    if (sku.quantity > 0) {
                        data["skuId"] = sku.id;
                        break;
                    }
                if (store->addAppCart(kShopper, data).code != 0) continue;
                taken.insert(item.id);
                ++perShop[shop];
                ++added;
            }
        if (added != kLines) std::fprintf(stderr, "cart_screen: only %d lines could be put in the cart\n", added);
        return added == kLines;
    }

    bool ready = false;
};

CartSandbox& cartSandbox() {
    static bench::TemporarySandbox root;
    static CartSandbox sandbox;
    return sandbox;
}

// The first screen as the plain side draws it, and the screen's own snapshot of it.
struct Copied {
    RawScene scene;
    std::shared_ptr<ui::Image> snapshot;
    int rows = -1;
};

// Empties the URL caches, so the lines' pictures are fetched anew as on a first opening. The
// benchmark leaves it out of the time: the plain side has nothing kept to forget.
void coldStart() {
    ZDURLCache::sharedCache()->clearMemoryCache();
    ZDURLCache::sharedCache()->clearDiskCache();
}

// One load of the cart screen; the number of line rows it showed. The first screen is copied
// when asked. A benchmark's time runs from the push to the snapshot.
int loadOnce(Copied* copy = nullptr, benchmark::State* state = nullptr) {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ZDNavigationController> navigation;
    bench::untimed(state, [&] {
        base::NotificationCenter::defaultCenter().postNotificationName(ZDRefreshShopCartNotification);
        window = ui::Window::create(ui::Rect(0, 0, 320, 568));
        navigation = ZDNavigationController::withRootViewController(ZDViewController::create());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        base::RunLoop::main().runUntilIdle();
    });
    auto screen = ZDBagViewController::create(1, "", "0", false);
    navigation->pushViewController(screen, false);
    const bool loaded = base::RunLoop::main().runUntil(
        [&] { return !screen->isLoading() && !screen->groupModels().empty(); }, 20);
    auto snapshot = ui::snapshotView(*window, 2);
    benchmark::DoNotOptimize(snapshot);
    int rows = 0;
    if (loaded && screen->tableView())
        for (const auto& cell : screen->tableView()->visibleCells()) rows += std::dynamic_pointer_cast<ZDBagCell>(cell) ? 1 : 0;
    if (loaded && copy) {
        copy->snapshot = snapshot;
        copy->rows = rows;
        RawSceneRecorder(copy->scene, nullptr).record(*window->layer(), 2);
    }
    bench::untimed(state, [&] {
        window->setRootViewController(nullptr);
        base::RunLoop::main().runUntilIdle();
    });
    return loaded ? rows : -1;
}

void UiCartScreen(benchmark::State& state) {
    if (!cartSandbox().ready) {
        state.SkipWithError("no sandbox or no cart");
        return;
    }
    for (auto _ : state) {
        bench::untimed(&state, coldStart);
        if (loadOnce(nullptr, &state) < 1) {
            state.SkipWithError("the cart was not shown in time");
            return;
        }
    }
}

Copied& copied() {
    static Copied copy;
    if (copy.rows < 0 && cartSandbox().ready) {
        coldStart();
        loadOnce(&copy);
    }
    return copy;
}

// The plain side's load: the query, its reply parsed, the screen drawn; null when refused.
cairo_surface_t* plainScreen(CURLM* multi, const std::string& form, const Copied& copy) {
    const auto replies = fetchAll(multi, {{cartSandbox().appServerEndpoint(), form}});
    const auto reply = nlohmann::ordered_json::parse(replies[0], nullptr, false);
    if (reply.is_discarded() || !reply["data"]["validGroupList"].is_array() || reply["data"]["validGroupList"].empty())
        return nullptr;
    return drawRawScene(copy.scene, {}, 640, 1136);
}

// Whether the plain side draws what the screen drew.
bool sidesAgree() {
    const Copied& copy = copied();
    const std::string form = bench::recordedForm(*cartSandbox().appServer, "darevCart.queryCartList");
    if (copy.rows < 1 || form.empty())
        return false;
    CURLM* multi = curl_multi_init();
    cairo_surface_t* screen = plainScreen(multi, form, copy);
    curl_multi_cleanup(multi);
    return screen && rawSidesAgree("cart_screen", copy.snapshot, ui::Image::withSurface(screen, 2), copy.scene.unsupported, rawTextRegions(copy.scene));
}

void RawCartScreen(benchmark::State& state) {
    const Copied& copy = copied();
    const std::string form = bench::recordedForm(*cartSandbox().appServer, "darevCart.queryCartList");
    if (copy.rows < 1 || form.empty()) {
        state.SkipWithError("no cart screen to copy");
        return;
    }
    CURLM* multi = curl_multi_init();
    for (auto _ : state) {
        cairo_surface_t* screen = plainScreen(multi, form, copy);
        if (!screen) {
            state.SkipWithError("the cart query was refused");
            break;
        }
        benchmark::DoNotOptimize(cairo_image_surface_get_data(screen));
        cairo_surface_destroy(screen);
    }
    curl_multi_cleanup(multi);
    state.counters["rows"] = copy.rows;
}

BENCHMARK(UiCartScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RawCartScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return runScreenBenchmarks(argc, argv, sidesAgree, "UiCartScreen", "RawCartScreen", "cart_screen");
}
