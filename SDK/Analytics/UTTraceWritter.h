// Collects analytics records in memory behind the current session header and cuts them into
// packages for the store. A package is a 22-byte big-endian header (sequence, compressed
// length, raw length, record count 0, twelve zero bytes) and a zlib stream, compressed with
// the preset dictionary, of: the session header length (2 bytes), the session header, then
// each record as a 2-byte length and its UTF-8 bytes.
//
// No record is dropped silently: a record buffer that does not fit one package (a length
// field would pass 32767, or the stream would not fit) is split at record boundaries into
// several packages, and a record too long for any package is cut to kMaxRecordLength with a
// warning.
//
// Contract: any thread; writeTrace, saveProtocolPackage, traceBufferSize and writeSession
// hold the writer's own lock (lock order: protocol, writer, store).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Data.h"

class UTRecordManager;

class UTTraceWritter final {
public:
    static constexpr size_t kHeaderLength = 22;
    static constexpr size_t kMaxSessionLength = 2047;
    // Whatever the session header, a record of this length fits one package.
    static constexpr size_t kMaxRecordLength = 28000;
    static constexpr int32_t kInitialTraceBufferSize = 4096;

    // None when the store is missing.
    static std::shared_ptr<UTTraceWritter> createWithRecordManager(
        std::shared_ptr<UTRecordManager> recordManager, bool delay);

    UTTraceWritter(std::shared_ptr<UTRecordManager> recordManager, bool delay);
    ~UTTraceWritter();
    UTTraceWritter(const UTTraceWritter&) = delete;
    UTTraceWritter& operator=(const UTTraceWritter&) = delete;

    // Data of 2048 bytes or more is ignored. Records buffered under an older header are
    // packed with it first.
    void writeSession(const base::Data& session);
    // True when a package was cut before the record was added; false also for an empty text.
    bool writeTrace(const std::string& record);
    // Values of 1000 or less are ignored; a buffer already above the new limit is packed.
    void traceBufferSize(int32_t size);
    // Packs the buffered records (several packages when they do not fit one), stores them
    // and empties the buffer. The key of the first package stored, or none.
    std::optional<std::string> saveProtocolPackage(int level);
    std::optional<std::string> flush(int level) { return saveProtocolPackage(level); }
    // The package of the whole buffer, or none; the buffer is left as it is.
    std::optional<base::Data> makeAProtocolPackage();

    std::shared_ptr<UTRecordManager> mRecordManager() const { return mRecordManager_; }
    bool mDelay() const { return mDelay_; }
    int32_t mMaxTraceBufferSize() const { return mMaxTraceBufferSize_.load(); }
    size_t bufferedLength() const;

private:
    // The package of the session header and records[first, last), or none.
    std::optional<base::Data> packRecords(size_t first, size_t last);
    // Stores records[first, last), split in halves while they do not fit; appends the keys.
    void storeRecords(size_t first, size_t last, int level, std::vector<std::string>& keys);
    std::optional<std::string> saveLocked(int level);
    // Deflates the parts, one stream of `rawLength` bytes, after the header area of
    // `package` (grown to the compressor's bound when smaller); the compressed length, or 0.
    size_t deflateInto(base::Data& package, std::span<const std::span<const uint8_t>> parts,
                       size_t rawLength);

    // One deflate stream, reset for every package: setting a stream up and down for each
    // package costs more than compressing its few kilobytes.
    struct Deflater;
    std::unique_ptr<Deflater> mDeflater;
    base::Data mPackBuffer;  // the compressor's output, reused for every package

    mutable std::recursive_mutex lock_;
    base::Data mTracesBuffer;
    std::vector<size_t> recordStarts_;  // offset of each record's length in mTracesBuffer
    base::Data mSessionBuffer;
    uint32_t mPackageSequence = 0;
    base::Data mDictBuffer;
    int32_t mRecordCount = 0;
    // Written under lock_; read without it to skip a call that changes nothing.
    std::atomic<int32_t> mMaxTraceBufferSize_{kInitialTraceBufferSize};
    std::shared_ptr<UTRecordManager> mRecordManager_;
    bool mDelay_ = false;
};
