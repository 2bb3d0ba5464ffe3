// Conversions between the platform's images and OpenCV matrices, for the logo features.
// cvMat: the image as an 8-bit three-channel matrix in landscape layout (columns the longer
// side), channels blue, green, red; cvGrayscaleMat: the same layout in one grey channel;
// imageWithCVMat: an image of a one- or three-channel matrix's pixels (grey, or red, green,
// blue in stored order), marked as turned right, as a camera frame is.
//
// Contract: pure functions, callable from any thread (the frame queue among them).
#pragma once

#include <memory>

#include <opencv2/core.hpp>

namespace ui {
class Image;
}

namespace UIImage_OpenCV {

cv::Mat cvMat(const ui::Image& image);
cv::Mat cvGrayscaleMat(const ui::Image& image);
std::shared_ptr<ui::Image> imageWithCVMat(const cv::Mat& matrix);

}  // namespace UIImage_OpenCV
