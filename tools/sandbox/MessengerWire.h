// The messenger protocol as the sandbox's messenger server speaks it: frames (a 24-byte
// big-endian header with an exclusive-or check byte, an optional user-id extension, the body),
// bodies as records of tagged fields, zlib compression with a 4-byte length prefix and the
// DES-ECB body cipher with zero padding. Written from the protocol's description, apart from
// the app's own code, so that each side checks the other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox::im {

struct Frame {
    uint8_t type = 0;  // 0 reply, 2 push
    bool encrypted = false;
    bool compressed = false;
    uint32_t seq = 0;
    uint32_t cmd = 0;
    uint16_t checksum = 0;
    std::string userId;
    std::string body;
};

inline constexpr uint32_t kMaxFrameLength = 16u << 20;

// The frame's bytes (the user-id extension is always written).
std::string writeFrame(const Frame& frame);
// One frame off the front of `buffer`: a frame (removed from the buffer), nothing yet, or a
// broken stream (`broken` set).
std::optional<Frame> takeFrame(std::string& buffer, bool& broken);
// The frame at the start of `bytes`, as takeFrame reads it, with `used` set to its length (the
// caller takes those bytes off its buffer); nullopt while the frame is unfinished or broken.
std::optional<Frame> readFrame(std::string_view bytes, size_t& used, bool& broken);

// Room of the server's own for a line's bytes: blocks of kMappedFrom bytes and more are mapped
// for themselves and unmapped when let go, so a large frame's room goes back to the system as
// soon as the line is done with it, whatever the process's heap keeps; smaller blocks come
// from the heap. Nothing process-wide changes.
inline constexpr size_t kMappedFrom = size_t(1) << 20;
void* allocateRoom(size_t bytes);
void releaseRoom(void* at, size_t bytes) noexcept;
template <class T>
struct MappedAllocator {
    using value_type = T;
    MappedAllocator() = default;
    template <class U>
    MappedAllocator(const MappedAllocator<U>&) noexcept {}
    T* allocate(size_t count) { return static_cast<T*>(allocateRoom(count * sizeof(T))); }
    void deallocate(T* at, size_t count) noexcept { releaseRoom(at, count * sizeof(T)); }
    template <class U>
    bool operator==(const MappedAllocator<U>&) const noexcept { return true; }
};
using LineBytes = std::basic_string<char, std::char_traits<char>, MappedAllocator<char>>;

uint16_t byteSum(const std::string& bytes);
std::string desEcb(bool encrypt, const std::string& key, const std::string& bytes);
// The length a compressed body states it inflates to (0 for a body too short to state one).
size_t inflatedLength(std::string_view body);
// A compressed body (its stated length, then a zlib stream) inflated: nullopt when it does not
// inflate, states more than `limit`, or inflates past its stated length (a client states the
// length it compressed). The output grows as the stream inflates, so a small body that claims
// a large size costs what it really holds.
std::optional<std::string> inflateBody(std::string_view body, size_t limit = kMaxFrameLength);
std::string deflateBody(const std::string& body);  // unchanged when it would not shrink

// A record's fields, written in order.
class Record {
public:
    Record& u8(uint8_t v);
    Record& u32(uint32_t v);
    Record& i32(int32_t v);
    Record& i64(int64_t v);
    Record& dbl(double v);
    Record& str(const std::string& v);
    Record& strings(const std::vector<std::string>& v);  // vector of strings
    Record& records(const std::vector<Record>& v);       // vector of records
    Record& record(const Record& v);                     // nested record
    std::string bytes() const;  // field count, then the fields

private:
    uint8_t count_ = 0;
    std::string fields_;
};

// Reads a record's fields in order; any mismatch or shortage sets `failed` (the values read
// after it are zero or empty). Bytes handed in as an lvalue are read in place and must outlive
// the reader; a temporary is kept by it.
class Reader {
public:
    explicit Reader(const std::string& bytes);
    explicit Reader(std::string&& bytes);
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    int count() const { return count_; }
    bool failed() const { return failed_; }
    uint8_t u8();
    uint32_t u32();
    int64_t i64();
    double dbl();
    std::string str();
    std::vector<std::string> strings();
    // A vector of records, each as its own bytes (count and fields) for a nested Reader.
    std::vector<std::string> records();
    // One nested record, as its own bytes.
    std::string record();

private:
    bool tag(uint8_t expected);
    bool take(size_t n, std::string& out);
    bool skip(size_t n);  // past n bytes, in place
    uint64_t number(size_t width);
    std::string recordBytes();
    // Skips a record's count and fields / one value of the type, in place. Records and
    // vectors nest at most kMaxNesting levels: a deeper frame fails instead of exhausting the
    // stack (the protocol's records nest a few).
    void skipRecord();
    bool skipValue(uint8_t tag);
    static constexpr int kMaxNesting = 32;
    void start();
    std::string owned_;      // a temporary's bytes
    std::string_view data_;  // what is read: owned_, or the caller's bytes
    size_t at_ = 0;
    int count_ = 0;
    int depth_ = 0;
    bool failed_ = false;
};

// The shape a record must have: its fields' types in order, the first `required` of them always
// there, the others optional trailing fields.
struct Shape {
    struct Field {
        uint8_t tag;                    // 2, 5, 6, 7, 13, 0x40 (a string), 9 (a record), 0x50 (a vector)
        uint8_t element = 0;            // a vector's element tag: 0x40 or 9
        const Shape* record = nullptr;  // the shape of a record, or of a vector's record elements
    };
    std::vector<Field> fields;
    size_t required = 0;
};

// Whether `bytes` is a record of exactly that shape: a field count from `required` to all the
// fields, each field tagged with its type (strings with the 4-byte length form 0x40), nested
// records of their own shapes, and nothing after the last field but up to `padding` zero bytes
// (a deciphered body keeps the cipher's zero padding). Records nest at most 32 deep.
bool hasShape(const std::string& bytes, const Shape& shape, size_t padding = 0);

}  // namespace sandbox::im
