#include "UI/Chat/RidoIMRowData.h"

#include <algorithm>

double RidoIMMessageData::cellHeight() const {
    return std::max(textSize.height + 20, 42.0) + top();
}

ui::Size RidoIMImageData::normalizeImageSize(ui::Size size) {
    if (size.width <= kMaxImageWidth) return size;
    return {kMaxImageWidth, size.height * kMaxImageWidth / size.width};
}

void RidoIMImageData::setImageSize(ui::Size size) {
    const ui::Size shown = normalizeImageSize(size);
    imgWidth = shown.width;
    imgHeight = shown.height;
}
