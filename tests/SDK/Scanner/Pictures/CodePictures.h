// Pictures of codes for the engine's tests: ZXing's writer draws the code, these helpers place
// it on a gray page (scaled, rotated, perspective-warped, blurred, dimmed) and wrap the page as
// a BGRA frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>

namespace codepics {

struct Gray {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // 0 black … 255 white
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The code's modules, one matrix cell per module, no quiet zone.
ZXing::BitMatrix modules(ZXing::BarcodeFormat format, const std::string& contents);
// The same for bytes taken as they stand (QR byte mode).
ZXing::BitMatrix qrModulesOfBytes(const std::string& bytes);

// Module sequence (true = dark) of a one-dimensional code.
std::vector<bool> barModules(ZXing::BarcodeFormat format, const std::string& contents);
// A scan line of `width` cells: the modules, each `moduleWidth` cells wide, from cell `offset`.
std::vector<uint8_t> lineOf(const std::vector<bool>& bars, int moduleWidth, int offset, int width);
// A line from run widths (dark first) starting at `offset`.
std::vector<uint8_t> lineOfRuns(const std::vector<int>& runs, int offset, int width);

// Where the code's picture lands on the page: its centre, its size in pixels across the
// modules, its rotation in degrees, and a perspective tilt (the far edge shrinks by `tilt`).
struct Placement {
    double centreX = 0;
    double centreY = 0;
    double size = 0;        // width of the module area in pixels
    double height = 0;      // one-dimensional codes: bar height in pixels (0: square)
    double angle = 0;       // degrees, clockwise
    double tilt = 0;        // 0 … 0.5: the top edge is this fraction narrower than the bottom
    bool mirrored = false;
};

// A light page (value `paper`) with the code (ink value `ink`) filmed as a camera's sensor does:
// each pixel takes the mean of the light over its whole area, so a module's edge that crosses a
// pixel leaves it gray in proportion to the ink it covers.
Gray page(int width, int height, const ZXing::BitMatrix& code, const Placement& where, uint8_t paper = 235,
          uint8_t ink = 25);
void boxBlur(Gray& image, int radius);
void scaleLight(Gray& image, double factor, int offset = 0);
void addNoise(Gray& image, int amplitude, unsigned seed);
// BGRA bytes of a gray page (rows packed, 4 bytes per pixel).
std::vector<uint8_t> bgra(const Gray& image);

}  // namespace codepics
