// The scanner as the app reads: camera frames through the barcode engine against ZXing's reader
// on the same frames.
//
// The frames: printed labels of the kinds the scan screen asks for (QR codes of versions 1 to
// 4, EAN-13, EAN-8, UPC-A, UPC-E, Code 39, Code 128) held before the virtual camera at several
// sizes, turns and slants, each filmed as two frames in a row (640 by 480, the phone's picture
// turned a quarter as the sensor gives it). Once clean, once with the camera's own sensor
// noise (new in every frame). No ITF label: the engine reads ITF of 24 digits only, some 230
// modules, which do not fit the region at two pixels a module.
//
// Both readers get the scan screen's region (360 by 360 about the frame's middle) and its
// kinds of code (the engine: mask 0x27f; ZXing: the same formats, its other hints left as they
// are). A frame counts for the engine when it reports the right text to the app, and for ZXing
// when it decodes the right text. The engine holds a one-dimensional code back at its first read
// (unless its prefix is 978 or 690 to 695), to be confirmed by a later frame: the app can be
// told of it from a scene's second frame on, and ZXing's reads of such a code are counted on
// those frames alone.
//
// What it compares (ratios; absolute times depend on the machine):
// 1. OursClean / ZXingClean: the clean frames, each read once per iteration. Goal: at most 2x.
// 2. OursNoisy / ZXingNoisy: the noisy frames. Goal: at most 2x.
// 3. Before the timed runs, the frames of each set the engine reports and ZXing reads. Goal: ours at least
//    ZXing's, clean and noisy.
// 4. Also before them, frames drawn straight onto the frame (no camera), each scene read from a
//    new reader: codes on a small pack (3 pixels a module, bars 110 pixels high) turned 20
//    degrees either way or upside down, four frames each, clean and with mild noise; and codes
//    dimmed, blurred and turned at once (3 pixels a module for UPC-E and EAN-8, 2 and 2.5 for
//    QR), two noisy frames each. Goal: ours at least ZXing's, none wrong.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "SDK/Scanner/Engine/Reader.h"
#include "SDK/Scanner/Pictures/CodePictures.h"
#include "ui/Camera.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace {

using ZXing::BarcodeFormat;

constexpr int kFrameW = 640, kFrameH = 480;
constexpr int kRoiX = 140, kRoiY = 60, kRoiSide = 360;
constexpr int kMask = 0x27f;  // goods barcodes, private barcodes and QR codes

struct Scene {
    BarcodeFormat format;
    std::string contents;  // as written
    std::string ours;      // as the engine reports it
    std::string zxing;     // as ZXing reports it
    double modulePixels;   // on the frame
    double angle;
    double tilt;
};

struct Frame {
    std::vector<uint8_t> bgra;
    const Scene* scene = nullptr;
    bool first = true;  // the first of its scene's two frames
};

// A printed label: the code with its quiet zone on paper, 6 label pixels a module.
std::shared_ptr<ui::Image> label(const Scene& s, int& modulesAcross) {
    const bool qr = s.format == BarcodeFormat::QRCode;
    const auto code = codepics::modules(s.format, s.contents);
    const int quiet = qr ? 4 : 10;
    const int across = code.width() + 2 * quiet;
    const int down = qr ? across : static_cast<int>(across * 0.45);
    modulesAcross = across;
    const int unit = 6;
    ui::Bitmap bitmap(across * unit, down * unit, ui::Rgba{236, 234, 228, 255});
    const int top = qr ? quiet * unit : (down * unit - down * unit * 7 / 10) / 2;
    const int bars = qr ? code.height() * unit : down * unit * 7 / 10;
    for (int y = 0; y < bars; ++y) {
        uint8_t* row = bitmap.row(top + y);
        const int cy = qr ? y / unit : code.height() / 2;
        for (int x = 0; x < code.width() * unit; ++x) {
            if (!code.get(x / unit, cy)) continue;
            uint8_t* p = row + 4 * ((quiet * unit) + x);
            p[0] = 28, p[1] = 26, p[2] = 30;
        }
    }
    return ui::Image::withBitmap(bitmap);
}

std::vector<Scene> scenes() {
    std::vector<Scene> list;
    const char* qrTexts[] = {"darev:q/1", "https://darev.test/item/40121", "https://darev.test/s/shop-7731?from=scan",
                             "https://darev.test/item/993120?spm=scan.frame.4&ref=label"};
    for (int i = 0; i < 24; ++i) {
        const std::string text = qrTexts[i % 4];
        list.push_back({BarcodeFormat::QRCode, text, text, text, 3.0 + (i % 3) * 1.0, (i * 37) % 360 * 1.0,
                        (i % 3) * 0.1});
    }
    struct OneD {
        BarcodeFormat format;
        std::string contents, ours, zxing;
    };
    const OneD codes[] = {
        {BarcodeFormat::EAN13, "6901234567892", "6901234567892", "6901234567892"},
        {BarcodeFormat::EAN13, "4006381333931", "4006381333931", "4006381333931"},
        {BarcodeFormat::EAN8, "96385074", "96385074", "96385074"},
        {BarcodeFormat::UPCA, "036000291452", "0036000291452", "036000291452"},
        {BarcodeFormat::UPCE, "01234565", "01234565", "01234565"},
        {BarcodeFormat::Code39, "DAREV77", "DAREV77", "DAREV77"},
        {BarcodeFormat::Code128, "12345678901234", "12345678901234", "12345678901234"},
    };
    const double poses[][3] = {{0, 2.5, 0}, {180, 3, 0}, {90, 3, 0.1}, {6, 2.5, 0.1}};
    for (const OneD& c : codes)
        for (const auto& pose : poses) list.push_back({c.format, c.contents, c.ours, c.zxing, pose[1], pose[0], pose[2]});
    return list;
}

// Films every scene twice through the virtual camera, with or without its sensor noise.
std::vector<Frame> film(const std::vector<Scene>& list, bool noisy) {
    std::vector<Frame> frames;
    ui::CameraScene::setSensorNoise(noisy);
    for (const Scene& s : list) {
        int modulesAcross = 0;
        auto picture = label(s, modulesAcross);
        ui::CameraPlacement placement;
        placement.scale = s.modulePixels * modulesAcross / kFrameH;
        placement.angle = s.angle;
        placement.tilt = s.tilt;
        ui::CameraScene::show(picture, placement);
        for (int k = 0; k < 2; ++k) {
            auto buffer = ui::CameraScene::render(kFrameW, kFrameH);
            frames.push_back({std::move(buffer->pixels), &s, k == 0});
        }
    }
    ui::CameraScene::showNothing();
    ui::CameraScene::setSensorNoise(false);
    return frames;
}

// Whether the engine holds the code back at its first read (see above).
bool heldAtFirstRead(BarcodeFormat format, const std::string& reported) {
    if (format == BarcodeFormat::QRCode) return false;
    const std::string prefix = reported.substr(0, 3);
    return prefix != "978" && (prefix < "690" || prefix > "695");
}

barcode::TBarImage imageOf(const Frame& f) {
    return {kFrameW, kFrameH, kFrameW * 4, f.bgra.data(), kRoiX, kRoiY, kRoiSide, kRoiSide};
}

ZXing::DecodeHints zxingHints() {
    ZXing::DecodeHints hints;
    hints.setFormats(BarcodeFormat::QRCode | BarcodeFormat::EAN13 | BarcodeFormat::EAN8 | BarcodeFormat::UPCA |
                     BarcodeFormat::UPCE | BarcodeFormat::Code39 | BarcodeFormat::Code128 | BarcodeFormat::ITF);
    return hints;
}

ZXing::Result zxingRead(const Frame& f, const ZXing::DecodeHints& hints) {
    const uint8_t* region = f.bgra.data() + (static_cast<size_t>(kRoiY) * kFrameW + kRoiX) * 4;
    return ZXing::ReadBarcode(ZXing::ImageView(region, kRoiSide, kRoiSide, ZXing::ImageFormat::BGRX, kFrameW * 4),
                              hints);
}

// Whether ZXing reads the frame, among the frames the app could be told of its code in.
bool zxingReads(const Frame& f, const ZXing::DecodeHints& hints) {
    if (f.first && heldAtFirstRead(f.scene->format, f.scene->ours)) return false;
    auto result = zxingRead(f, hints);
    if (!result.isValid()) return false;
    const auto& bytes = result.bytes();
    return std::string(bytes.begin(), bytes.end()) == f.scene->zxing;
}

// Frames reported by the engine, each scene read by a reader of its own (as a new scan screen
// would, from its first frame): a frame counts when it reports the right text. Wrong texts
// reported are counted apart.
int oursRead(const std::vector<Frame>& frames, int& wrong) {
    int read = 0;
    std::unique_ptr<barcode::Reader> reader;
    for (const Frame& f : frames) {
        const barcode::TBarImage image = imageOf(f);
        if (f.first) {
            // The engine's process-wide counters (binarisation method, mirror and invert turns)
            // start over too, so that a scene's count does not depend on the scenes before it.
            barcode::resetEngineForTesting();
            reader = std::make_unique<barcode::Reader>(&image, kMask);
        }
        const barcode::TBarResult r = reader->read(&image, kMask);
        if (r.type < 0) continue;
        if (r.textString() == f.scene->ours) ++read;
        else ++wrong;
    }
    return read;
}

const std::vector<Scene>& sceneList() {
    static std::vector<Scene> list = scenes();
    return list;
}

std::vector<Frame>& cleanFrames() {
    static std::vector<Frame> frames = film(sceneList(), false);
    return frames;
}
std::vector<Frame>& noisyFrames() {
    static std::vector<Frame> frames = film(sceneList(), true);
    return frames;
}
void readOurs(benchmark::State& state, const std::vector<Frame>& frames) {
    for (auto _ : state) {
        int count = 0;
        for (const Frame& f : frames) {
            const barcode::TBarImage image = imageOf(f);
            barcode::TBarResult out[3];
            int found = 0;
            barcode::KVDecode(&image, out, 3, &found, kMask);
            count += found;
        }
        benchmark::DoNotOptimize(count);
    }
    state.counters["frames"] = static_cast<double>(frames.size());
}

void readZXing(benchmark::State& state, const std::vector<Frame>& frames) {
    const auto hints = zxingHints();
    for (auto _ : state) {
        int count = 0;
        for (const Frame& f : frames) count += zxingRead(f, hints).isValid();
        benchmark::DoNotOptimize(count);
    }
    state.counters["frames"] = static_cast<double>(frames.size());
}

void OursClean(benchmark::State& state) { readOurs(state, cleanFrames()); }
void ZXingClean(benchmark::State& state) { readZXing(state, cleanFrames()); }
void OursNoisy(benchmark::State& state) { readOurs(state, noisyFrames()); }
void ZXingNoisy(benchmark::State& state) { readZXing(state, noisyFrames()); }

BENCHMARK(OursClean)->Unit(benchmark::kMillisecond);
BENCHMARK(ZXingClean)->Unit(benchmark::kMillisecond);
BENCHMARK(OursNoisy)->Unit(benchmark::kMillisecond);
BENCHMARK(ZXingNoisy)->Unit(benchmark::kMillisecond);

// The frames read of one set, in all and by kind of code.
void reportReads(const char* name, const std::vector<Frame>& frames) {
    const auto hints = zxingHints();
    int wrong = 0;
    const int ours = oursRead(frames, wrong);
    int zxing = 0;
    for (const Frame& f : frames) zxing += zxingReads(f, hints);
    std::printf("%s, %zu frames: ours reported %d, ZXing read %d; ours wrong %d (goal: ours at least ZXing's, none wrong)\n",
                name, frames.size(), ours, zxing, wrong);
    std::string kinds;
    for (BarcodeFormat format : {BarcodeFormat::QRCode, BarcodeFormat::EAN13, BarcodeFormat::EAN8, BarcodeFormat::UPCA,
                                 BarcodeFormat::UPCE, BarcodeFormat::Code39, BarcodeFormat::Code128}) {
        std::vector<Frame> some;
        for (const Frame& f : frames)
            if (f.scene->format == format) some.push_back(f);
        int unused = 0, theirs = 0;
        const int mine = oursRead(some, unused);
        for (const Frame& f : some) theirs += zxingReads(f, hints);
        kinds += std::string("  ") + ZXing::ToString(format) + " " + std::to_string(mine) + "/" + std::to_string(theirs) + " of " +
                 std::to_string(some.size());
    }
    std::printf("  by kind (ours/ZXing):%s\n", kinds.c_str());
    // The frames ZXing reads and the engine does not (each scene on its own, both frames).
    for (size_t i = 0; i + 1 < frames.size(); i += 2) {
        std::vector<Frame> pair(frames.begin() + static_cast<long>(i), frames.begin() + static_cast<long>(i) + 2);
        int unused = 0;
        const int mine = oursRead(pair, unused);
        const int theirs = zxingReads(pair[0], hints) + zxingReads(pair[1], hints);
        if (mine < theirs)
            std::printf("  missed: %s %s, %.1f px a module, turned %.0f, tilt %.1f: %d of %d\n",
                        ZXing::ToString(pair[0].scene->format), pair[0].scene->contents.c_str(),
                        pair[0].scene->modulePixels, pair[0].scene->angle, pair[0].scene->tilt, mine, theirs);
    }
}

// A scene drawn straight onto gray frames.
struct PageScene {
    BarcodeFormat format;
    std::string text;
    std::vector<codepics::Gray> frames;
};

std::vector<PageScene> turnedShortScenes() {
    std::vector<PageScene> list;
    const std::pair<BarcodeFormat, std::string> codes[] = {{BarcodeFormat::EAN13, "6901234567892"},
                                                           {BarcodeFormat::EAN13, "4006381333931"},
                                                           {BarcodeFormat::Code128, "12345678"},
                                                           {BarcodeFormat::Code128, "1234567890"}};
    for (const auto& [format, text] : codes) {
        const auto drawn = codepics::modules(format, text);
        for (double angle : {20.0, -20.0, 160.0, 200.0}) {
            const auto clean = codepics::page(kFrameW, kFrameH, drawn, {320, 240, 3.0 * drawn.width(), 110, angle});
            for (int noise : {0, 4}) {
                PageScene scene{format, text, {}};
                for (unsigned k = 0; k < 4; ++k) {
                    scene.frames.push_back(clean);
                    codepics::addNoise(scene.frames.back(), noise, 100 * k + noise);
                }
                list.push_back(std::move(scene));
            }
        }
    }
    return list;
}

std::vector<PageScene> damagedScenes(BarcodeFormat format, const std::vector<std::string>& texts,
                                     const std::vector<double>& modulePixels) {
    std::vector<PageScene> list;
    unsigned seed = 1;
    const bool qr = format == BarcodeFormat::QRCode;
    for (const std::string& text : texts) {
        const auto drawn = codepics::modules(format, text);
        for (double px : modulePixels)
            for (int blur : {0, 1, 2})
                for (double light : {1.0, 0.55, 0.35})
                    for (double angle : {0.0, 180.0, 8.0, 188.0}) {
                        auto clean =
                            codepics::page(kFrameW, kFrameH, drawn, {320, 240, px * drawn.width(), qr ? 0.0 : 110.0, angle});
                        codepics::boxBlur(clean, blur);
                        codepics::scaleLight(clean, light, static_cast<int>(235 * (1 - light)));
                        PageScene scene{format, text, {}};
                        seed += 2;
                        for (unsigned k = 0; k < 2; ++k) {
                            scene.frames.push_back(clean);
                            codepics::addNoise(scene.frames.back(), 6, seed + k);
                        }
                        list.push_back(std::move(scene));
                    }
    }
    return list;
}

// Frames of drawn scenes, counted as oursRead and zxingReads count them.
void reportPages(const char* name, const std::vector<PageScene>& scenes) {
    const auto hints = zxingHints();
    int ours = 0, zxing = 0, wrong = 0, frames = 0;
    for (const PageScene& scene : scenes) {
        barcode::resetEngineForTesting();
        std::unique_ptr<barcode::Reader> reader;
        const bool held = heldAtFirstRead(scene.format, scene.text);
        for (const auto& page : scene.frames) {
            const bool first = !reader;
            ++frames;
            const auto bytes = codepics::bgra(page);
            const barcode::TBarImage image{page.width, page.height, page.width * 4, bytes.data(), kRoiX, kRoiY, kRoiSide, kRoiSide};
            const uint8_t* region = bytes.data() + (static_cast<size_t>(kRoiY) * page.width + kRoiX) * 4;
            auto theirs = ZXing::ReadBarcode(
                ZXing::ImageView(region, kRoiSide, kRoiSide, ZXing::ImageFormat::BGRX, page.width * 4), hints);
            if (theirs.isValid() && !(first && held)) {
                const auto& b = theirs.bytes();
                zxing += std::string(b.begin(), b.end()) == scene.text;
            }
            if (!reader) reader = std::make_unique<barcode::Reader>(&image, kMask);
            const barcode::TBarResult r = reader->read(&image, kMask);
            if (r.type >= 0) {
                if (r.textString() == scene.text) ++ours;
                else ++wrong;
            }
        }
    }
    std::printf("%s, %d frames: ours reported %d, ZXing read %d; ours wrong %d (goal: ours at least ZXing's, none wrong)\n",
                name, frames, ours, zxing, wrong);
}

}  // namespace

int main(int argc, char** argv) {
    bench::TemporarySandbox sandbox;
    barcode::resetEngineForTesting();
    sceneList();
    // Both readers must read the first clean frame of a plain QR label, or the timing means
    // nothing.
    const auto hints = zxingHints();
    int unused = 0;
    std::vector<Frame> first(cleanFrames().begin(), cleanFrames().begin() + 2);
    if (oursRead(first, unused) == 0 || !zxingReads(cleanFrames().front(), hints)) {
        std::fprintf(stderr, "scan_frame: a reader cannot read the first clean frame\n");
        return 1;
    }
    reportReads("clean", cleanFrames());
    reportReads("noisy", noisyFrames());
    reportPages("turned short EAN-13 and Code 128", turnedShortScenes());
    reportPages("damaged UPC-E", damagedScenes(BarcodeFormat::UPCE, {"01234565", "04252614", "00123457"}, {3.0}));
    reportPages("damaged EAN-8", damagedScenes(BarcodeFormat::EAN8, {"96385074"}, {3.0}));
    reportPages("damaged QR", damagedScenes(BarcodeFormat::QRCode, {"darev:q/1"}, {2.0, 2.5}));
    barcode::resetEngineForTesting();
    bench::RatioReporter reporter({{"OursClean", "ZXingClean", "clean frames, ours / ZXing"},
                                   {"OursNoisy", "ZXingNoisy", "noisy frames, ours / ZXing"}},
                                  2.0);
    return bench::runBenchmarks(argc, argv, &reporter);
}
