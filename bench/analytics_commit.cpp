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
// Before the runs both sides commit the same 2,000 events (few enough that the store keeps
// every package), and the packages each wrote are inflated with the dictionary and read back
// to their records: the two lists must be the same records in the same order, but for the
// date and milliseconds each side read from the clock and the first record's number (ours
// holds records of its own too, such as the session's, which are left out but numbered). The
// program fails when they differ.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <zlib.h>

#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTBuiltInSettings.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTProtocol.h"
#include "SDK/Analytics/UTRecordManager.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSession.h"
#include "SDK/Analytics/UTTraceWritter.h"
#include "SDK/Analytics/UTVariables.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {

constexpr int kEvents = 100000;

std::shared_ptr<UTRuntime> startAnalyticsOnce() {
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

// The engine, started by the first call.
std::shared_ptr<UTRuntime> startAnalytics() {
    static const std::shared_ptr<UTRuntime> runtime = startAnalyticsOnce();
    return runtime;
}

const base::Json& eventArguments() {
    static const base::Json args = {{"item_id", "1234567"}, {"spm", "a1.b2.c3"}};
    return args;
}

// Commits `events` events through the facade and waits until they are in the store.
void commitEvents(const std::shared_ptr<UTRuntime>& runtime, int events) {
    for (int i = 0; i < events; ++i)
        UT::commitEvent("Page_Detail", 19999, std::string("Button-Buy"), std::nullopt, std::to_string(i % 1000),
                        eventArguments());
    UT::getExecProxy()->waitingForDispatchComplete();
    runtime->mProtocol()->flush(5);
}

// The plain side's writer: one zlib stream for every package, reset for each. Its records are
// numbered on from one call to the next ("dep" and "idx"), as the engine numbers the records
// of a session, so the runs write numbers as long as ours.
class ZlibWriter {
public:
    ZlibWriter() : ok_(deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK), out_(16384) {}
    ~ZlibWriter() {
        if (ok_)
            deflateEnd(&stream_);
    }
    ZlibWriter(const ZlibWriter&) = delete;
    ZlibWriter& operator=(const ZlibWriter&) = delete;
    bool ok() const { return ok_; }

    // Formats `events` record lines, packs them with their 2-byte lengths into 4096-byte
    // buffers and appends each buffer, compressed with the dictionary, to the file at `path`.
    void writeAll(const std::string& path, int events) {
        const base::Data& dictionary = UTBuiltInSettings::presetDictionary();
        FILE* file = std::fopen(path.c_str(), "wb");
        std::vector<uint8_t> buffer;
        auto pack = [&] {
            deflateReset(&stream_);
            deflateSetDictionary(&stream_, dictionary.data(), static_cast<uInt>(dictionary.size()));
            stream_.next_in = buffer.data();
            stream_.avail_in = static_cast<uInt>(buffer.size());
            stream_.next_out = out_.data();
            stream_.avail_out = static_cast<uInt>(out_.size());
            deflate(&stream_, Z_FINISH);
            std::fwrite(out_.data(), 1, stream_.total_out, file);
            buffer.clear();
        };
        time_t dateSecond = -1;
        char date[32] = "";
        char line[512];
        for (int i = 0; i < events; ++i) {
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
                "a1.b2.c3", next_, next_);
            ++next_;
            const size_t size = static_cast<size_t>(length);
            if (buffer.size() + size > 4096)
                pack();
            buffer.push_back(static_cast<uint8_t>(size >> 8));
            buffer.push_back(static_cast<uint8_t>(size));
            buffer.insert(buffer.end(), line, line + size);
        }
        pack();
        std::fclose(file);
    }

private:
    z_stream stream_{};
    int next_ = 0;  // the number of the next record
    bool ok_;
    std::vector<uint8_t> out_;
};

// Inflates one zlib stream made with the preset dictionary from `in` onwards (advanced past
// it); none when it is damaged.
std::optional<std::vector<uint8_t>> inflateStream(const uint8_t*& in, size_t length) {
    const base::Data& dictionary = UTBuiltInSettings::presetDictionary();
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return std::nullopt;
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(length);
    std::vector<uint8_t> out;
    uint8_t chunk[16384];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_NEED_DICT)
            status = inflateSetDictionary(&stream, dictionary.data(), static_cast<uInt>(dictionary.size()));
        out.insert(out.end(), chunk, chunk + (sizeof chunk - stream.avail_out));
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    in = stream.next_in;
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// Appends the records of `raw` (each a 2-byte big-endian length and its bytes) to `records`;
// whether they fill it exactly.
bool readRecords(const uint8_t* at, const uint8_t* end, std::vector<std::string>& records) {
    while (end - at >= 2) {
        const size_t length = size_t(at[0]) << 8 | at[1];
        at += 2;
        if (size_t(end - at) < length)
            return false;
        records.emplace_back(reinterpret_cast<const char*>(at), length);
        at += length;
    }
    return at == end;
}

// A record without its first two fields, the date text and the milliseconds, which each side
// reads from the clock.
std::string withoutTime(const std::string& record) {
    size_t at = record.find("||");
    at = at == std::string::npos ? at : record.find("||", at + 2);
    return at == std::string::npos ? record : record.substr(at + 2);
}

// The records with their numbers ("dep=N,idx=M" at the end) counted from the first record's:
// each side numbers on from the records it wrote before (the engine from its own records of
// the session).
std::vector<std::string> numberedFromFirst(const std::vector<std::string>& records) {
    std::vector<std::string> out;
    long long firstDep = 0, firstIdx = 0;
    for (const std::string& record : records) {
        const size_t at = record.rfind(",dep=");
        long long dep = 0, idx = 0;
        if (at == std::string::npos || std::sscanf(record.c_str() + at, ",dep=%lld,idx=%lld", &dep, &idx) != 2) {
            out.push_back(record);
            continue;
        }
        if (out.empty()) {
            firstDep = dep;
            firstIdx = idx;
        }
        out.push_back(record.substr(0, at) + ",dep=+" + std::to_string(dep - firstDep) +
                      ",idx=+" + std::to_string(idx - firstIdx));
    }
    return out;
}

// Whether both sides make the same records of the same events, but for their times.
bool sidesAgree() {
    constexpr int kChecked = 2000;
    auto runtime = startAnalytics();
    if (!runtime) {
        std::fprintf(stderr, "analytics_commit: the analytics engine did not start\n");
        return false;
    }
    // Ours: the packages this commit added to the store, in the order they were cut.
    auto store = runtime->mProtocol()->mRecordManager();
    const auto before = store->allKeys();
    commitEvents(runtime, kChecked);
    std::vector<std::pair<uint32_t, std::vector<std::string>>> packages;  // sequence, records
    auto added = std::make_shared<UTPackedPackageResult>();
    for (const std::string& key : store->allKeys()) {
        if (std::find(before.begin(), before.end(), key) != before.end())
            continue;
        added->addHandle(key);
        auto package = store->package(key);
        const base::Data& bytes = package ? package->mData() : base::Data();
        if (bytes.size() < UTTraceWritter::kHeaderLength) {
            std::fprintf(stderr, "analytics_commit: package %s is short\n", key.c_str());
            return false;
        }
        const uint8_t* in = bytes.data() + UTTraceWritter::kHeaderLength;
        auto raw = inflateStream(in, bytes.size() - UTTraceWritter::kHeaderLength);
        if (!raw || raw->size() < 2 || 2 + (size_t((*raw)[0]) << 8 | (*raw)[1]) > raw->size()) {
            std::fprintf(stderr, "analytics_commit: package %s does not inflate to a session and records\n",
                         key.c_str());
            return false;
        }
        std::vector<std::string> records;
        const uint8_t* first = raw->data() + 2 + (size_t((*raw)[0]) << 8 | (*raw)[1]);
        if (!readRecords(first, raw->data() + raw->size(), records)) {
            std::fprintf(stderr, "analytics_commit: package %s holds a cut record\n", key.c_str());
            return false;
        }
        packages.emplace_back(base::readBigEndian32(bytes.data()), std::move(records));
    }
    // The check's packages leave the store, so the runs start with it as it was.
    store->releaseRecordPackage(added);
    std::sort(packages.begin(), packages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> ours;
    for (const auto& [sequence, records] : packages)
        for (const std::string& record : records)
            if (withoutTime(record).starts_with("Page_Detail||19999||"))
                ours.push_back(withoutTime(record));

    // The plain side's file: one stream after the other.
    ZlibWriter writer;
    const std::string path = base::Sandbox::tmp() + "/zlib-check.bin";
    if (!writer.ok()) {
        std::fprintf(stderr, "analytics_commit: zlib did not start\n");
        return false;
    }
    writer.writeAll(path, kChecked);
    auto file = base::readFile(path);
    base::removeItem(path);
    std::vector<std::string> theirs;
    if (file) {
        const uint8_t* in = file->data();
        const uint8_t* end = file->data() + file->size();
        while (in < end) {
            auto raw = inflateStream(in, size_t(end - in));
            std::vector<std::string> records;
            if (!raw || !readRecords(raw->data(), raw->data() + raw->size(), records)) {
                std::fprintf(stderr, "analytics_commit: the plain side's file does not inflate to records\n");
                return false;
            }
            for (const std::string& record : records)
                theirs.push_back(withoutTime(record));
        }
    }
    std::fprintf(stderr, "analytics_commit: %zu records of ours in %zu packages, %zu of the plain side's\n",
                 ours.size(), packages.size(), theirs.size());
    ours = numberedFromFirst(ours);
    theirs = numberedFromFirst(theirs);
    for (size_t i = 0; i < std::max(ours.size(), theirs.size()); ++i) {
        const std::string a = i < ours.size() ? ours[i] : "(none)", b = i < theirs.size() ? theirs[i] : "(none)";
        if (a != b) {
            std::fprintf(stderr, "analytics_commit: record %zu differs:\n  ours:  %s\n  plain: %s\n", i, a.c_str(),
                         b.c_str());
            return false;
        }
    }
    return ours.size() == size_t(kChecked);
}

void AnalyticsCommit(benchmark::State& state) {
    auto runtime = startAnalytics();
    if (!runtime) {
        state.SkipWithError("the analytics engine did not start");
        return;
    }
    commitEvents(runtime, kEvents);  // warm, as the plain side is
    for (auto _ : state)
        commitEvents(runtime, kEvents);
    state.counters["per_event"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kEvents,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void ZlibDirect(benchmark::State& state) {
    std::string path = base::Sandbox::tmp() + "/zlib-direct.bin";
    ZlibWriter writer;
    if (!writer.ok()) {
        state.SkipWithError("zlib did not start");
        return;
    }
    writer.writeAll(path, kEvents);  // warm, as our side is
    for (auto _ : state)
        writer.writeAll(path, kEvents);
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
    if (!sidesAgree()) {
        std::fprintf(stderr, "the two sides do not write the same records: fix the benchmark first\n");
        return 1;
    }
    bench::RatioReporter reporter("AnalyticsCommit", "ZlibDirect", "commit 100,000 events", 2);
    return bench::runBenchmarks(argc, argv, &reporter);
}
