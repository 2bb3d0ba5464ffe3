#include "UI/Chat/RidoIMRowData.h"

#include <algorithm>

double RidoIMMessageData::cellHeight() const {
    return std::max(textSize.height + 20, 42.0) + top();
}

ui::Size RidoIMImageData::normalizeImageSize(ui::Size size) {
    if (size.width > kMaxImageWidth) size = {kMaxImageWidth, size.height * kMaxImageWidth / size.width};
    if (size.height > kMaxImageHeight) size = {size.width * kMaxImageHeight / size.height, kMaxImageHeight};
    return size;
}

void RidoIMImageData::setImageSize(ui::Size size) {
    const ui::Size shown = normalizeImageSize(size);
    imgWidth = shown.width;
    imgHeight = shown.height;
}
