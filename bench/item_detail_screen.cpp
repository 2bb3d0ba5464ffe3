// Opening an item with 60 SKUs: from the push of its detail page to its first screen drawn
// with its picture, against the in-process sandbox, compared with the same fetches and one
// drawing done with the libraries directly.
//
// What it compares (read UiItemDetailScreen / RawItemDetailScreen; the goal is a ratio of at
// most 2):
// - UiItemDetailScreen: each iteration starts cold (empty URL caches), pushes a
//   DetailController for the item on a ZDNavigationController in a 320 × 568 window and runs
//   the main loop until the detail has answered, the page is built (top view with the price
//   block, buttons and status lines, the section headers, the foot view with the shop's
//   ratings, the cart button) and the picture pager shows the item's own picture; then it
//   snapshots the window once at scale 2.
// - RawItemDetailScreen: a plain libcurl multi loop sends the same detail query (the same
//   signed form post) and then fetches the same picture the page showed, decodes it and draws
//   it once with cairo onto a 640 × 1136 surface.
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

// One opening of the item; the detail's first picture is given back when asked.
bool openOnce(std::string* picture) {
    DetailSandbox& sandbox = detailSandbox();
    ZDURLCache::sharedCache()->clearMemoryCache();
    ZDURLCache::sharedCache()->clearDiskCache();
    if (!sandbox.wideReply.empty())
        sandbox.appServer->script(kDetailApi, {.body = sandbox.wideReply});
    auto window = ui::Window::create(ui::Rect(0, 0, 320, 568));
    auto navigation = ZDNavigationController::withRootViewController(ZDViewController::create());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    base::RunLoop::main().runUntilIdle();
    auto page = DetailController::initWithItemID(std::to_string(sandbox.itemId));
    navigation->pushViewController(page, false);
    const bool drawn = base::RunLoop::main().runUntil([&] { return firstScreenDrawn(*page); }, 20);
    auto snapshot = ui::snapshotView(*window, 2);
    benchmark::DoNotOptimize(snapshot);
    if (drawn && picture && page->itemDetail() && page->itemDetail()->item &&
        !page->topView()->picController()->imageUrls().empty())
        *picture = page->topView()->picController()->imageUrls().front();
    window->setRootViewController(nullptr);
    base::RunLoop::main().runUntilIdle();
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
        if (!openOnce(nullptr)) {
            state.SkipWithError("the first screen was not drawn in time");
            return;
        }
    }
}

void RawItemDetailScreen(benchmark::State& state) {
    DetailSandbox& sandbox = detailSandbox();
    std::string picture;
    if (!prepare() || !openOnce(&picture) || picture.empty()) {
        state.SkipWithError("no sandbox or no first screen to copy");
        return;
    }
    // The detail query as the page sent it (the sandbox accepts a signed call again within its
    // clock window), answered with the same scripted reply.
    const std::string form = bench::recordedForm(*sandbox.appServer, kDetailApi);
    CURLM* multi = curl_multi_init();
    for (auto _ : state) {
        sandbox.appServer->script(kDetailApi, {.body = sandbox.wideReply});
        auto replies = fetchAll(multi, {{sandbox.appServerEndpoint(), form}});
        if (replies[0].find("\"skuPriceMap\"") == std::string::npos) {
            state.SkipWithError(("the detail query was refused: " + replies[0]).c_str());
            break;
        }
        paintScreen(fetchAll(multi, {{picture, ""}}), [](cairo_t* cr, const std::string& body) {
            paintPicture(cr, body, 0, 128, 640, 640);
        });
        benchmark::DoNotOptimize(replies);
    }
    curl_multi_cleanup(multi);
}

BENCHMARK(UiItemDetailScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RawItemDetailScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    bench::RatioReporter reporter("UiItemDetailScreen", "RawItemDetailScreen", "item_detail_screen", 2);
    const int result = bench::runBenchmarks(argc, argv, &reporter);
    curl_global_cleanup();
    return result;
}
