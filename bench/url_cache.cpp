// The URL cache's look-ups against doing the same work by hand.
//
// What it compares (read ratios; absolute times depend on the machine):
// 1. MemoryHit: ZDURLCache::imageWithUrl() of a URL whose decoded image the memory layer
//    holds (the URL checked, the lock taken, the map searched). The target is a median under
//    1 microsecond; there is no baseline, since nothing cheaper serves the same answer.
// 2. DiskHit / RawReadAndDecode: a JPEG of about 40 KB (400 x 400) stored in the permanent disk cache.
//    - DiskHit: imageWithUrl(url, addMemoryCache = false): the memory layer missed, the stored
//      body found by the URL's key and read, then decoded into an image;
//    - RawReadAndDecode: the same file read with base::readFile, knowing its path, and decoded
//      with plain libjpeg(-turbo) into a buffer of 4 bytes a pixel (what an image that can be
//      drawn needs), one scanline a call, the library's default settings.
//    The target is a DiskHit/RawReadAndDecode ratio of at most 1.2.
// 3. Decode / RawDecode: the decoders alone on the file's bytes in memory: ui::Image::withData
//    against the plain libjpeg decode above.
// 4. DiskRead / RawRead: the same without decoding (dataWithUrl against base::readFile), so
//    the cost of finding the stored body shows apart from the decoder's.
// Before running, both sides are checked to give a picture of the same size, and the image's
// pixels to be the plain decode's.
#include <cstdio>  // jpeglib.h wants FILE declared first
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <cairo.h>
#include <jpeglib.h>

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

// A picture decoded by plain libjpeg: 4 bytes a pixel (B, G, R, opaque A), rows packed.
struct RawPicture {
    int width = 0, height = 0;
    std::unique_ptr<uint8_t[]> pixels;
};

// The plain libjpeg decode (its default error manager: the benchmark's picture is sound).
RawPicture rawDecode(const base::Data& data) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    RawPicture picture{static_cast<int>(info.output_width), static_cast<int>(info.output_height), nullptr};
    size_t stride = size_t{info.output_width} * 4;
    picture.pixels.reset(new uint8_t[stride * info.output_height]);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.pixels.get() + info.output_scanline * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

void RawReadAndDecode(benchmark::State& state) {
    for (auto _ : state) {
        auto data = base::readFile(gDiskPath);
        benchmark::DoNotOptimize(rawDecode(*data));
    }
}

void Decode(benchmark::State& state) {
    base::Data data = *base::readFile(gDiskPath);
    for (auto _ : state)
        benchmark::DoNotOptimize(ui::Image::withData(data));
}

void RawDecode(benchmark::State& state) {
    base::Data data = *base::readFile(gDiskPath);
    for (auto _ : state)
        benchmark::DoNotOptimize(rawDecode(data));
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
BENCHMARK(Decode)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(RawDecode)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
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
    RawPicture raw = rawDecode(*base::readFile(gDiskPath));
    if (!fromCache || fromCache->pixelWidth() != raw.width || fromCache->pixelHeight() != raw.height)
        return false;
    // The same pixels: the image's ARGB32 words are the plain decode's B, G, R, A bytes.
    cairo_surface_t* surface = fromCache->surface();
    bool samePixels = true;
    for (int y = 0; y < raw.height && samePixels; ++y)
        samePixels = std::memcmp(cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface),
                                 raw.pixels.get() + size_t(y) * raw.width * 4, size_t(raw.width) * 4) == 0;
    std::fprintf(stderr, "the cache's image and the plain decode: %s pixels\n", samePixels ? "the same" : "DIFFERENT");
    return samePixels && cache->imageWithUrl(kMemoryURL) == memoryImage && cache->urlArray().size() == 1;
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
