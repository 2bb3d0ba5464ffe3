// Tagged-field helpers of the record pattern: each writes a field's tag then its value, or
// checks a field's tag then reads its value (PACK_TYPEMATCH_ERROR on another type).
#pragma once

#include <cstdint>
#include <string>

#include "SDK/Messenger/PackData.h"

namespace messenger::field {

inline void put(CPackData& p, uint8_t v) { p << uint8_t(FT_UINT8) << v; }
inline void put(CPackData& p, uint32_t v) { p << uint8_t(FT_UINT32) << v; }
inline void put(CPackData& p, int64_t v) { p << uint8_t(FT_INT64) << v; }
inline void put(CPackData& p, double v) { p << uint8_t(FT_DOUBLE) << v; }
inline void put(CPackData& p, const std::string& v) { p << uint8_t(FT_STRING) << v; }

inline void get(CPackData& p, uint8_t& v) { p.expectField(FT_UINT8); p >> v; }
inline void get(CPackData& p, uint32_t& v) { p.expectField(FT_UINT32); p >> v; }
inline void get(CPackData& p, int32_t& v) { p.expectField(FT_INT32); p >> v; }
inline void get(CPackData& p, int64_t& v) { p.expectField(FT_INT64); p >> v; }
inline void get(CPackData& p, uint64_t& v) { p.expectField(FT_UINT64); p >> v; }
inline void get(CPackData& p, double& v) { p.expectField(FT_DOUBLE); p >> v; }
inline void get(CPackData& p, std::string& v) { p.expectField(FT_STRING); p >> v; }

}  // namespace messenger::field
