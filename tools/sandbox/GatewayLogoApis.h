// The gateway's logo search, "zoze.findo.beepo.logo.search": "content" carries the base64 of a
// gzip image of 36-byte feature records (x and y as signed 16-bit little-endian, then a
// 256-bit binary corner descriptor, bit k being bit k mod 8 of byte k / 8), "gps" a place
// that is not used. Each record is matched by Hamming distance against the corner descriptors
// of the catalogue's brand logos (drawn by code, described at several sizes), to the one logo
// it is close to and nearer than any other. The matches of a logo must then agree on where
// the logo is: pairs of them vote for its turn, size and position, and the best guesses are
// fitted (affine, then projective for a tilt) to the points they explain within a few pixels.
// When one placement explains enough of a logo's matches, and a good share of them, and
// clearly more than any other logo's, the answer is its brand's shop id at "card"."content";
// a printed code, speckles or a blank frame match nothing. A search that finds no logo
// answers an empty "data". A missing "content", or one that is not base64 of a gzip image of
// whole records, is a parameter error.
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
