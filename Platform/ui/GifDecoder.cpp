#include "ui/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace ui {

namespace {

struct MemoryReader {
    std::span<const uint8_t> data;
    size_t position = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    size_t count = std::min(static_cast<size_t>(std::max(length, 0)), reader->data.size() - reader->position);
    std::memcpy(buffer, reader->data.data() + reader->position, count);
    reader->position += count;
    return static_cast<int>(count);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// Reads one extension with all its sub-blocks. A graphics control extension sets the
// transparent colour index of the frame that follows (the last one before it wins).
bool readExtension(GifFileType* gif, int& transparentIndex) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        return false;
    if (code == GRAPHICS_EXT_FUNC_CODE && block) {
        GraphicsControlBlock control;
        if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparentIndex = control.TransparentColor;
    }
    while (block) {
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return false;
    }
    return true;
}

// Rows of an interlaced frame arrive in four passes: every 8th row from 0, every 8th from 4,
// every 4th from 2, every 2nd from 1.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(height);
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            order.push_back(y);
        return order;
    }
    static constexpr int kStart[] = {0, 4, 2, 1};
    static constexpr int kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < height; y += kStep[pass])
            order.push_back(y);
    return order;
}

std::optional<Bitmap> readFirstFrame(GifFileType* gif, size_t bytes) {
    int transparentIndex = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return std::nullopt;
        if (type == EXTENSION_RECORD_TYPE) {
            if (!readExtension(gif, transparentIndex))
                return std::nullopt;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            return std::nullopt;  // the trailer (or garbage) before any frame
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return std::nullopt;
        break;
    }

    const GifImageDesc& frame = gif->Image;
    const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!colours || frame.Width <= 0 || frame.Height <= 0 || frame.Left < 0 || frame.Top < 0)
        return std::nullopt;
    int64_t width = std::max<int64_t>(gif->SWidth, int64_t{frame.Left} + frame.Width);
    int64_t height = std::max<int64_t>(gif->SHeight, int64_t{frame.Top} + frame.Height);
    if (!acceptableImageSize(width, height, bytes))
        return std::nullopt;

    Bitmap canvas(static_cast<int>(width), static_cast<int>(height));
    std::vector<GifPixelType> line(frame.Width);
    for (int y : rowOrder(frame.Height, frame.Interlace)) {
        if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
            return std::nullopt;
        uint8_t* target = canvas.row(frame.Top + y) + static_cast<size_t>(frame.Left) * 4;
        for (int x = 0; x < frame.Width; ++x, target += 4) {
            int index = line[x];
            // Codes past the colour map are left transparent, as for the transparent index.
            if (index == transparentIndex || index >= colours->ColorCount)
                continue;
            const GifColorType& colour = colours->Colors[index];
            target[0] = colour.Red;
            target[1] = colour.Green;
            target[2] = colour.Blue;
            target[3] = 255;
        }
    }
    return canvas;
}

}  // namespace

bool isGIF(std::span<const uint8_t> data) {
    return data.size() >= 6 &&
           (std::memcmp(data.data(), "GIF87a", 6) == 0 || std::memcmp(data.data(), "GIF89a", 6) == 0);
}

std::optional<Bitmap> decodeGIFFirstFrame(std::span<const uint8_t> data) {
    if (!isGIF(data))
        return std::nullopt;
    MemoryReader reader{data};
    int error = 0;
    GifHandle gif(DGifOpen(&reader, readFromMemory, &error));
    if (!gif)
        return std::nullopt;
    return readFirstFrame(gif.get(), data.size());
}

}  // namespace ui
