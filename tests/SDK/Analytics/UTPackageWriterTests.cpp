#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Analytics/UTBuiltInSettings.h"
#include "SDK/Analytics/UTRecordManager.h"
#include "SDK/Analytics/UTTraceWritter.h"
#include "base/Compression.h"
#include "base/Random.h"
#include "sandbox/AnalyticsCollectorRoad.h"

namespace {

using Collector = sandbox::AnalyticsCollectorRoad;

uint32_t u32(const base::Data& d, size_t at) {
    return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) | d[at + 3];
}
uint16_t u16(const base::Data& d, size_t at) { return static_cast<uint16_t>((d[at] << 8) | d[at + 1]); }

base::Data bytesOf(const std::string& text) { return base::Data(text.begin(), text.end()); }

// Every package in the store, oldest key first, decoded with the shared dictionary.
std::vector<Collector::Package> storedPackages(UTRecordManager& store) {
    std::vector<Collector::Package> packages;
    for (const std::string& key : store.allKeys()) {
        auto result = store.package(key);
        std::string error;
        EXPECT_TRUE(Collector::decodeBatch(result->mData(), UTBuiltInSettings::presetDictionary(),
                                           packages, error))
            << error;
    }
    return packages;
}

std::vector<std::string> allRecords(UTRecordManager& store) {
    std::vector<std::string> records;
    std::vector<Collector::Package> packages = storedPackages(store);
    // Sequence order is the order the writer cut them in (keys of one second sort at random).
    std::sort(packages.begin(), packages.end(),
              [](const auto& a, const auto& b) { return a.sequence < b.sequence; });
    for (const auto& package : packages)
        records.insert(records.end(), package.records.begin(), package.records.end());
    return records;
}

struct WriterTest : ::testing::Test {
    std::shared_ptr<UTRecordManager> store = std::make_shared<UTRecordManager>();
    std::shared_ptr<UTTraceWritter> writer = UTTraceWritter::createWithRecordManager(store, false);
    std::string session = "5.0.1||imei||-||Apple||";
};

TEST_F(WriterTest, PackageBytesFollowTheLayout) {
    writer->writeSession(bytesOf(session));
    for (size_t length : {100, 200, 300})
        writer->writeTrace(std::string(length, 'r'));
    auto package = writer->makeAProtocolPackage();
    ASSERT_TRUE(package);
    const base::Data& p = *package;
    ASSERT_GT(p.size(), 22u);
    EXPECT_EQ(u32(p, 0), 0u);                       // first sequence
    EXPECT_EQ(u16(p, 4), p.size() - 22);            // compressed length
    EXPECT_EQ(u16(p, 6), 2 + session.size() + 606);  // raw length
    EXPECT_EQ(u16(p, 8), 0);                        // record count
    EXPECT_EQ(base::Data(p.begin() + 10, p.begin() + 22), base::Data(12, 0));

    base::Data body(p.begin() + 22, p.end());
    EXPECT_EQ(body[1] & 0x20, 0x20);  // the zlib header says a preset dictionary was used
    EXPECT_FALSE(base::zlibDecompress(body));
    auto raw = base::zlibDecompress(body, UTBuiltInSettings::presetDictionary());
    ASSERT_TRUE(raw);
    EXPECT_EQ(u16(*raw, 0), session.size());
    EXPECT_EQ(std::string(raw->begin() + 2, raw->begin() + 2 + session.size()), session);
    size_t at = 2 + session.size();
    for (size_t length : {100, 200, 300}) {
        EXPECT_EQ(u16(*raw, at), length);
        at += 2 + length;
    }
    EXPECT_EQ(at, raw->size());
}

TEST_F(WriterTest, SequencesCountPerWriter) {
    auto delayWriter = UTTraceWritter::createWithRecordManager(store, true);
    for (auto& w : {writer, delayWriter})
        w->writeSession(bytesOf(session));
    for (int round = 0; round < 2; ++round)
        for (auto& w : {writer, delayWriter}) {
            w->writeTrace("record");
            EXPECT_TRUE(w->saveProtocolPackage(5));
        }
    std::vector<std::pair<uint32_t, bool>> seen;
    for (const std::string& key : store.get()->allKeys()) {
        base::Data p = store->package(key)->mData();
        seen.emplace_back(u32(p, 0), key.ends_with("_delay"));
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, bool>>{{0, false}, {0, true}, {1, false}, {1, true}}));
    EXPECT_FALSE(UTTraceWritter::createWithRecordManager(nullptr, false));
}

TEST_F(WriterTest, FullBufferCutsAPackageOfWhatWasThere) {
    writer->writeSession(bytesOf(session));
    std::string first(3998, 'a');  // with its 2-byte length: 4000 buffered
    EXPECT_FALSE(writer->writeTrace(first));
    EXPECT_EQ(writer->bufferedLength(), 4000u);
    EXPECT_TRUE(writer->writeTrace(std::string(200, 'b')));
    EXPECT_EQ(writer->bufferedLength(), 202u);
    EXPECT_EQ(allRecords(*store), (std::vector<std::string>{first}));

    EXPECT_FALSE(writer->writeTrace(""));
}

TEST_F(WriterTest, NothingToPackMakesNoPackage) {
    EXPECT_FALSE(writer->flush(5));  // no header, no records
    writer->writeTrace("record before any header");
    EXPECT_FALSE(writer->flush(5));
    writer->writeSession(bytesOf(session));
    EXPECT_FALSE(writer->flush(5));  // the buffer was emptied by the flush before
    EXPECT_TRUE(store->allKeys().empty());

    writer->writeSession(base::Data(2048, 'h'));  // too long: ignored, the old one stays
    writer->writeTrace("r");
    ASSERT_TRUE(writer->flush(5));
    EXPECT_EQ(storedPackages(*store).at(0).session, session);
}

TEST_F(WriterTest, NewHeaderPacksPendingRecordsWithTheOldOne) {
    writer->writeSession(bytesOf("old||"));
    writer->writeTrace("under old");
    writer->writeSession(bytesOf("new||"));
    writer->writeTrace("under new");
    writer->flush(5);
    auto packages = storedPackages(*store);
    std::sort(packages.begin(), packages.end(),
              [](const auto& a, const auto& b) { return a.sequence < b.sequence; });
    ASSERT_EQ(packages.size(), 2u);
    EXPECT_EQ(packages[0].session, "old||");
    EXPECT_EQ(packages[0].records, (std::vector<std::string>{"under old"}));
    EXPECT_EQ(packages[1].session, "new||");
}

TEST_F(WriterTest, BufferLimitChanges) {
    writer->writeSession(bytesOf(session));
    writer->traceBufferSize(1000);
    EXPECT_EQ(writer->mMaxTraceBufferSize(), 4096);
    writer->writeTrace(std::string(1500, 'x'));
    writer->traceBufferSize(1001);  // below what is buffered: packed first
    EXPECT_EQ(writer->mMaxTraceBufferSize(), 1001);
    EXPECT_EQ(writer->bufferedLength(), 0u);
    EXPECT_EQ(store->allKeys().size(), 1u);
}

// Records that do not fit one package (a raw length past 32767 bytes, incompressible text)
// are split over several packages; none is lost and their order is kept.
TEST_F(WriterTest, ABufferTooBigForOnePackageIsSplit) {
    base::Random::seed(7);
    writer->writeSession(bytesOf(session));
    writer->traceBufferSize(200000);
    std::vector<std::string> written;
    for (int i = 0; i < 40; ++i) {
        std::string record;
        for (int c = 0; c < 2000; ++c)
            record += static_cast<char>('!' + base::Random::uniform(90));
        written.push_back(record);
        writer->writeTrace(record);
    }
    ASSERT_TRUE(writer->flush(5));
    EXPECT_GT(store->allKeys().size(), 2u);
    EXPECT_EQ(allRecords(*store), written);

    std::string huge(40000, 'z');  // longer than any package holds: cut, not dropped
    writer->writeTrace(huge);
    writer->flush(5);
    auto records = allRecords(*store);
    EXPECT_EQ(records.back(), std::string(UTTraceWritter::kMaxRecordLength, 'z'));
}

}  // namespace
