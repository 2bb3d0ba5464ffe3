#include "sandbox/MessengerWire.h"

#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "base/Cipher.h"

namespace sandbox::im {

namespace {

void putNumber(std::string& out, uint64_t value, size_t width) {
    for (size_t i = 0; i < width; ++i)
        out += static_cast<char>((value >> (8 * (width - 1 - i))) & 0xFF);
}

uint64_t getNumber(std::string_view in, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value = (value << 8) | uint8_t(in[at + i]);
    return value;
}

}  // namespace

std::string writeFrame(const Frame& frame) {
    std::string out;
    out += char(0x88);
    out += char(6);
    out += char(0);
    out += char(frame.type);
    out += char(frame.encrypted ? 1 : 0);
    out += char(frame.compressed ? 1 : 0);
    out += char(0);
    out += char(0);  // check byte, set below
    putNumber(out, frame.seq, 4);
    putNumber(out, 4 + frame.userId.size() + frame.body.size(), 4);
    putNumber(out, frame.cmd, 4);
    putNumber(out, frame.checksum, 2);
    putNumber(out, 1, 2);
    uint8_t check = 0;
    for (size_t i = 0; i < 24; ++i) check ^= uint8_t(out[i]);
    out[7] = char(check);
    putNumber(out, frame.userId.size(), 4);
    out += frame.userId;
    out += frame.body;
    return out;
}

std::optional<Frame> takeFrame(std::string& buffer, bool& broken) {
    size_t used = 0;
    auto frame = readFrame(buffer, used, broken);
    if (frame) buffer.erase(0, used);
    return frame;
}

std::optional<Frame> readFrame(std::string_view buffer, size_t& used, bool& broken) {
    broken = false;
    used = 0;
    if (buffer.size() < 24) return std::nullopt;
    uint8_t check = 0;
    for (size_t i = 0; i < 24; ++i) check ^= uint8_t(buffer[i]);
    const uint64_t length = getNumber(buffer, 12, 4);
    const bool extension = getNumber(buffer, 22, 2) & 1;
    if (check != 0 || length > kMaxFrameLength || (extension && length < 4)) {
        broken = true;
        return std::nullopt;
    }
    if (buffer.size() < 24 + length) return std::nullopt;
    Frame frame;
    frame.type = uint8_t(buffer[3]);
    frame.encrypted = buffer[4] != 0;
    frame.compressed = buffer[5] != 0;
    frame.seq = uint32_t(getNumber(buffer, 8, 4));
    frame.cmd = uint32_t(getNumber(buffer, 16, 4));
    frame.checksum = uint16_t(getNumber(buffer, 20, 2));
    size_t bodyAt = 24;
    if (extension) {
        const uint64_t idLength = getNumber(buffer, 24, 4);
        if (idLength > length - 4) {
            broken = true;
            return std::nullopt;
        }
        frame.userId = buffer.substr(28, idLength);
        bodyAt = 28 + idLength;
    }
    frame.body = buffer.substr(bodyAt, 24 + length - bodyAt);
    used = 24 + length;
    return frame;
}

void* allocateRoom(size_t bytes) {
    if (bytes < kMappedFrom) return ::operator new(bytes);
    void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::bad_alloc();
    return at;
}

void releaseRoom(void* at, size_t bytes) noexcept {
    if (bytes < kMappedFrom)
        ::operator delete(at);
    else
        ::munmap(at, bytes);
}

uint16_t byteSum(const std::string& bytes) {
    uint32_t sum = 0;
    for (unsigned char c : bytes) sum += c;
    return uint16_t(sum);
}

std::string desEcb(bool encrypt, const std::string& key, const std::string& bytes) {
    std::string input = bytes;
    if (encrypt) {
        if (input.size() % 8) input.resize(input.size() + 8 - input.size() % 8, '\0');
    } else {
        input.resize(input.size() - input.size() % 8);
    }
    if (input.empty()) return {};
    std::string k = key.substr(0, 8);
    k.resize(8, '\0');
    const base::Data keyData(k.begin(), k.end()), data(input.begin(), input.end());
    auto out = encrypt ? base::encrypt(base::CipherAlgorithm::DES, base::CipherMode::ECB, keyData,
                                       data, {}, base::Padding::None)
                       : base::decrypt(base::CipherAlgorithm::DES, base::CipherMode::ECB, keyData,
                                       data, {}, base::Padding::None);
    return out ? std::string(out->begin(), out->end()) : std::string();
}

size_t inflatedLength(std::string_view body) {
    size_t stated = 0;
    for (size_t i = 0; i < 4 && body.size() >= 4; ++i) stated = (stated << 8) | uint8_t(body[i]);
    return stated;
}

std::optional<std::string> inflateBody(std::string_view body, size_t limit) {
    const size_t stated = inflatedLength(body);
    if (body.size() < 4 || stated > limit) return std::nullopt;
    const size_t bound = std::min(stated, limit);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data() + 4));
    stream.avail_in = static_cast<uInt>(body.size() - 4);
    // Room doubles as the stream fills it, from a small start, never past the bound; one byte
    // more than the bound is offered so that a stream that goes past it is seen to.
    std::string out;
    int result = Z_OK;
    while (result == Z_OK) {
        if (stream.total_out == out.size()) {
            if (out.size() > bound) break;
            out.resize(std::min<size_t>(std::max<size_t>(2 * out.size(), 4096), bound + 1));
        }
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
        stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
        result = ::inflate(&stream, Z_NO_FLUSH);
        if (result == Z_BUF_ERROR && stream.avail_out > 0) break;  // the input ended early
        if (result == Z_BUF_ERROR) result = Z_OK;  // no room: more is made above
    }
    const size_t size = stream.total_out;
    inflateEnd(&stream);
    if (result != Z_STREAM_END || size > bound) return std::nullopt;
    out.resize(size);
    return out;
}

std::string deflateBody(const std::string& body) {
    std::string out(body.size(), '\0');
    uLongf size = static_cast<uLongf>(out.size());
    if (compress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(body.data()), body.size()) != Z_OK)
        return body;
    std::string framed;
    putNumber(framed, body.size(), 4);
    framed.append(out.data(), size);
    return framed;
}

// Record ---------------------------------------------------------------------------------------

Record& Record::u8(uint8_t v) {
    fields_ += char(2);
    fields_ += char(v);
    ++count_;
    return *this;
}

Record& Record::i32(int32_t v) {
    fields_ += char(5);
    putNumber(fields_, uint32_t(v), 4);
    ++count_;
    return *this;
}

Record& Record::u32(uint32_t v) {
    fields_ += char(6);
    putNumber(fields_, v, 4);
    ++count_;
    return *this;
}

Record& Record::i64(int64_t v) {
    fields_ += char(7);
    putNumber(fields_, uint64_t(v), 8);
    ++count_;
    return *this;
}

Record& Record::dbl(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    fields_ += char(13);
    putNumber(fields_, bits, 8);
    ++count_;
    return *this;
}

Record& Record::str(const std::string& v) {
    fields_ += char(0x40);
    putNumber(fields_, v.size(), 4);
    fields_ += v;
    ++count_;
    return *this;
}

Record& Record::strings(const std::vector<std::string>& v) {
    fields_ += char(0x50);
    fields_ += char(0x40);
    putNumber(fields_, v.size(), 4);
    for (const auto& s : v) {
        putNumber(fields_, s.size(), 4);
        fields_ += s;
    }
    ++count_;
    return *this;
}

Record& Record::records(const std::vector<Record>& v) {
    fields_ += char(0x50);
    fields_ += char(9);
    putNumber(fields_, v.size(), 4);
    for (const auto& r : v) fields_ += r.bytes();
    ++count_;
    return *this;
}

Record& Record::record(const Record& v) {
    fields_ += char(9);
    fields_ += v.bytes();
    ++count_;
    return *this;
}

std::string Record::bytes() const { return std::string(1, char(count_)) + fields_; }

// Reader ---------------------------------------------------------------------------------------

Reader::Reader(const std::string& bytes) : data_(bytes) { start(); }

Reader::Reader(std::string&& bytes) : owned_(std::move(bytes)), data_(owned_) { start(); }

void Reader::start() {
    if (data_.empty()) {
        failed_ = true;
        return;
    }
    count_ = uint8_t(data_[0]);
    at_ = 1;
}

bool Reader::take(size_t n, std::string& out) {
    if (failed_ || data_.size() - at_ < n) {
        failed_ = true;
        return false;
    }
    out = data_.substr(at_, n);
    at_ += n;
    return true;
}

bool Reader::skip(size_t n) {
    if (failed_ || data_.size() - at_ < n) {
        failed_ = true;
        return false;
    }
    at_ += n;
    return true;
}

uint64_t Reader::number(size_t width) {
    const size_t at = at_;
    if (!skip(width)) return 0;
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value = (value << 8) | uint8_t(data_[at + i]);
    return value;
}

bool Reader::tag(uint8_t expected) {
    if (failed_) return false;
    const auto got = uint8_t(number(1));
    if (failed_ || got != expected) failed_ = true;
    return !failed_;
}

uint8_t Reader::u8() { return tag(2) ? uint8_t(number(1)) : 0; }
uint32_t Reader::u32() { return tag(6) ? uint32_t(number(4)) : 0; }
int64_t Reader::i64() { return tag(7) ? int64_t(number(8)) : 0; }

double Reader::dbl() {
    if (!tag(13)) return 0;
    const uint64_t bits = number(8);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

std::string Reader::str() {
    if (!tag(0x40)) return {};
    std::string out;
    take(number(4), out);
    return out;
}

std::vector<std::string> Reader::strings() {
    std::vector<std::string> out;
    if (!tag(0x50) || !tag(0x40)) return out;
    const uint64_t n = number(4);
    for (uint64_t i = 0; i < n && !failed_; ++i) {
        std::string s;
        take(number(4), s);
        out.push_back(s);
    }
    return out;
}

std::string Reader::recordBytes() {
    const size_t start = at_;
    skipRecord();
    return failed_ ? std::string() : std::string(data_.substr(start, at_ - start));
}

void Reader::skipRecord() {
    const auto n = uint8_t(number(1));
    for (int i = 0; i < n && !failed_; ++i) skipValue(uint8_t(number(1)));
}

bool Reader::skipValue(uint8_t t) {
    struct Level {
        int& depth;
        ~Level() { --depth; }
    } level{++depth_};
    if (depth_ > kMaxNesting) {
        failed_ = true;
        return false;
    }
    switch (t) {
    case 2: return skip(1);
    case 5:
    case 6: return skip(4);
    case 7:
    case 8:
    case 13: return skip(8);
    case 9: skipRecord(); return !failed_;
    case 0x40: return skip(number(4));
    case 0x50: {
        const auto element = uint8_t(number(1));
        const uint64_t n = number(4);
        for (uint64_t i = 0; i < n && !failed_; ++i) skipValue(element);
        return !failed_;
    }
    default: failed_ = true; return false;
    }
}

std::string Reader::record() {
    if (!tag(9)) return {};
    return recordBytes();
}

std::vector<std::string> Reader::records() {
    std::vector<std::string> out;
    if (!tag(0x50) || !tag(9)) return out;
    const uint64_t n = number(4);
    for (uint64_t i = 0; i < n && !failed_; ++i) out.push_back(recordBytes());
    return out;
}

// Shapes ---------------------------------------------------------------------------------------

namespace {

// Walks a record field by field against its shape; any difference stops it.
class ShapeWalk {
public:
    explicit ShapeWalk(const std::string& bytes) : data_(bytes) {}
    size_t at() const { return at_; }

    bool record(const Shape& shape, int depth) {
        if (depth > 32) return false;
        uint64_t count;
        if (!number(1, count) || count < shape.required || count > shape.fields.size()) return false;
        for (size_t i = 0; i < count; ++i) {
            const Shape::Field& field = shape.fields[i];
            uint64_t tag;
            if (!number(1, tag) || tag != field.tag) return false;
            if (field.tag == 0x50) {
                uint64_t element, n;
                if (!number(1, element) || element != field.element || !number(4, n)) return false;
                for (uint64_t j = 0; j < n; ++j)
                    if (!value(field.element, field.record, depth)) return false;
            } else if (!value(field.tag, field.record, depth)) {
                return false;
            }
        }
        return true;
    }

private:
    bool number(size_t width, uint64_t& out) {
        if (data_.size() - at_ < width) return false;
        out = 0;
        for (size_t i = 0; i < width; ++i) out = (out << 8) | uint8_t(data_[at_ + i]);
        at_ += width;
        return true;
    }
    bool skip(uint64_t n) {
        if (data_.size() - at_ < n) return false;
        at_ += n;
        return true;
    }
    bool value(uint8_t tag, const Shape* nested, int depth) {
        uint64_t n;
        switch (tag) {
        case 2: return skip(1);
        case 5:
        case 6: return skip(4);
        case 7:
        case 13: return skip(8);
        case 0x40: return number(4, n) && skip(n);
        case 9: return nested && record(*nested, depth + 1);
        default: return false;
        }
    }

    const std::string& data_;
    size_t at_ = 0;
};

}  // namespace

bool hasShape(const std::string& bytes, const Shape& shape, size_t padding) {
    ShapeWalk walk(bytes);
    if (!walk.record(shape, 0)) return false;
    const size_t rest = bytes.size() - walk.at();
    return rest <= padding && bytes.find_first_not_of('\0', walk.at()) == std::string::npos;
}

}  // namespace sandbox::im
