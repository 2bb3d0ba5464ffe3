// One camera frame through the barcode engine against ZXing's own reader on the same frame.
//
// What it compares (read ratios; absolute times depend on the machine):
// 1. OursQR: a 640 by 480 frame holding a QR code, the whole frame as the region, through
//    the engine's binarising, locating, sampling and decoding (KVDecode, QR mask).
//    ZXingQR: ZXing's ReadBarcode on the same frame's gray pixels, QR only. Goal: at most 2x.
// 2. OursEAN13: a frame holding an EAN-13 through the one-dimensional reader (EAN-13 mask).
//    ZXingEAN13: ReadBarcode on the same frame, EAN-13 only. Goal: at most 2x.
// 3. Before the timed runs, the share of 200 generated frames (QR and EAN-13 codes at
//    several sizes, angles, tilts, blurs and light levels) that each reader decodes, with the
//    right text. Goal: ours at least ZXing's.
// Both readers are checked first to read the timed frames.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <ZXing/DecodeHints.h>
#include <ZXing/ImageView.h>
#include <ZXing/ReadBarcode.h>
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "SDK/Scanner/Engine/Reader.h"
#include "SDK/Scanner/Pictures/CodePictures.h"

namespace {

using ZXing::BarcodeFormat;

struct Frame {
    codepics::Gray gray;
    std::vector<uint8_t> bgra;
    std::string text;
    bool qr = true;
};

Frame makeFrame(bool qr, const std::string& text, const codepics::Placement& where, int blur = 0,
                double light = 1.0, int noise = 0, unsigned seed = 1) {
    Frame f;
    f.qr = qr;
    f.text = text;
    f.gray = codepics::page(640, 480, codepics::modules(qr ? BarcodeFormat::QRCode : BarcodeFormat::EAN13, text), where);
    codepics::boxBlur(f.gray, blur);
    codepics::scaleLight(f.gray, light);
    if (noise) codepics::addNoise(f.gray, noise, seed);
    f.bgra = codepics::bgra(f.gray);
    return f;
}

const Frame& qrFrame() {
    static Frame f = makeFrame(true, "https://darev.test/item/4012?from=scan", {320, 240, 220, 0, 8});
    return f;
}
const Frame& eanFrame() {
    static Frame f = makeFrame(false, "6901234567892", {320, 240, 260, 140, 0});
    return f;
}

bool ours(const Frame& f) {
    barcode::TBarImage image{640, 480, 640 * 4, f.bgra.data(), 0, 0, 640, 480};
    barcode::TBarResult out[3];
    int count = 0;
    // EAN-13 alone is reported on its first read, so one frame is one answer.
    barcode::KVDecode(&image, out, 3, &count, f.qr ? 0x200 : 0x01);
    return count == 1 && out[0].textString() == f.text;
}

bool zxing(const Frame& f) {
    ZXing::DecodeHints hints;
    hints.setFormats(f.qr ? BarcodeFormat::QRCode : BarcodeFormat::EAN13);
    auto result = ZXing::ReadBarcode(ZXing::ImageView(f.gray.pixels.data(), 640, 480, ZXing::ImageFormat::Lum), hints);
    if (!result.isValid()) return false;
    const auto& bytes = result.bytes();
    return std::string(bytes.begin(), bytes.end()) == f.text;
}

void OursQR(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ours(qrFrame()));
}
void ZXingQR(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(zxing(qrFrame()));
}
void OursEAN13(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ours(eanFrame()));
}
void ZXingEAN13(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(zxing(eanFrame()));
}

BENCHMARK(OursQR)->Unit(benchmark::kMillisecond);
BENCHMARK(ZXingQR)->Unit(benchmark::kMillisecond);
BENCHMARK(OursEAN13)->Unit(benchmark::kMillisecond);
BENCHMARK(ZXingEAN13)->Unit(benchmark::kMillisecond);

// 200 frames: 100 QR codes and 100 EAN-13s, varied by size, angle, tilt, blur, light and noise.
std::vector<Frame> frameSet() {
    std::vector<Frame> frames;
    const char* eans[] = {"6901234567892", "4006381333931", "5901234123457", "9787111212010", "6951234567897"};
    for (int i = 0; i < 200; ++i) {
        const bool qr = i % 2 == 0;
        const int k = i / 2;
        codepics::Placement where;
        where.centreX = 320 + (k % 7 - 3) * 12;
        where.centreY = 240 + (k % 5 - 2) * 10;
        where.size = qr ? 140 + (k % 6) * 30 : 200 + (k % 5) * 40;
        where.height = qr ? 0 : 120;
        where.angle = qr ? (k * 37) % 360 : ((k % 4) * 6 - 9 + (k % 3 == 0 ? 180 : 0));
        where.tilt = (k % 4) * 0.07;
        const int blur = k % 5 == 4 ? 2 : k % 3 == 2 ? 1 : 0;
        const double light = k % 6 == 5 ? 0.35 : k % 6 == 4 ? 0.6 : 1.0;
        const int noise = k % 4 == 3 ? 12 : 0;
        std::string text = qr ? "https://darev.test/item/" + std::to_string(1000 + k * 17) : eans[k % 5];
        frames.push_back(makeFrame(qr, text, where, blur, light, noise, static_cast<unsigned>(i)));
    }
    return frames;
}

class ScanReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            std::string name = run.benchmark_name();
            times_[name.substr(0, name.find_first_of("/_"))] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        ratio("QR frame, ours / ZXing", "OursQR", "ZXingQR");
        ratio("EAN-13 frame, ours / ZXing", "OursEAN13", "ZXingEAN13");
    }

private:
    void ratio(const char* label, const std::string& a, const std::string& b) {
        if (times_.count(a) && times_.count(b) && times_[b] > 0)
            std::printf("%s: %.2f (goal at most 2)\n", label, times_[a] / times_[b]);
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    bench::TemporarySandbox sandbox;
    barcode::resetEngineForTesting();
    if (!ours(qrFrame()) || !zxing(qrFrame()) || !ours(eanFrame()) || !zxing(eanFrame())) {
        std::fprintf(stderr, "scan_frame: a reader cannot read the timed frames\n");
        return 1;
    }
    int oursRead[2] = {}, zxingRead[2] = {};
    for (const Frame& f : frameSet()) {
        barcode::resetEngineForTesting();
        oursRead[f.qr] += ours(f);
        zxingRead[f.qr] += zxing(f);
    }
    std::printf("frames decoded of 200 (QR + EAN-13): ours %d (%d + %d), ZXing %d (%d + %d) (goal: ours at least ZXing's)\n",
                oursRead[1] + oursRead[0], oursRead[1], oursRead[0], zxingRead[1] + zxingRead[0], zxingRead[1],
                zxingRead[0]);
    ScanReporter reporter;
    return bench::runBenchmarks(argc, argv, &reporter);
}
