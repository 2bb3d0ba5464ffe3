// Committing analytics events down to packed packages on disk, against writing the same
// record lines through zlib directly.
//
// What it measures: per iteration, 100,000 custom events committed through the facade (UT):
// the API queue, the executor, the tracer's record line, the writer's packing with the preset
// dictionary and the package store's file, ending with a flush of what is still buffered.
// Uploads go nowhere (the upload endpoint is empty, so no request leaves the process).
// The baseline does the same work directly, on one thread: for every event it reads the
// clock, formats the record line of the same shape (date text, milliseconds, page, event id,
// arguments, properties, dep and idx) with snprintf, packs the lines with their 2-byte
// lengths into 4096-byte buffers, compresses each with the same dictionary through one zlib
// stream kept for all of them (reset for each package, as the writer keeps its own) and
// appends it to a file. Both sides do the whole work once untimed before their one timed run,
// so both run warm alike (the writer's stream made, the file system and the allocator used).
// Both report wall time: "per_event" is wall time per event. Read their ratio; the goal is at
// most 2x.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include <zlib.h>

#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTBuiltInSettings.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTProtocol.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSession.h"
#include "SDK/Analytics/UTVariables.h"
#include "base/Sandbox.h"

namespace {

constexpr int kEvents = 100000;

std::shared_ptr<UTRuntime> startAnalytics() {
    UT::preInit();
    UT::setKey(UTBuiltInSettings::appKey(), UTBuiltInSettings::appSecret());
    UT::init();
    for (int wait = 0; wait < 5000; ++wait) {
        auto proxy = UT::getExecProxy();
        auto runtime = proxy ? proxy->mRuntime() : nullptr;
        auto session = runtime ? runtime->mSession() : nullptr;
        if (session && session->mIsSessionCreated()) {
            runtime->mVariables()->setMUploadUrl("");
            return runtime;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return nullptr;
}

void AnalyticsCommit(benchmark::State& state) {
    auto runtime = startAnalytics();
    if (!runtime) {
        state.SkipWithError("the analytics engine did not start");
        return;
    }
    base::Json args = {{"item_id", "1234567"}, {"spm", "a1.b2.c3"}};
    auto commitAll = [&] {
        for (int i = 0; i < kEvents; ++i)
            UT::commitEvent("Page_Detail", 19999, std::string("Button-Buy"), std::nullopt,
                            std::to_string(i % 1000), args);
        UT::getExecProxy()->waitingForDispatchComplete();
        runtime->mProtocol()->flush(5);
    };
    commitAll();  // warm, as the plain side is
    for (auto _ : state)
        commitAll();
    state.counters["per_event"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kEvents,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ZlibDirect(benchmark::State& state) {
    const base::Data& dictionary = UTBuiltInSettings::presetDictionary();
    std::string path = base::Sandbox::tmp() + "/zlib-direct.bin";
    std::vector<uint8_t> out(16384);
    // One stream for every package, reset for each.
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) {
        state.SkipWithError("zlib did not start");
        return;
    }
    auto writeAll = [&] {
        FILE* file = std::fopen(path.c_str(), "wb");
        std::vector<uint8_t> buffer;
        auto pack = [&] {
            deflateReset(&stream);
            deflateSetDictionary(&stream, dictionary.data(), static_cast<uInt>(dictionary.size()));
            stream.next_in = buffer.data();
            stream.avail_in = static_cast<uInt>(buffer.size());
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, Z_FINISH);
            std::fwrite(out.data(), 1, stream.total_out, file);
            buffer.clear();
        };
        time_t dateSecond = -1;
        char date[32] = "";
        char line[512];
        for (int i = 0; i < kEvents; ++i) {
            timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            const long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
            if (now.tv_sec != dateSecond) {
                // The date text in UTC+8, made again when the second changes.
                dateSecond = now.tv_sec;
                const time_t shifted = now.tv_sec + 8 * 3600;
                tm parts{};
                gmtime_r(&shifted, &parts);
                strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &parts);
            }
            const int length = std::snprintf(
                line, sizeof line, "%s||%lld||%s||%d||%s||%s||%d||%s=%s,%s=%s,dep=%d,idx=%d", date,
                ms, "Page_Detail", 19999, "Button-Buy", "-", i % 1000, "item_id", "1234567", "spm",
                "a1.b2.c3", i, i);
            const size_t size = static_cast<size_t>(length);
            if (buffer.size() + size > 4096)
                pack();
            buffer.push_back(static_cast<uint8_t>(size >> 8));
            buffer.push_back(static_cast<uint8_t>(size));
            buffer.insert(buffer.end(), line, line + size);
        }
        pack();
        std::fclose(file);
    };
    writeAll();  // warm, as our side is
    for (auto _ : state)
        writeAll();
    deflateEnd(&stream);
    state.counters["per_event"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kEvents,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Wall time on both sides: the SDK's work runs on its API queue's thread, not the caller's.
BENCHMARK(AnalyticsCommit)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(ZlibDirect)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bench::TemporarySandbox sandbox;
    bench::RatioReporter reporter("AnalyticsCommit", "ZlibDirect", "commit 100,000 events", 2);
    return bench::runBenchmarks(argc, argv, &reporter);
}
