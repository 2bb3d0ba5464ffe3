#include "ui/PhotoAlbum.h"

#include <mutex>
#include <utility>

#include "base/RunLoop.h"
#include "base/TestingReset.h"

namespace ui {

namespace {

struct Album {
    std::mutex mutex;
    std::vector<std::shared_ptr<Image>> saved;
    std::optional<std::string> nextFailure;
};

Album& album() {
    static Album instance;
    return instance;
}

}  // namespace

void PhotoAlbum::saveImage(std::shared_ptr<Image> image, Completion completion) {
    std::optional<std::string> error;
    {
        auto& a = album();
        std::lock_guard lock(a.mutex);
        if (a.nextFailure) {
            error = std::exchange(a.nextFailure, std::nullopt);
        } else if (!image) {
            error = "no image";
        } else {
            a.saved.push_back(image);
        }
    }
    if (!completion)
        return;
    base::dispatchMain([image = std::move(image), error = std::move(error),
                        completion = std::move(completion)] { completion(image, error); });
}

std::vector<std::shared_ptr<Image>> PhotoAlbum::savedImages() {
    auto& a = album();
    std::lock_guard lock(a.mutex);
    return a.saved;
}

void PhotoAlbum::failNextSave(std::string error) {
    auto& a = album();
    std::lock_guard lock(a.mutex);
    a.nextFailure = std::move(error);
}

void resetPhotoAlbumForTesting() {
    auto& a = album();
    std::lock_guard lock(a.mutex);
    a.saved.clear();
    a.nextFailure.reset();
}

}  // namespace ui
