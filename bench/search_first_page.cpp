// A committed search: from the keyword's return to the first screen of results drawn with
// its pictures, against the in-process sandbox, compared with the same fetches and one
// drawing done with the libraries directly.
//
// What it compares (read UiSearchFirstPage / RawSearchFirstPage; the goal is a ratio of at
// most 2):
// - UiSearchFirstPage: each iteration starts cold (empty URL caches), makes the result page of
//   a brand's keyword as the search bar's return does (SearchResultListController for the
//   committed keyword, pushed on a ZDNavigationController in a 320 × 568 window) and runs the
//   main loop until the item search and the brand lookup have answered, the brand's logo is
//   shown and every item row of the first screen shows its own picture; then it snapshots the
//   window once at scale 2.
// - RawSearchFirstPage: a plain libcurl multi loop sends the same item search and brand
//   lookup (the same signed form posts) and then, all at once, fetches the same pictures the
//   page showed (listed from a first UI run), decodes them and draws them once with cairo
//   onto a 640 × 1136 surface.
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

// Whether the first screen is drawn with its pictures; the pictures it shows are added to
// `pictures` when given.
bool firstScreenDrawn(SearchResultListController& page, std::vector<std::string>* pictures) {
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
        if (pictures)
            pictures->push_back(item_cells::pictureURL(*page.items()[row], ItemListCell::kPictureSide));
    }
    if (pictures && brand->hasBrand)
        pictures->push_back(brand->logoUrl);
    return shown > 0;
}

// One search; the pictures of its first screen are listed when `pictures` is given.
bool searchOnce(std::vector<std::string>* pictures) {
    ZDURLCache::sharedCache()->clearMemoryCache();
    ZDURLCache::sharedCache()->clearDiskCache();
    auto window = ui::Window::create(ui::Rect(0, 0, 320, 568));
    auto navigation = ZDNavigationController::withRootViewController(ZDViewController::create());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    base::RunLoop::main().runUntilIdle();
    // The search bar's return: the committed keyword's page, pushed.
    auto page = SearchResultListController::forCommittedSearch(kKeyword, 0, false);
    navigation->pushViewController(page, false);
    const bool drawn = base::RunLoop::main().runUntil([&] { return firstScreenDrawn(*page, nullptr); }, 20);
    auto snapshot = ui::snapshotView(*window, 2);
    benchmark::DoNotOptimize(snapshot);
    if (drawn && pictures)
        firstScreenDrawn(*page, pictures);
    window->setRootViewController(nullptr);
    base::RunLoop::main().runUntilIdle();
    return drawn;
}

void UiSearchFirstPage(benchmark::State& state) {
    if (!searchSandbox().ready) {
        state.SkipWithError("no sandbox");
        return;
    }
    for (auto _ : state) {
        if (!searchOnce(nullptr)) {
            state.SkipWithError("the first screen was not drawn in time");
            return;
        }
    }
}

// --- the plain baseline ----------------------------------------------------------------------

void RawSearchFirstPage(benchmark::State& state) {
    SearchSandbox& sandbox = searchSandbox();
    std::vector<std::string> shown;
    if (!sandbox.ready || !searchOnce(&shown) || shown.empty()) {
        state.SkipWithError("no sandbox or no first screen to copy");
        return;
    }
    std::vector<std::pair<std::string, std::string>> pictures;
    for (const auto& url : shown)
        pictures.push_back({url, ""});
    // The item search and the brand lookup as the page sent them (the sandbox accepts a
    // signed call again within its clock window), so both sides pay the same server work.
    const std::string search = bench::recordedForm(*sandbox.appServer, "darevSearch.searchItems");
    const std::string brand = bench::recordedForm(*sandbox.appServer, "brands.getBrandByKey");
    if (search.empty() || brand.empty()) {
        state.SkipWithError("the page's calls were not recorded");
        return;
    }
    const std::vector<std::pair<std::string, std::string>> documents = {
        {sandbox.appServerEndpoint(), search},
        {sandbox.appServerEndpoint(), brand},
    };
    CURLM* multi = curl_multi_init();
    for (auto _ : state) {
        auto replies = fetchAll(multi, documents);
        if (replies[0].find("\"item_list\"") == std::string::npos) {
            state.SkipWithError(("the item search was refused: " + replies[0]).c_str());
            break;
        }
        double y = 128;
        paintScreen(fetchAll(multi, pictures), [&y](cairo_t* cr, const std::string& body) {
            if (paintPicture(cr, body, 22, y, 160, 160))
                y += 200;
        });
        benchmark::DoNotOptimize(replies);
    }
    curl_multi_cleanup(multi);
    state.counters["pictures"] = static_cast<double>(pictures.size());
}

BENCHMARK(UiSearchFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RawSearchFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    bench::RatioReporter reporter("UiSearchFirstPage", "RawSearchFirstPage", "search_first_page", 2);
    const int result = bench::runBenchmarks(argc, argv, &reporter);
    curl_global_cleanup();
    return result;
}
