// The gateway's logo search, "zoze.findo.beepo.logo.search": "content" carries the base64 of a
// gzip image of 36-byte feature records (x and y as signed 16-bit little-endian, then a
// 256-bit binary corner descriptor, bit k being bit k mod 8 of byte k / 8), "gps" a place
// that is not used. The records are matched by Hamming distance against the corner
// descriptors of the catalogue's brand logos (drawn by code, described at several scales);
// when one logo clearly collects the most close matches, the answer is its brand's shop id at
// "card"."content". A search that finds no logo answers an empty "data". A missing "content",
// or one that is not base64 of a gzip image of whole records, is a parameter error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/Data.h"

namespace sandbox {

class GatewayRoad;

// The brand id whose logo the feature records show; nullopt when none stands out.
std::optional<int64_t> recogniseLogo(const base::Data& records);

void installLogoApis(GatewayRoad& gateway);

}  // namespace sandbox
