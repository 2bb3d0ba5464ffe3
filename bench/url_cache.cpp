// The URL cache's look-ups against doing the same work by hand.
//
// What it compares (read ratios; absolute times depend on the machine):
// 1. MemoryHit: ZDURLCache::imageWithUrl() of a URL whose decoded image the memory layer
//    holds (the URL checked, the lock taken, the map searched). The target is a median under
//    1 microsecond; there is no baseline, since nothing cheaper serves the same answer.
// 2. DiskHit / RawReadAndDecode: a JPEG of about 40 KB (400 x 400) stored in the permanent disk cache.
//    - DiskHit: imageWithUrl(url, addMemoryCache = false): the memory layer missed, the stored
//      body found by the URL's key and read, then decoded into an image;
//    - RawReadAndDecode: the same file read with base::readFile and decoded with
//      ui::Image::withData, knowing its path.
//    The target is a DiskHit/RawReadAndDecode ratio of at most 1.2.
// 3. DiskRead / RawRead: the same without decoding (dataWithUrl against base::readFile), so
//    the cost of finding the stored body shows apart from the decoder's.
// Before running, both sides are checked to give an image of the same size.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "net/HttpRequest.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace {

constexpr char kMemoryURL[] = "http://127.0.0.1:8080/img/memory/1.jpg";
constexpr char kDiskURL[] = "http://127.0.0.1:8080/img/disk/2.jpg";

// A 400 x 400 JPEG with gradients and texture, about 40 KB.
base::Data makePicture() {
    ui::Bitmap bitmap(400, 400);
    for (int y = 0; y < bitmap.height; ++y)
        for (int x = 0; x < bitmap.width; ++x)
            bitmap.setPixel(x, y, ui::Rgba{uint8_t(x * 255 / 400), uint8_t(y * 255 / 400),
                                           uint8_t((x * y + x * 7) % 251), 255});
    // The quality whose file comes closest to 40 KB.
    base::Data best;
    for (int step = 1; step <= 20; ++step) {
        base::Data jpeg = ui::encodeJPEG(bitmap, step * 0.05).value_or(base::Data{});
        auto distance = [](const base::Data& d) { return std::labs(long(d.size()) - 40 * 1024); };
        if (best.empty() || distance(jpeg) < distance(best))
            best = std::move(jpeg);
    }
    return best;
}

std::string gDiskPath;

void MemoryHit(benchmark::State& state) {
    auto cache = ZDURLCache::sharedCache();
    for (auto _ : state)
        benchmark::DoNotOptimize(cache->imageWithUrl(kMemoryURL));
}

void DiskHit(benchmark::State& state) {
    auto cache = ZDURLCache::sharedCache();
    for (auto _ : state)
        benchmark::DoNotOptimize(cache->imageWithUrl(kDiskURL, false));
}

void RawReadAndDecode(benchmark::State& state) {
    for (auto _ : state) {
        auto data = base::readFile(gDiskPath);
        benchmark::DoNotOptimize(ui::Image::withData(*data));
    }
}

void DiskRead(benchmark::State& state) {
    auto cache = ZDURLCache::sharedCache();
    for (auto _ : state)
        benchmark::DoNotOptimize(cache->dataWithUrl(kDiskURL, false));
}

void RawRead(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(base::readFile(gDiskPath));
}

BENCHMARK(MemoryHit)->Unit(benchmark::kNanosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(DiskHit)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(RawReadAndDecode)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(DiskRead)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(RawRead)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

bool prepare() {
    std::string root = (std::filesystem::temp_directory_path() / "darev-bench-url-cache").string();
    std::error_code error;
    std::filesystem::remove_all(root, error);
    base::Sandbox::setRoot(root);
    base::Data picture = makePicture();
    std::fprintf(stderr, "picture: %zu bytes\n", picture.size());

    auto cache = ZDURLCache::sharedCache();
    auto memoryImage = ui::Image::withData(picture);
    cache->addUrl(kMemoryURL, memoryImage);

    // Filed where a download through the permanent cache would put it.
    auto request = net::HttpRequest::create(kDiskURL);
    request->cacheStoragePolicy = net::CacheStoragePolicy::Permanently;
    gDiskPath = ZDURLCache::permanenceCache()->pathToStoreCachedResponseDataForRequest(*request);
    if (!base::createDirectories(base::deletingLastPathComponent(gDiskPath)) ||
        !base::writeFileAtomically(gDiskPath, picture))
        return false;
    auto fromCache = cache->imageWithUrl(kDiskURL, false);
    auto direct = ui::Image::withData(*base::readFile(gDiskPath));
    return cache->imageWithUrl(kMemoryURL) == memoryImage && fromCache && direct &&
           fromCache->pixelWidth() == direct->pixelWidth() && cache->urlArray().size() == 1;
}

}  // namespace

int main(int argc, char** argv) {
    base::RunLoop::main();
    bench::TemporarySandbox sandbox;
    if (!prepare()) {
        std::fprintf(stderr, "the cache does not answer what the baseline reads: fix the benchmark first\n");
        return 1;
    }
    return bench::runBenchmarks(argc, argv);
}
