#include "SDK/Messenger/PackData.h"

#include <zlib.h>

#include <cstring>

namespace messenger {

CPackData::CPackData() : in_(&inBuffer_), out_(&outBuffer_) {}

CPackData::CPackData(const CPackData& other)
    : inBuffer_(other.inBuffer_), in_(&inBuffer_), outBuffer_(other.outBuffer_),
      out_(&outBuffer_) {}

CPackData& CPackData::operator=(const CPackData& other) {
    if (this != &other) {
        inBuffer_ = other.inBuffer_;
        outBuffer_ = other.outBuffer_;
        inPos_ = outPos_ = 0;
        in_ = &inBuffer_;
        out_ = &outBuffer_;
    }
    return *this;
}

void CPackData::ResetOutBuff(std::string& out) {
    out_ = &out;
    outPos_ = 0;
}

void CPackData::ResetInBuff(const std::string& in) {
    in_ = &in;
    inPos_ = 0;
}

void CPackData::need(size_t n) const {
    if (in_->size() < inPos_ || in_->size() - inPos_ < n) throw PACK_LENGTH_ERROR;
}

void CPackData::writeBytes(const void* bytes, size_t n) {
    std::string& out = *out_;
    if (outPos_ + n > out.size()) out.resize(outPos_ + n);
    std::memcpy(out.data() + outPos_, bytes, n);
    outPos_ += static_cast<uint32_t>(n);
}

namespace {

template <class T>
void putBigEndian(uint8_t* out, T value) {
    for (size_t i = 0; i < sizeof(T); ++i)
        out[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * (sizeof(T) - 1 - i)));
}

template <class T>
T getBigEndian(const char* in) {
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value = (value << 8) | static_cast<uint8_t>(in[i]);
    return static_cast<T>(value);
}

}  // namespace

CPackData& CPackData::operator<<(uint8_t value) {
    writeBytes(&value, 1);
    return *this;
}

CPackData& CPackData::operator<<(uint16_t value) {
    uint8_t bytes[2];
    putBigEndian(bytes, value);
    writeBytes(bytes, 2);
    return *this;
}

CPackData& CPackData::operator<<(uint32_t value) {
    uint8_t bytes[4];
    putBigEndian(bytes, value);
    writeBytes(bytes, 4);
    return *this;
}

CPackData& CPackData::operator<<(int64_t value) {
    uint8_t bytes[8];
    putBigEndian(bytes, static_cast<uint64_t>(value));
    writeBytes(bytes, 8);
    return *this;
}

CPackData& CPackData::operator<<(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return *this << static_cast<int64_t>(bits);
}

CPackData& CPackData::operator<<(const std::string& value) {
    if (value.size() > UINT32_MAX) throw PACK_SYSTEM_ERROR;
    *this << static_cast<uint32_t>(value.size());
    writeBytes(value.data(), value.size());
    return *this;
}

CPackData& CPackData::operator<<(const std::map<std::string, std::string>& value) {
    // The count is one byte: a larger map cannot be written faithfully.
    if (value.size() > 255) throw PACK_SYSTEM_ERROR;
    *this << uint8_t(FT_MAP) << uint8_t(FT_STRING) << uint8_t(FT_STRING)
          << static_cast<uint8_t>(value.size());
    for (const auto& [key, entry] : value) *this << key << entry;
    return *this;
}

CPackData& CPackData::operator>>(uint8_t& value) {
    need(1);
    value = static_cast<uint8_t>((*in_)[inPos_]);
    inPos_ += 1;
    return *this;
}

#define DAREV_MSG_READ(T)                                     \
    CPackData& CPackData::operator>>(T& value) {              \
        need(sizeof(T));                                      \
        value = getBigEndian<T>(in_->data() + inPos_);        \
        inPos_ += sizeof(T);                                  \
        return *this;                                         \
    }
DAREV_MSG_READ(uint16_t)
DAREV_MSG_READ(int32_t)
DAREV_MSG_READ(uint32_t)
DAREV_MSG_READ(int64_t)
DAREV_MSG_READ(uint64_t)
#undef DAREV_MSG_READ

CPackData& CPackData::operator>>(double& value) {
    uint64_t bits;
    *this >> bits;
    std::memcpy(&value, &bits, 8);
    return *this;
}

CPackData& CPackData::operator>>(std::string& value) {
    uint32_t length;
    *this >> length;
    need(length);
    value.assign(in_->data() + inPos_, length);
    inPos_ += length;
    return *this;
}

CPackData::Nesting::Nesting(int& depth) : depth_(depth) {
    if (++depth_ > kMaxFieldNesting) {
        --depth_;
        throw PACK_CHECK_ERROR;
    }
}

CPackData& CPackData::operator>>(CFieldType& value) {
    const Nesting level(nesting_);
    uint8_t tag;
    *this >> tag;
    value = CFieldType{};
    if (tag < 64) {
        value.m_baseType = tag;
    } else {
        value.m_baseType = tag & 0xF0;
        value.m_lenSize = tag & 0x0F;
    }
    if (value.m_baseType == FT_MAP) {
        value.m_types.resize(2);
        *this >> value.m_types[0] >> value.m_types[1];
    } else if (value.m_baseType == FT_VECTOR) {
        value.m_types.resize(1);
        *this >> value.m_types[0];
    }
    return *this;
}

CPackData& CPackData::operator>>(std::map<std::string, std::string>& value) {
    CFieldType type;
    *this >> type;
    if (type.m_baseType != FT_MAP) throw PACK_TYPEMATCH_ERROR;
    uint8_t count;
    *this >> count;
    for (uint8_t i = 0; i < count; ++i) {
        std::string key, entry;
        *this >> key >> entry;
        value[key] = std::move(entry);
    }
    return *this;
}

void CPackData::PeekField() {
    CFieldType type;
    *this >> type;
    PeekField(type);
}

void CPackData::PeekField(const CFieldType& type) {
    const Nesting level(nesting_);
    auto skip = [this](size_t n) {
        need(n);
        inPos_ += static_cast<uint32_t>(n);
    };
    auto readCount = [this](uint32_t lenSize) -> uint32_t {
        if (lenSize == 1) {
            uint8_t n;
            *this >> n;
            return n;
        }
        if (lenSize == 2) {
            uint16_t n;
            *this >> n;
            return n;
        }
        uint32_t n;
        *this >> n;
        return n;
    };
    switch (type.m_baseType) {
    case FT_BYTE1:
    case FT_UINT8:
    case FT_BYTE1B: skip(1); return;
    case FT_BYTE2:
    case FT_UINT16: skip(2); return;
    case FT_INT32:
    case FT_UINT32:
    case FT_BYTE4: skip(4); return;
    case FT_INT64:
    case FT_UINT64:
    case FT_DOUBLE: skip(8); return;
    case FT_STRUCT: {
        uint8_t count;
        *this >> count;
        for (uint8_t i = 0; i < count; ++i) PeekField();
        return;
    }
    case FT_MAP:
    case FT_MAP4: {
        if (type.m_types.size() != 2) throw PACK_CHECK_ERROR;
        uint32_t count;
        if (type.m_baseType == FT_MAP) {
            uint8_t small;
            *this >> small;
            count = small;
        } else {
            *this >> count;
        }
        for (uint32_t i = 0; i < count; ++i) {
            PeekField(type.m_types[0]);
            PeekField(type.m_types[1]);
        }
        return;
    }
    case FT_STRING: skip(readCount(type.m_lenSize)); return;
    case FT_VECTOR: {
        if (type.m_types.size() != 1) throw PACK_CHECK_ERROR;
        uint32_t count = readCount(type.m_lenSize);
        if (count > kMaxVectorCount) throw PACK_LENGTH_ERROR;
        for (uint32_t i = 0; i < count; ++i) PeekField(type.m_types[0]);
        return;
    }
    default: throw PACK_CHECK_ERROR;
    }
}

void CPackData::expectField(uint32_t base) {
    CFieldType type;
    *this >> type;
    if (type.m_baseType != base) throw PACK_TYPEMATCH_ERROR;
}

uint8_t CPackData::readFieldCount(uint8_t required) {
    uint8_t count;
    *this >> count;
    if (count < required) throw PACK_LENGTH_ERROR;
    return count;
}

void CPackData::skipFields(uint8_t count, uint8_t read) {
    for (int i = read; i < count; ++i) PeekField();
}

uint8_t CPackData::CalcLrc(const std::string& buf, unsigned n) {
    if (buf.size() < n) throw PACK_LENGTH_ERROR;
    uint8_t lrc = 0;
    for (unsigned i = 0; i < n; ++i) lrc ^= static_cast<uint8_t>(buf[i]);
    return lrc;
}

int CPackData::CompressData2(std::string& s, unsigned offset) {
    if (offset > s.size()) return 0;
    const size_t n = s.size() - offset;
    if (n > UINT32_MAX) return 0;
    std::string compressed(n, '\0');
    uLongf size = static_cast<uLongf>(n);
    if (compress(reinterpret_cast<Bytef*>(compressed.data()), &size,
                 reinterpret_cast<const Bytef*>(s.data() + offset), static_cast<uLong>(n)) != Z_OK)
        return 0;
    uint8_t length[4];
    putBigEndian(length, static_cast<uint32_t>(n));
    s.resize(offset);
    s.append(reinterpret_cast<const char*>(length), 4);
    s.append(compressed.data(), size);
    return 1;
}

int CPackData::UncompressData2(std::string& s, unsigned offset) {
    if (offset > s.size() || s.size() - offset < 4) return 0;
    const uint32_t stated = getBigEndian<uint32_t>(s.data() + offset);
    // The stated length comes from the peer: a larger one is refused rather than allocated.
    if (stated > kMaxBodyLength) return 0;
    const uint64_t room = uint64_t(stated) + 100;
    std::string inflated(room, '\0');
    uLongf size = static_cast<uLongf>(room);
    if (uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                   reinterpret_cast<const Bytef*>(s.data() + offset + 4),
                   static_cast<uLong>(s.size() - offset - 4)) != Z_OK)
        return 0;
    inflated.resize(size);
    s.resize(offset);
    s += inflated;
    return 1;
}

}  // namespace messenger
