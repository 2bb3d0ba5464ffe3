// A committed search: from the keyword's return to the first screen of results drawn with
// its pictures, against the in-process sandbox, compared with the same fetches and one
// drawing done with the libraries directly.
//
// What it compares (read UiSearchFirstPage / RawSearchFirstPage; the goal is a ratio of at
// most 2):
// - UiSearchFirstPage: each iteration starts cold (empty URL caches, emptied with the clock
//   stopped), makes the result page of a brand's keyword as the search bar's return does
//   (SearchResultListController for the committed keyword, pushed on a
//   ZDNavigationController in a 320 × 568 window) and runs the main loop until the item
//   search and the brand lookup have answered, the brand's logo is shown and every item row
//   of the first screen shows its own picture; then it snapshots the window once at scale
//   2. The window and its navigation are made before, and the page closed after, with the
//   clock stopped.
// - RawSearchFirstPage: a plain libcurl multi loop sends the same item search and brand
//   lookup (the same signed form posts), nlohmann parses both replies, the loop fetches, all
//   at once, the same pictures the page showed (listed from a first UI run), and cairo with
//   pango draws the same first screen onto a 640 × 1136 surface: every fill, border and clip
//   of the page, every text laid out anew at its font and width, every picture (the fetched
//   ones, the icons and bars) decoded and drawn at its size.
// Before the runs the plain side's drawing is checked pixel-close to the page's snapshot (set
// DAREV_BENCH_PNG_DIR to write both); the program fails when they differ.
#include <algorithm>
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
#include "Logic/Engine/ZDBrandResponses.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Search/ItemListCell.h"
#include "UI/Search/SearchResultListController.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Snapshot.h"
#include "ui/Window.h"

namespace {

constexpr char kKeyword[] = "青瓷坊";  // a brand's name: items and the brand header

// The sandbox: its search and brand roads serve the catalogue as they are.
class SearchSandbox : public bench::AppSandbox {
public:
    SearchSandbox() : AppSandbox("search_first_page") { ready = started; }

    bool ready = false;
};

SearchSandbox& searchSandbox() {
    static bench::TemporarySandbox root;
    static SearchSandbox sandbox;
    return sandbox;
}

// The first screen as the plain side draws it, and the page's own snapshot of it.
struct Copied {
    std::vector<std::string> pictures;           // the fetched pictures' addresses
    std::vector<const ui::Image*> shownImages;  // what each became on the page
    RawScene scene;
    std::shared_ptr<ui::Image> snapshot;
};

// Whether the first screen is drawn with its pictures; the pictures it shows are listed in
// `copy` when given.
bool firstScreenDrawn(SearchResultListController& page, Copied* copy) {
    auto list = page.itemList();
    auto brand = page.rsp();
    if (!brand || !list || list->isLoading() || page.items().empty())
        return false;
    if (brand->hasBrand && !page.brandImgView()->image())
        return false;
    static const auto placeholder = ZDImage::imageNamed("darev_default_160");
    int shown = 0;
    for (size_t row = 0; row < page.items().size(); ++row) {
        // Only rows in sight have cells.
        auto cell = std::dynamic_pointer_cast<ItemListCell>(list->tableView()->cellForRowAtIndexPath({0, static_cast<int>(row)}));
        if (!cell)
            continue;
        if (!cell->imgView()->image() || cell->imgView()->image() == placeholder)
            return false;
        ++shown;
        if (copy) {
            copy->pictures.push_back(item_cells::pictureURL(*page.items()[row], ItemListCell::kPictureSide));
            copy->shownImages.push_back(cell->imgView()->image().get());
        }
    }
    if (copy && brand->hasBrand) {
        copy->pictures.push_back(brand->logoUrl);
        copy->shownImages.push_back(page.brandImgView()->image().get());
    }
    return shown > 0;
}

// Empties the URL caches, so the page fetches its pictures anew. The benchmark leaves it out
// of the time: the plain side has no cache to empty.
void coldStart() {
    ZDURLCache::sharedCache()->clearMemoryCache();
    ZDURLCache::sharedCache()->clearDiskCache();
}

// One search (on caches emptied by the caller); its first screen is copied when asked. A
// benchmark's time runs from the push to the snapshot.
bool searchOnce(Copied* copy, benchmark::State* state = nullptr) {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ZDNavigationController> navigation;
    bench::untimed(state, [&] {
        window = ui::Window::create(ui::Rect(0, 0, 320, 568));
        navigation = ZDNavigationController::withRootViewController(ZDViewController::create());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        base::RunLoop::main().runUntilIdle();
    });
    // The search bar's return: the committed keyword's page, pushed.
    auto page = SearchResultListController::forCommittedSearch(kKeyword, 0, false);
    navigation->pushViewController(page, false);
    const bool drawn = base::RunLoop::main().runUntil([&] { return firstScreenDrawn(*page, nullptr); }, 20);
    auto snapshot = ui::snapshotView(*window, 2);
    benchmark::DoNotOptimize(snapshot);
    if (drawn && copy) {
        firstScreenDrawn(*page, copy);
        copy->snapshot = snapshot;
        RawSceneRecorder(copy->scene, [&](const ui::Image& image) {
            auto at = std::find(copy->shownImages.begin(), copy->shownImages.end(), &image);
            return at == copy->shownImages.end() ? -1 : static_cast<int>(at - copy->shownImages.begin());
        }).record(*window->layer(), 2);
    }
    bench::untimed(state, [&] {
        window->setRootViewController(nullptr);
        base::RunLoop::main().runUntilIdle();
    });
    return drawn;
}

void UiSearchFirstPage(benchmark::State& state) {
    if (!searchSandbox().ready) {
        state.SkipWithError("no sandbox");
        return;
    }
    for (auto _ : state) {
        bench::untimed(&state, coldStart);
        if (!searchOnce(nullptr, &state)) {
            state.SkipWithError("the first screen was not drawn in time");
            return;
        }
    }
}

// --- the plain baseline ----------------------------------------------------------------------

Copied& copied() {
    static Copied copy;
    if (copy.pictures.empty() && searchSandbox().ready) {
        coldStart();
        if (!searchOnce(&copy))
            copy.pictures.clear();
    }
    return copy;
}

// The item search and the brand lookup as the page sent them (the sandbox accepts a signed
// call again within its clock window), so both sides pay the same server work.
std::vector<std::pair<std::string, std::string>> documents() {
    SearchSandbox& sandbox = searchSandbox();
    const std::string search = bench::recordedForm(*sandbox.appServer, "darevSearch.searchItems");
    const std::string brand = bench::recordedForm(*sandbox.appServer, "brands.getBrandByKey");
    if (search.empty() || brand.empty())
        return {};
    return {{sandbox.appServerEndpoint(), search}, {sandbox.appServerEndpoint(), brand}};
}

// The plain side's search: the calls, their replies parsed, the pictures fetched, the screen
// drawn; null when the item search was refused.
cairo_surface_t* plainScreen(CURLM* multi, const std::vector<std::pair<std::string, std::string>>& calls,
                             const Copied& copy) {
    const auto replies = fetchAll(multi, calls);
    const auto items = nlohmann::json::parse(replies[0], nullptr, false);
    const auto brand = nlohmann::json::parse(replies[1], nullptr, false);
    if (items.is_discarded() || brand.is_discarded() || replies[0].find("\"item_list\"") == std::string::npos)
        return nullptr;
    std::vector<std::pair<std::string, std::string>> pictures;
    for (const auto& url : copy.pictures)
        pictures.push_back({url, ""});
    return drawRawScene(copy.scene, fetchAll(multi, pictures), 640, 1136);
}

// Whether the plain side draws what the page drew.
bool sidesAgree() {
    const Copied& copy = copied();
    const auto calls = documents();
    if (copy.pictures.empty() || calls.empty())
        return false;
    CURLM* multi = curl_multi_init();
    cairo_surface_t* screen = plainScreen(multi, calls, copy);
    curl_multi_cleanup(multi);
    return screen && rawSidesAgree("search_first_page", copy.snapshot, ui::Image::withSurface(screen, 2),
                                   copy.scene.unsupported, rawTextRegions(copy.scene));
}

void RawSearchFirstPage(benchmark::State& state) {
    const Copied& copy = copied();
    const auto calls = documents();
    if (copy.pictures.empty() || calls.empty()) {
        state.SkipWithError("no sandbox or no first screen to copy");
        return;
    }
    CURLM* multi = curl_multi_init();
    for (auto _ : state) {
        cairo_surface_t* screen = plainScreen(multi, calls, copy);
        if (!screen) {
            state.SkipWithError("the item search was refused");
            break;
        }
        benchmark::DoNotOptimize(cairo_image_surface_get_data(screen));
        cairo_surface_destroy(screen);
    }
    curl_multi_cleanup(multi);
    state.counters["pictures"] = static_cast<double>(copy.pictures.size());
}

BENCHMARK(UiSearchFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RawSearchFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return runScreenBenchmarks(argc, argv, sidesAgree, "UiSearchFirstPage", "RawSearchFirstPage", "search_first_page");
}
