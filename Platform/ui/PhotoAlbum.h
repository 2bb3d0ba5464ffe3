// The saved-photos album: pictures the app writes for the user to keep.
//
// Contract: saveImage() may be called on any thread; its completion always runs later on the
// main loop (never inside the call), with no error on success. The album lives for the
// process. The test side reads what was saved and makes the next save fail.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Image;

class PhotoAlbum final {
public:
    // (the image given, the error text when the save failed)
    using Completion = std::function<void(const std::shared_ptr<Image>&, const std::optional<std::string>&)>;

    // Writes the image to the album. A null image fails with an error.
    static void saveImage(std::shared_ptr<Image> image, Completion completion);

    // --- test side ------------------------------------------------------------------------
    static std::vector<std::shared_ptr<Image>> savedImages();
    // The next save fails with `error` and stores nothing.
    static void failNextSave(std::string error);
};

}  // namespace ui
