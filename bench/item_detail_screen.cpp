// Opening an item with 60 SKUs: from the push of its detail page to its first screen drawn
// with its picture, against the in-process sandbox, compared with the same fetches and one
// drawing done with the libraries directly.
//
// What it compares (read UiItemDetailScreen / RawItemDetailScreen; the goal is a ratio of at
// most 2):
// - UiItemDetailScreen: each iteration starts cold (empty URL caches, emptied with the
//   clock stopped), pushes a DetailController for the item on a ZDNavigationController in a
//   320 × 568 window and runs the main loop until the detail has answered, the page is
//   built (top view with the price block, buttons and status lines, the section headers,
//   the foot view with the shop's ratings, the cart button) and the picture pager shows the
//   item's own picture; then it snapshots the window once at scale 2. The window and its
//   navigation are made before, and the page closed after, with the clock stopped.
// - RawItemDetailScreen: a plain libcurl multi loop sends the same detail query (the same
//   signed form post), nlohmann parses the reply, the loop fetches the same picture the page
//   showed, and cairo with pango draws the same first screen onto a 640 × 1136 surface: every
//   fill, border and clip of the page, every text laid out anew at its font and width, every
//   picture (the fetched one, the icons and bars) decoded and drawn at its size.
// Before the runs the plain side's drawing is checked pixel-close to the page's snapshot (set
// DAREV_BENCH_PNG_DIR to write both); the program fails when they differ. Each side reports
// the median of five brief runs.
// The item's detail is the sandbox's reply for a catalogue item with its SKU branches widened
// to 60 SKUs (6 colours × 10 sizes, each with its price and stock), served to both sides as
// a scripted reply of the app server.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include "BenchMain.h"
#include "AppSandbox.h"
#include "RawScreen.h"

#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDDetail.h"
#include "UI/Detail/DetailController.h"
#include "UI/Detail/DetailTopView.h"
#include "UI/Detail/ItemPhotoController.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationController.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Snapshot.h"
#include "ui/Window.h"

namespace {

constexpr char kDetailApi[] = "darevDetail.query";
constexpr int kColours = 6;
constexpr int kSizes = 10;

// The sandbox and the catalogue item the page shows: on sale, with two SKU properties.
class DetailSandbox : public bench::AppSandbox {
public:
    DetailSandbox() : AppSandbox("item_detail_screen") {
        if (!started)
            return;
        for (const auto& item : sandbox::Catalogue::shared().items)
            if (!item.soldOut && !item.groupBuy && !item.presale && item.skuProperties.size() == 2) {
                itemId = item.id;
                break;
            }
        ready = itemId != 0;
    }

    int64_t itemId = 0;
    std::string wideReply;  // the detail reply with 60 SKUs, once made
    bool ready = false;
};

DetailSandbox& detailSandbox() {
    static bench::TemporarySandbox root;
    static DetailSandbox sandbox;
    return sandbox;
}

// The sandbox's detail reply with its SKU branches widened to 6 colours × 10 sizes.
std::string widenedReply(const std::string& body) {
    auto reply = base::parseJson(body);
    if (!reply || !reply->contains("data") || !(*reply)["data"].is_object())
        return {};
    base::Json& data = (*reply)["data"];
    base::Json colours = base::Json::array(), sizes = base::Json::array(), skus = base::Json::array();
    const char* names[] = {"月白", "天青", "墨黑", "米黄", "豆绿", "酒红"};
    for (int c = 0; c < kColours; ++c)
        colours.push_back({{"id", 28320 + c}, {"name", names[c]}});
    for (int s = 0; s < kSizes; ++s)
        sizes.push_back({{"id", 100038 + s}, {"name", std::to_string(38 + s)}});
    const base::Json defaultPrice = data["price"].value("def", base::Json::object());
    data["price"]["skuPriceMap"] = base::Json::object();
    data["inventory"]["skuInventoryMap"] = base::Json::object();
    int total = 0;
    for (int c = 0; c < kColours; ++c)
        for (int s = 0; s < kSizes; ++s) {
            const int64_t id = 4100001000000LL + c * 100 + s;
            skus.push_back({{"id", id},
                            {"propPath", "1627207:" + std::to_string(28320 + c) + ";20509:" + std::to_string(100038 + s)}});
            data["price"]["skuPriceMap"][std::to_string(id)] = defaultPrice;
            const int quantity = (c * 7 + s) % 40;
            total += quantity;
            data["inventory"]["skuInventoryMap"][std::to_string(id)] = {{"quantity", quantity}, {"type", 0}};
        }
    data["inventory"]["totalQuantity"] = total;
    data["sku"] = {{"props", {{{"id", 1627207}, {"name", "颜色分类"}, {"values", colours}},
                              {{"id", 20509}, {"name", "尺码"}, {"values", sizes}}}},
                   {"skus", skus}};
    data["item"]["hasSku"] = true;
    return reply->dump();
}

// Whether the page is built and its pager shows the item's own picture (not the placeholder).
bool firstScreenDrawn(DetailController& page) {
    auto top = page.topView();
    if (!top || !page.tableView() || !page.shopCartBtn() || !top->picController())
        return false;
    static const auto placeholder = ZDImage::imageNamed(ZDNavigationBar::themeLib().imgDefault520);
    auto picture = top->picController()->getShowImage();
    return picture && picture != placeholder;
}

// Empties the URL caches, so the page fetches its picture anew. The benchmark leaves it out of
// the time: the plain side has no cache to empty.
void coldStart() {
    ZDURLCache::sharedCache()->clearMemoryCache();
    ZDURLCache::sharedCache()->clearDiskCache();
}

// The first screen as the plain side draws it, and the page's own snapshot of it.
struct Copied {
    std::string picture;  // the detail's first picture, the one fetched body of the scene
    RawScene scene;
    std::shared_ptr<ui::Image> snapshot;
};

// One opening of the item (on caches emptied by the caller); the first screen is copied when
// asked. A benchmark's time runs from the push to the snapshot.
bool openOnce(Copied* copy, benchmark::State* state = nullptr) {
    DetailSandbox& sandbox = detailSandbox();
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ZDNavigationController> navigation;
    bench::untimed(state, [&] {
        if (!sandbox.wideReply.empty())
            sandbox.appServer->script(kDetailApi, {.body = sandbox.wideReply});
        window = ui::Window::create(ui::Rect(0, 0, 320, 568));
        navigation = ZDNavigationController::withRootViewController(ZDViewController::create());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        base::RunLoop::main().runUntilIdle();
    });
    auto page = DetailController::initWithItemID(std::to_string(sandbox.itemId));
    navigation->pushViewController(page, false);
    const bool drawn = base::RunLoop::main().runUntil([&] { return firstScreenDrawn(*page); }, 20);
    auto snapshot = ui::snapshotView(*window, 2);
    benchmark::DoNotOptimize(snapshot);
    if (drawn && copy && page->itemDetail() && page->itemDetail()->item &&
        !page->topView()->picController()->imageUrls().empty()) {
        copy->picture = page->topView()->picController()->imageUrls().front();
        copy->snapshot = snapshot;
        const auto shown = page->topView()->picController()->getShowImage();
        RawSceneRecorder(copy->scene, [&](const ui::Image& image) { return &image == shown.get() ? 0 : -1; })
            .record(*window->layer(), 2);
    }
    bench::untimed(state, [&] {
        window->setRootViewController(nullptr);
        base::RunLoop::main().runUntilIdle();
    });
    return drawn;
}

// Makes the widened reply from a first, plain opening (the app's own signed call, sent again
// with libcurl for the sandbox's reply); then the page is opened once on it.
bool prepare() {
    DetailSandbox& sandbox = detailSandbox();
    if (!sandbox.ready)
        return false;
    if (!sandbox.wideReply.empty())
        return true;
    coldStart();
    if (!openOnce(nullptr))
        return false;
    const std::string form = bench::recordedForm(*sandbox.appServer, kDetailApi);
    CURLM* multi = curl_multi_init();
    const auto replies = fetchAll(multi, {{sandbox.appServerEndpoint(), form}});
    curl_multi_cleanup(multi);
    sandbox.wideReply = widenedReply(replies.front());
    return !sandbox.wideReply.empty();
}

void UiItemDetailScreen(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("no sandbox or no detail reply");
        return;
    }
    for (auto _ : state) {
        bench::untimed(&state, coldStart);
        if (!openOnce(nullptr, &state)) {
            state.SkipWithError("the first screen was not drawn in time");
            return;
        }
    }
}

Copied& copied() {
    static Copied copy;
    if (copy.picture.empty() && prepare()) {
        DetailSandbox& sandbox = detailSandbox();
        const size_t before = sandbox.appServer->calls().size(), beforeGateway = sandbox.gateway->calls().size();
        coldStart();
        openOnce(&copy);
        // What the page asked of the sandbox for its first screen, for the record.
        const auto calls = sandbox.appServer->calls();
        for (size_t at = before; at < calls.size(); ++at)
            std::fprintf(stderr, "the page called the app server's %s\n", calls[at].api.c_str());
        const auto gatewayCalls = sandbox.gateway->calls();
        for (size_t at = beforeGateway; at < gatewayCalls.size(); ++at)
            std::fprintf(stderr, "the page called the gateway's %s\n", gatewayCalls[at].api.c_str());
    }
    return copy;
}

// The plain side's opening: the query, its reply parsed, the picture fetched, the screen drawn.
cairo_surface_t* plainScreen(CURLM* multi, const std::string& form, const Copied& copy) {
    DetailSandbox& sandbox = detailSandbox();
    auto replies = fetchAll(multi, {{sandbox.appServerEndpoint(), form}});
    const auto reply = nlohmann::json::parse(replies[0], nullptr, false);
    if (reply.is_discarded() || !reply["data"]["price"].contains("skuPriceMap"))
        return nullptr;
    return drawRawScene(copy.scene, fetchAll(multi, {{copy.picture, ""}}), 640, 1136);
}

bool drawPlainScreen(CURLM* multi, const std::string& form, const Copied& copy) {
    cairo_surface_t* screen = plainScreen(multi, form, copy);
    if (!screen)
        return false;
    benchmark::DoNotOptimize(cairo_image_surface_get_data(screen));
    cairo_surface_destroy(screen);
    return true;
}

// Whether the plain side draws what the page drew.
bool sidesAgree() {
    DetailSandbox& sandbox = detailSandbox();
    const Copied& copy = copied();
    if (copy.picture.empty())
        return false;
    sandbox.appServer->script(kDetailApi, {.body = sandbox.wideReply});
    CURLM* multi = curl_multi_init();
    cairo_surface_t* screen = plainScreen(multi, bench::recordedForm(*sandbox.appServer, kDetailApi), copy);
    curl_multi_cleanup(multi);
    return screen && rawSidesAgree("item_detail_screen", copy.snapshot, ui::Image::withSurface(screen, 2),
                                   copy.scene.unsupported, rawTextRegions(copy.scene));
}

void RawItemDetailScreen(benchmark::State& state) {
    DetailSandbox& sandbox = detailSandbox();
    const Copied& copy = copied();
    if (copy.picture.empty()) {
        state.SkipWithError("no sandbox or no first screen to copy");
        return;
    }
    // The detail query as the page sent it (the sandbox accepts a signed call again within its
    // clock window), answered with the same scripted reply.
    const std::string form = bench::recordedForm(*sandbox.appServer, kDetailApi);
    CURLM* multi = curl_multi_init();
    for (auto _ : state) {
        sandbox.appServer->script(kDetailApi, {.body = sandbox.wideReply});
        if (!drawPlainScreen(multi, form, copy)) {
            state.SkipWithError("the detail query was refused");
            break;
        }
    }
    curl_multi_cleanup(multi);
}

// A brief run times one or a few pages a side, so one page slowed by another process could
// decide the ratio: each side is run five times and reports the median (every run is
// reported too, so a run that fails is seen).
constexpr int kRepetitions = 5;
BENCHMARK(UiItemDetailScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);
BENCHMARK(RawItemDetailScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(kRepetitions);

}  // namespace

int main(int argc, char** argv) {
    return runScreenBenchmarks(argc, argv, sidesAgree, "UiItemDetailScreen", "RawItemDetailScreen", "item_detail_screen");
}
