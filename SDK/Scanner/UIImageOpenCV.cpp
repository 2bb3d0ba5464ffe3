#include "SDK/Scanner/UIImageOpenCV.h"

#include <algorithm>
#include <cstdint>

#include <opencv2/imgproc.hpp>

#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace UIImage_OpenCV {

namespace {

// The stored pixels, unrotated, as a four-channel RGBA matrix of the landscape size of the
// image's point size (longer side across).
cv::Mat landscapeRgba(const ui::Image& image) {
    const ui::Size size = image.size();
    const int cols = static_cast<int>(std::max(size.width, size.height));
    const int rows = static_cast<int>(std::min(size.width, size.height));
    if (cols <= 0 || rows <= 0) return {};
    const ui::Bitmap pixels = image.bitmap();
    if (pixels.empty()) return {};
    cv::Mat stored(pixels.height, pixels.width, CV_8UC4, const_cast<uint8_t*>(pixels.pixels.data()));
    cv::Mat out;
    if (stored.cols == cols && stored.rows == rows)
        out = stored.clone();
    else
        cv::resize(stored, out, cv::Size(cols, rows), 0, 0, cv::INTER_LINEAR);
    return out;
}

}  // namespace

cv::Mat cvMat(const ui::Image& image) {
    cv::Mat rgba = landscapeRgba(image);
    if (rgba.empty()) return {};
    cv::Mat bgr;
    cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
    return bgr;
}

cv::Mat cvGrayscaleMat(const ui::Image& image) {
    cv::Mat rgba = landscapeRgba(image);
    if (rgba.empty()) return {};
    cv::Mat gray;
    cv::cvtColor(rgba, gray, cv::COLOR_RGBA2GRAY);
    return gray;
}

std::shared_ptr<ui::Image> imageWithCVMat(const cv::Mat& matrix) {
    if (matrix.empty() || matrix.depth() != CV_8U || (matrix.channels() != 1 && matrix.channels() != 3)) return nullptr;
    ui::Bitmap bitmap(matrix.cols, matrix.rows);
    for (int y = 0; y < matrix.rows; ++y) {
        const uint8_t* in = matrix.ptr<uint8_t>(y);
        uint8_t* out = bitmap.row(y);
        for (int x = 0; x < matrix.cols; ++x, out += 4) {
            if (matrix.channels() == 1) {
                out[0] = out[1] = out[2] = in[x];
            } else {
                out[0] = in[3 * x];
                out[1] = in[3 * x + 1];
                out[2] = in[3 * x + 2];
            }
            out[3] = 255;
        }
    }
    return ui::Image::withBitmap(bitmap, 1.0, ui::ImageOrientation::Right);
}

}  // namespace UIImage_OpenCV
