// The messenger's body codec: records of typed, tagged fields, written and read by CPackData,
// from which the frame header and every packet class derive.
//
// Contract: a codec object is used by one thread at a time. Readers throw a PACKRETCODE when
// the bytes do not hold what they expect; PackData/UnpackData of a record catch it at their
// boundary (unpack answers the code, a failed pack leaves the output empty). All numbers are
// big-endian. Caps: a map holds at most 255 entries (more is refused when packing), a vector
// read from the wire at most 10,485,760 elements, an inflated body at most kMaxBodyLength.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace messenger {

enum PACKRETCODE : int {
    PACK_RIGHT = 0,
    PACK_LENGTH_ERROR = 3,     // too few bytes, too few fields, a vector count too large
    PACK_TYPEMATCH_ERROR = 5,  // a field of another type than the record expects
    PACK_CHECK_ERROR = 6,      // unknown type while skipping; bad check byte of a frame header
    PACK_SYSTEM_ERROR = 7,     // any other failure
};

// Base types of the field descriptors.
enum FieldBaseType : uint32_t {
    FT_BYTE1 = 1,
    FT_UINT8 = 2,
    FT_BYTE2 = 3,
    FT_UINT16 = 4,
    FT_INT32 = 5,
    FT_UINT32 = 6,
    FT_INT64 = 7,
    FT_UINT64 = 8,
    FT_STRUCT = 9,
    FT_MAP = 10,
    FT_BYTE1B = 11,
    FT_BYTE4 = 12,
    FT_DOUBLE = 13,
    FT_MAP4 = 14,
    FT_STRING = 64,
    FT_VECTOR = 80,
};

// Largest vector count accepted from the wire.
inline constexpr uint32_t kMaxVectorCount = 0xA00000;
// Largest frame length and inflated body accepted from a peer (16 MiB).
inline constexpr uint32_t kMaxBodyLength = 16u << 20;

struct CFieldType {
    uint32_t m_baseType = 0;
    uint32_t m_lenSize = 0;  // length-size code, 0 to 15
    std::vector<CFieldType> m_types;  // map: key and value; vector: the element
};

class CPackData {
public:
    CPackData();
    virtual ~CPackData() = default;
    CPackData(const CPackData&);
    CPackData& operator=(const CPackData&);

    // Points the write side at `out` (position 0) / the read side at `in` (position 0).
    void ResetOutBuff(std::string& out);
    void ResetInBuff(const std::string& in);
    uint32_t readPosition() const { return inPos_; }
    uint32_t writePosition() const { return outPos_; }
    void setWritePosition(uint32_t position) { outPos_ = position; }

    CPackData& operator<<(uint8_t value);
    CPackData& operator<<(uint16_t value);
    CPackData& operator<<(uint32_t value);
    CPackData& operator<<(int64_t value);
    CPackData& operator<<(double value);
    CPackData& operator<<(const std::string& value);  // 4-byte length, then the bytes
    // Tag 10, key and value descriptors 0x40, one count byte, entries in key order. More than
    // 255 entries throws PACK_SYSTEM_ERROR (the count would not fit).
    CPackData& operator<<(const std::map<std::string, std::string>& value);

    CPackData& operator>>(uint8_t& value);
    CPackData& operator>>(uint16_t& value);
    CPackData& operator>>(int32_t& value);
    CPackData& operator>>(uint32_t& value);
    CPackData& operator>>(int64_t& value);
    CPackData& operator>>(uint64_t& value);
    CPackData& operator>>(double& value);
    CPackData& operator>>(std::string& value);
    CPackData& operator>>(CFieldType& value);
    CPackData& operator>>(std::map<std::string, std::string>& value);

    // Reads one descriptor and skips its value / skips one value of the given type. Descriptors
    // and the values they describe nest at most kMaxFieldNesting levels (the protocol's records
    // nest a few); a deeper one throws PACK_CHECK_ERROR before it can exhaust the stack.
    static constexpr int kMaxFieldNesting = 32;
    void PeekField();
    void PeekField(const CFieldType& type);

    // Reads a descriptor and throws PACK_TYPEMATCH_ERROR unless its base type is `base`.
    void expectField(uint32_t base);
    // Reads a record's field count and throws PACK_LENGTH_ERROR when below `required`.
    uint8_t readFieldCount(uint8_t required);
    // Skips the fields a nested record's count announces beyond the `read` it knows.
    void skipFields(uint8_t count, uint8_t read);

    // Exclusive-or of the first n bytes; throws PACK_LENGTH_ERROR when buf is shorter.
    static uint8_t CalcLrc(const std::string& buf, unsigned n);

    // Deflates the bytes after `offset` (4-byte length prefix + zlib stream); 1 when it did,
    // 0 when the result would not be shorter (the string is then unchanged).
    static int CompressData2(std::string& s, unsigned offset);
    // Inflates a body CompressData2 made; 1 when it did, 0 (string unchanged) when the stream
    // is corrupt, longer than its stated length + 100, or the length exceeds kMaxBodyLength.
    static int UncompressData2(std::string& s, unsigned offset);

protected:
    void need(size_t n) const;  // throws PACK_LENGTH_ERROR unless n bytes remain to read
    // One level deeper for as long as it lives; throws PACK_CHECK_ERROR past kMaxFieldNesting.
    class Nesting {
    public:
        explicit Nesting(int& depth);
        ~Nesting() { --depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        int& depth_;
    };
    int nesting_ = 0;
    void writeBytes(const void* bytes, size_t n);

    std::string inBuffer_;
    uint32_t inPos_ = 0;
    const std::string* in_ = nullptr;
    std::string outBuffer_;
    uint32_t outPos_ = 0;
    std::string* out_ = nullptr;
};

// Copy-on-write holder of a record's vector member: copies share one vector until one of them
// changes it, which first gives that holder a vector of its own.
template <class T>
class cow_struct {
public:
    cow_struct() : data_(std::make_shared<std::vector<T>>()) {}
    const std::vector<T>& get() const { return *data_; }
    std::vector<T>& mutate() {
        if (data_.use_count() > 1) data_ = std::make_shared<std::vector<T>>(*data_);
        return *data_;
    }
    bool shares(const cow_struct& other) const { return data_ == other.data_; }

private:
    std::shared_ptr<std::vector<T>> data_;
};

}  // namespace messenger
