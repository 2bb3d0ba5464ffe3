#include "SDK/Analytics/UTTraceWritter.h"

#include <zlib.h>

#include <string_view>

#include "SDK/Analytics/UTBuiltInSettings.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTRecordManager.h"
#include "base/Data.h"
#include "base/Utf16.h"

namespace {

constexpr size_t kMaxField = 32767;  // the length fields are read as signed 16-bit values

}  // namespace

struct UTTraceWritter::Deflater {
    z_stream stream{};
    ~Deflater() { deflateEnd(&stream); }
};

std::shared_ptr<UTTraceWritter> UTTraceWritter::createWithRecordManager(
    std::shared_ptr<UTRecordManager> recordManager, bool delay) {
    if (!recordManager)
        return nullptr;
    return std::make_shared<UTTraceWritter>(std::move(recordManager), delay);
}

UTTraceWritter::UTTraceWritter(std::shared_ptr<UTRecordManager> recordManager, bool delay)
    : mDictBuffer(UTBuiltInSettings::presetDictionary()),
      mRecordManager_(std::move(recordManager)),
      mDelay_(delay) {}

UTTraceWritter::~UTTraceWritter() = default;

void UTTraceWritter::writeSession(const base::Data& session) {
    if (session.size() > kMaxSessionLength)
        return;
    std::lock_guard guard(lock_);
    if (!mSessionBuffer.empty() && !mTracesBuffer.empty())
        saveLocked(5);
    mSessionBuffer = session;
}

bool UTTraceWritter::writeTrace(const std::string& text) {
    if (text.empty())
        return false;
    std::string cut;
    std::string_view record = text;
    if (record.size() > kMaxRecordLength) {
        UTLogger::w(1, "WriteTrace", "Record of %zu bytes cut to %zu.", record.size(),
                    kMaxRecordLength);
        cut = std::string(base::utf8Prefix(text, kMaxRecordLength));
        record = cut;
    }
    std::lock_guard guard(lock_);
    bool packed = false;
    if (mTracesBuffer.size() + record.size() > static_cast<size_t>(mMaxTraceBufferSize_.load())) {
        UTLogger::d(1, "WriteTrace", "Buffer fill full.");
        saveLocked(5);
        packed = true;
    }
    recordStarts_.push_back(mTracesBuffer.size());
    base::appendBigEndian16(mTracesBuffer, record.size());
    mTracesBuffer.insert(mTracesBuffer.end(), record.begin(), record.end());
    return packed;
}

void UTTraceWritter::traceBufferSize(int32_t size) {
    // The uploader repeats the same size after every attempt; that must not wait for a
    // package being packed.
    if (size <= 1000 || size == mMaxTraceBufferSize_.load())
        return;
    std::lock_guard guard(lock_);
    if (size == mMaxTraceBufferSize_.load())
        return;
    if (mTracesBuffer.size() > static_cast<size_t>(size))
        saveLocked(5);
    mMaxTraceBufferSize_ = size;
    UTLogger::d(1, "ChangeTraceBufferSize", "%d(Byte)", size);
}

std::optional<std::string> UTTraceWritter::saveProtocolPackage(int level) {
    std::lock_guard guard(lock_);
    return saveLocked(level);
}

std::optional<std::string> UTTraceWritter::saveLocked(int level) {
    std::vector<std::string> keys;
    if (!mSessionBuffer.empty() && !recordStarts_.empty())
        storeRecords(0, recordStarts_.size(), level, keys);
    mTracesBuffer.clear();
    recordStarts_.clear();
    if (keys.empty())
        return std::nullopt;
    return keys.front();
}

void UTTraceWritter::storeRecords(size_t first, size_t last, int level,
                                  std::vector<std::string>& keys) {
    if (first >= last)
        return;
    if (auto package = packRecords(first, last)) {
        auto key = mRecordManager_->saveRecordPackage(level, std::move(*package), mDelay_);
        if (key) {
            UTLogger::d(1, "SaveProtocolPackage", "%s", key->c_str());
            keys.push_back(*key);
        } else {
            UTLogger::w(1, "SaveProtocolPackage", "The store did not save a package.");
        }
        return;
    }
    if (last - first == 1) {
        UTLogger::e(1, "SaveProtocolPackage", "A record could not be packed.");
        return;
    }
    size_t middle = first + (last - first) / 2;
    storeRecords(first, middle, level, keys);
    storeRecords(middle, last, level, keys);
}

std::optional<base::Data> UTTraceWritter::makeAProtocolPackage() {
    std::lock_guard guard(lock_);
    if (recordStarts_.empty())
        return std::nullopt;
    return packRecords(0, recordStarts_.size());
}

std::optional<base::Data> UTTraceWritter::packRecords(size_t first, size_t last) {
    size_t begin = recordStarts_[first];
    size_t end = last < recordStarts_.size() ? recordStarts_[last] : mTracesBuffer.size();
    size_t recordsLength = end - begin;
    if (mSessionBuffer.empty() || mSessionBuffer.size() > kMaxField || recordsLength == 0)
        return std::nullopt;
    size_t rawLength = 2 + mSessionBuffer.size() + recordsLength;
    if (rawLength > kMaxField || recordsLength > kMaxField)
        return std::nullopt;

    // The stream's parts are compressed where they lie, without being copied together.
    base::Data sessionLength;
    base::appendBigEndian16(sessionLength, mSessionBuffer.size());
    const std::span<const uint8_t> parts[] = {
        sessionLength, mSessionBuffer, std::span<const uint8_t>(mTracesBuffer).subspan(begin, recordsLength)};
    // Compressed into a buffer kept between packages, then copied out at its exact size:
    // the package is allocated at the size it keeps, not at the compressor's bound.
    size_t compressedLength = deflateInto(mPackBuffer, parts, rawLength);
    if (compressedLength == 0 || compressedLength > kMaxField)
        return std::nullopt;

    UTLogger::d(1, "RPSeq", "%u", mPackageSequence);
    base::Data package;
    package.reserve(kHeaderLength + compressedLength);
    base::appendBigEndian32(package, mPackageSequence++);
    base::appendBigEndian16(package, compressedLength);
    base::appendBigEndian16(package, rawLength);
    base::appendBigEndian16(package, static_cast<uint16_t>(mRecordCount));
    package.resize(kHeaderLength, 0);
    package.insert(package.end(), mPackBuffer.begin() + kHeaderLength,
                   mPackBuffer.begin() + static_cast<ptrdiff_t>(kHeaderLength + compressedLength));
    return package;
}

size_t UTTraceWritter::deflateInto(base::Data& package, std::span<const std::span<const uint8_t>> parts,
                                   size_t rawLength) {
    int status = Z_OK;
    if (!mDeflater) {
        auto deflater = std::make_unique<Deflater>();
        status = deflateInit(&deflater->stream, Z_DEFAULT_COMPRESSION);
        if (status != Z_OK)
            return 0;
        mDeflater = std::move(deflater);
    } else {
        status = deflateReset(&mDeflater->stream);
    }
    z_stream& stream = mDeflater->stream;
    if (status == Z_OK && !mDictBuffer.empty())
        status = deflateSetDictionary(&stream, mDictBuffer.data(),
                                      static_cast<uInt>(mDictBuffer.size()));
    size_t capacity = deflateBound(&stream, static_cast<uLong>(rawLength)) + 64;
    if (package.size() < kHeaderLength + capacity)
        package.resize(kHeaderLength + capacity);
    if (status == Z_OK) {
        stream.next_out = package.data() + kHeaderLength;
        stream.avail_out = static_cast<uInt>(capacity);
        for (size_t i = 0; i < parts.size() && status == Z_OK; ++i) {
            stream.next_in = const_cast<Bytef*>(parts[i].data());
            stream.avail_in = static_cast<uInt>(parts[i].size());
            const bool last = i + 1 == parts.size();
            status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            if (!last && status == Z_BUF_ERROR && stream.avail_in == 0)
                status = Z_OK;  // an empty part: nothing to do
        }
    }
    if (status != Z_STREAM_END) {
        // A stream in an unknown state is not reused.
        mDeflater.reset();
        return 0;
    }
    return static_cast<size_t>(stream.total_out);
}

size_t UTTraceWritter::bufferedLength() const {
    std::lock_guard guard(lock_);
    return mTracesBuffer.size();
}
