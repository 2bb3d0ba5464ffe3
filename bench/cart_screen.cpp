// The cart screen: a logged-in shopper's server cart of 100 lines of 20 sellers, loaded into
// a fresh cart screen and drawn, against the in-process sandbox, compared with fetching the
// same reply with plain libcurl, parsing it with nlohmann and drawing the same rows once with
// cairo and pango.
//
// What it compares (read UiCartScreen / RawCartScreen; the goal is a ratio of at most 2):
// - UiCartScreen: each iteration marks the cart snapshot stale, pushes a new cart screen on a
//   ZDNavigationController in a 320 × 568 window, runs the main loop until the cart query
//   has answered and the groups are on screen, and snapshots the window once at scale 2
//   (the line pictures load on their own and are not waited for).
// - RawCartScreen: a plain libcurl request sends the same query (the form the screen sent),
//   nlohmann parses the reply, and cairo with pango draws, onto a 640 × 1136 surface, a
//   header and the title, price and quantity lines of as many rows as the screen showed.
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <curl/curl.h>
#include <nlohmann/json.hpp>
#include <pango/pangocairo.h>

#include "BenchMain.h"
#include "RawPango.h"
#include "AppSandbox.h"
#include "RawScreen.h"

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

// One load of the cart screen; the number of line rows it showed.
int loadOnce() {
    base::NotificationCenter::defaultCenter().postNotificationName(ZDRefreshShopCartNotification);
    auto window = ui::Window::create(ui::Rect(0, 0, 320, 568));
    auto navigation = ZDNavigationController::withRootViewController(ZDViewController::create());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    base::RunLoop::main().runUntilIdle();
    auto screen = ZDBagViewController::create(1, "", "0", false);
    navigation->pushViewController(screen, false);
    const bool loaded = base::RunLoop::main().runUntil(
        [&] { return !screen->isLoading() && !screen->groupModels().empty(); }, 20);
    auto snapshot = ui::snapshotView(*window, 2);
    benchmark::DoNotOptimize(snapshot);
    int rows = 0;
    if (loaded && screen->tableView())
        for (const auto& cell : screen->tableView()->visibleCells()) rows += std::dynamic_pointer_cast<ZDBagCell>(cell) ? 1 : 0;
    window->setRootViewController(nullptr);
    base::RunLoop::main().runUntilIdle();
    return loaded ? rows : -1;
}

void UiCartScreen(benchmark::State& state) {
    if (!cartSandbox().ready) {
        state.SkipWithError("no sandbox or no cart");
        return;
    }
    for (auto _ : state)
        if (loadOnce() < 1) {
            state.SkipWithError("the cart was not shown in time");
            return;
        }
}

void drawText(cairo_t* cr, PangoLayout* layout, const std::string& text, double x, double y, int size) {
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, "sans");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

void RawCartScreen(benchmark::State& state) {
    CartSandbox& sandbox = cartSandbox();
    const int rows = sandbox.ready ? loadOnce() : -1;
    const std::string form = bench::recordedForm(*sandbox.appServer, "darevCart.queryCartList");
    if (rows < 1 || form.empty()) {
        state.SkipWithError("no cart screen to copy");
        return;
    }
    const std::vector<std::pair<std::string, std::string>> query = {{sandbox.appServerEndpoint(), form}};
    CURLM* multi = curl_multi_init();
    for (auto _ : state) {
        const auto replies = fetchAll(multi, query);
        const auto reply = nlohmann::ordered_json::parse(replies[0], nullptr, false);
        const auto& groups = reply["data"]["validGroupList"];
        if (!groups.is_array() || groups.empty()) {
            state.SkipWithError("the cart query was refused");
            break;
        }
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, 2, 2);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        PangoLayout* layout = pango_layout_new(rawPangoContext());
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        double y = 64;
        int drawn = 0;
        for (const auto& group : groups) {
            drawText(cr, layout, group["groupinfo"]["groupTitle"].get<std::string>(), 47.5, y + 8, 15);
            y += 50;
            for (const auto& line : group["itemList"]) {
                if (drawn == rows) break;
                drawText(cr, layout, line["itemDisplayPart"]["title"].get<std::string>(), 105.5, y + 10, 12);
                drawText(cr, layout, "价格：¥" + line["price"]["unitPrice"].get<std::string>(), 105.5, y + 29, 12);
                drawText(cr, layout, "数量：" + std::to_string(line["itemDisplayPart"]["quantity"].get<int>()), 105.5,
                         y + 46, 12);
                y += 88;
                ++drawn;
            }
            if (drawn == rows) break;
        }
        cairo_surface_flush(surface);
        g_object_unref(layout);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    curl_multi_cleanup(multi);
    state.counters["rows"] = rows;
}

BENCHMARK(UiCartScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RawCartScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    bench::RatioReporter reporter("UiCartScreen", "RawCartScreen", "cart_screen", 2);
    const int result = bench::runBenchmarks(argc, argv, &reporter);
    curl_global_cleanup();
    return result;
}
