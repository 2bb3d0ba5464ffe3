#include "CodePictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <utility>

#include <ZXing/CharacterSet.h>
#include <ZXing/MultiFormatWriter.h>

#include "ui/Camera.h"

namespace codepics {

ZXing::BitMatrix modules(ZXing::BarcodeFormat format, const std::string& contents) {
    ZXing::MultiFormatWriter writer(format);
    writer.setMargin(0);
    return writer.encode(contents, 0, 0);
}

ZXing::BitMatrix qrModulesOfBytes(const std::string& bytes) {
    std::wstring wide;
    for (unsigned char c : bytes) wide += static_cast<wchar_t>(c);
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setMargin(0).setEncoding(ZXing::CharacterSet::ISO8859_1);
    return writer.encode(wide, 0, 0);
}

std::vector<bool> barModules(ZXing::BarcodeFormat format, const std::string& contents) {
    ZXing::BitMatrix m = modules(format, contents);
    std::vector<bool> bars(m.width());
    for (int x = 0; x < m.width(); ++x) bars[x] = m.get(x, m.height() / 2);
    return bars;
}

std::vector<uint8_t> lineOf(const std::vector<bool>& bars, int moduleWidth, int offset, int width) {
    std::vector<uint8_t> line(width, 0);
    for (size_t i = 0; i < bars.size(); ++i) {
        for (int k = 0; k < moduleWidth; ++k) {
            int at = offset + static_cast<int>(i) * moduleWidth + k;
            if (at >= 0 && at < width) line[at] = bars[i] ? 1 : 0;
        }
    }
    return line;
}

std::vector<uint8_t> lineOfRuns(const std::vector<int>& runs, int offset, int width) {
    std::vector<uint8_t> line(width, 0);
    int at = offset;
    bool dark = true;
    for (int run : runs) {
        for (int k = 0; k < run; ++k, ++at) {
            if (at >= 0 && at < width) line[at] = dark ? 1 : 0;
        }
        dark = !dark;
    }
    return line;
}

Gray page(int width, int height, const ZXing::BitMatrix& code, const Placement& where, uint8_t paper, uint8_t ink) {
    Gray image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, paper)};
    if (width <= 0 || height <= 0) return image;
    const double codeW = where.size;
    const double codeH = where.height > 0 ? where.height : where.size * code.height() / code.width();
    const double radians = where.angle * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    // Corners before rotation (top edge narrower by the tilt), then rotated about the centre.
    const double top = 1.0 - where.tilt;
    const double cornersX[4] = {-codeW / 2 * top, codeW / 2 * top, codeW / 2, -codeW / 2};
    const double cornersY[4] = {-codeH / 2, -codeH / 2, codeH / 2, codeH / 2};
    double px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = where.centreX + c * cornersX[i] - s * cornersY[i];
        py[i] = where.centreY + s * cornersX[i] + c * cornersY[i];
    }
    const auto h = ui::projectiveMapToUnitSquare(px, py);
    const int cw = code.width(), ch = code.height();
    // Only the pixels the code's quadrilateral touches are drawn; the rest is paper.
    const int x0 = std::clamp(static_cast<int>(std::floor(*std::min_element(px, px + 4))) - 1, 0, width);
    const int x1 = std::clamp(static_cast<int>(std::ceil(*std::max_element(px, px + 4))) + 1, 0, width);
    const int y0 = std::clamp(static_cast<int>(std::floor(*std::min_element(py, py + 4))) - 1, 0, height);
    const int y1 = std::clamp(static_cast<int>(std::ceil(*std::max_element(py, py + 4))) + 1, 0, height);
    if (x1 <= x0 || y1 <= y0) return image;
    // Module coordinates (column, row) of every pixel corner in the box.
    const int cornersAcross = x1 - x0 + 1;
    std::vector<double> cornerU(static_cast<size_t>(cornersAcross) * (y1 - y0 + 1));
    std::vector<double> cornerV(cornerU.size());
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double d = h[6] * x + h[7] * y + 1;
            const size_t at = static_cast<size_t>(y - y0) * cornersAcross + (x - x0);
            cornerU[at] = (h[0] * x + h[1] * y + h[2]) / d * cw;
            cornerV[at] = (h[3] * x + h[4] * y + h[5]) / d * ch;
        }
    }
    // The cell a point lies in: a module, or one of the eight regions around the code, each of
    // them convex, so that a pixel whose four corners share a cell lies wholly inside it.
    auto cellOf = [&](double u, double v) {
        const int cx = static_cast<int>(std::clamp(std::floor(u), -1.0, static_cast<double>(cw)));
        const int cy = static_cast<int>(std::clamp(std::floor(v), -1.0, static_cast<double>(ch)));
        return std::pair<int, int>{cx, cy};
    };
    auto dark = [&](std::pair<int, int> cell) {
        auto [cx, cy] = cell;
        if (cx < 0 || cy < 0 || cx >= cw || cy >= ch) return false;
        if (where.mirrored) cx = cw - 1 - cx;
        return code.get(cx, cy);
    };
    // A camera's pixel gathers the light falling on its whole area: a pixel that a module's edge
    // crosses takes the share of ink it covers, found on a 16 by 16 grid of points inside it
    // (the map is taken as linear across one pixel).
    constexpr int kGrid = 16;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const size_t at = static_cast<size_t>(y - y0) * cornersAcross + (x - x0);
            const double u00 = cornerU[at], u10 = cornerU[at + 1], u01 = cornerU[at + cornersAcross],
                         u11 = cornerU[at + cornersAcross + 1];
            const double v00 = cornerV[at], v10 = cornerV[at + 1], v01 = cornerV[at + cornersAcross],
                         v11 = cornerV[at + cornersAcross + 1];
            const auto cell = cellOf(u00, v00);
            int covered;
            if (cellOf(u10, v10) == cell && cellOf(u01, v01) == cell && cellOf(u11, v11) == cell) {
                covered = dark(cell) ? kGrid * kGrid : 0;
            } else {
                covered = 0;
                for (int sy = 0; sy < kGrid; ++sy) {
                    const double fy = (sy + 0.5) / kGrid;
                    const double ul = u00 + (u01 - u00) * fy, ur = u10 + (u11 - u10) * fy;
                    const double vl = v00 + (v01 - v00) * fy, vr = v10 + (v11 - v10) * fy;
                    for (int sx = 0; sx < kGrid; ++sx) {
                        const double fx = (sx + 0.5) / kGrid;
                        covered += dark(cellOf(ul + (ur - ul) * fx, vl + (vr - vl) * fx));
                    }
                }
            }
            const int total = kGrid * kGrid;
            image.pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>((paper * (total - covered) + ink * covered + total / 2) / total);
        }
    }
    return image;
}

void boxBlur(Gray& image, int radius) {
    if (radius <= 0) return;
    Gray source = image;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            int sum = 0, count = 0;
            for (int dy = -radius; dy <= radius; ++dy) {
                for (int dx = -radius; dx <= radius; ++dx) {
                    int yy = std::clamp(y + dy, 0, image.height - 1), xx = std::clamp(x + dx, 0, image.width - 1);
                    sum += source.at(xx, yy);
                    ++count;
                }
            }
            image.pixels[static_cast<size_t>(y) * image.width + x] = static_cast<uint8_t>(sum / count);
        }
    }
}

void scaleLight(Gray& image, double factor, int offset) {
    for (auto& p : image.pixels) p = static_cast<uint8_t>(std::clamp(static_cast<int>(p * factor) + offset, 0, 255));
}

void addNoise(Gray& image, int amplitude, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-amplitude, amplitude);
    for (auto& p : image.pixels) p = static_cast<uint8_t>(std::clamp(p + noise(random), 0, 255));
}

std::vector<uint8_t> bgra(const Gray& image) {
    std::vector<uint8_t> out(image.pixels.size() * 4);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        out[4 * i] = out[4 * i + 1] = out[4 * i + 2] = image.pixels[i];
        out[4 * i + 3] = 255;
    }
    return out;
}

}  // namespace codepics
