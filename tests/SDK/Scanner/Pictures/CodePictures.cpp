#include "CodePictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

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
    // 2x2 supersampling keeps module edges from stair-stepping into false runs.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int darkSamples = 0;
            for (int sy = 0; sy < 2; ++sy) {
                for (int sx = 0; sx < 2; ++sx) {
                    double fx = x + 0.25 + 0.5 * sx, fy = y + 0.25 + 0.5 * sy;
                    double d = h[6] * fx + h[7] * fy + 1;
                    double u = (h[0] * fx + h[1] * fy + h[2]) / d;
                    double v = (h[3] * fx + h[4] * fy + h[5]) / d;
                    if (u < 0 || v < 0 || u >= 1 || v >= 1) continue;
                    int cx = static_cast<int>(u * code.width());
                    int cy = static_cast<int>(v * code.height());
                    if (where.mirrored) cx = code.width() - 1 - cx;
                    if (code.get(cx, cy)) ++darkSamples;
                }
            }
            image.pixels[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(paper + (ink - paper) * darkSamples / 4);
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
