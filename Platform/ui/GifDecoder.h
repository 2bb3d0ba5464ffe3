// The first frame of a GIF, through giflib, as a straight-alpha RGBA Bitmap.
//
// Contract: pure functions, callable from any thread; bad input never throws or crashes.
#pragma once

#include <optional>
#include <span>

#include "ui/ImageCodec.h"

namespace ui {

// True when the data starts with a GIF signature ("GIF87a" or "GIF89a").
bool isGIF(std::span<const uint8_t> data);

// The first frame laid on the logical screen: the picture is as large as the logical screen
// (grown to hold the frame if the screen is declared smaller), the frame sits at its position,
// and everything the frame does not cover, as well as its transparent colour index, is
// transparent. Interlaced frames come out in display order. Damaged or truncated data, a
// file with no frame or no colour map, and pictures past the codecs' size bounds
// (acceptableImageSize) give nullopt.
std::optional<Bitmap> decodeGIFFirstFrame(std::span<const uint8_t> data);

}  // namespace ui
