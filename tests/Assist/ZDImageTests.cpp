// Bundle images: lookup order in a package folder of real files, sharing while held, keeping
// the recently used within a budget, loading anew once let go, and solid-colour images.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ViewController.h"

namespace {

namespace fs = std::filesystem;

class ZDImageTest : public testing::Test {
protected:
    void SetUp() override {
        savedBundle_ = base::Sandbox::bundle();
        package_ = base::Sandbox::root() + "/package";
        fs::create_directories(package_);
        base::Sandbox::setBundle(package_);
    }
    void TearDown() override { base::Sandbox::setBundle(savedBundle_); }

    // A picture file of `pixels` square in the package (PNG or JPEG by the extension).
    void writePicture(const std::string& file, int pixels) {
        auto image = ui::Image::filled({double(pixels), double(pixels)}, ui::Color::black());
        auto data = file.ends_with(".jpg") ? image->jpegData(0.9) : image->pngData();
        fs::create_directories(fs::path(package_ + "/" + file).parent_path());
        ASSERT_TRUE(data && base::writeFileAtomically(package_ + "/" + file, *data));
    }
    void writeBytes(const std::string& file, const std::string& bytes) {
        ASSERT_TRUE(base::writeFileAtomically(package_ + "/" + file, std::string_view(bytes)));
    }

    std::string package_;
    std::string savedBundle_;
};

// Which file a name loads is told apart by the picture's size in points and its scale.
TEST_F(ZDImageTest, LooksUpPlainPngThenDoubleResolutionThenJpegWhenAllowed) {
    struct Case {
        const char* name;
        bool canUseJPG;
        double expectedWidth;  // 0: nothing loads
        double expectedScale;
    };
    writePicture("both.png", 3);
    writePicture("both@2x.png", 10);
    writePicture("retina@2x.png", 10);
    writePicture("pngandjpg.png", 3);
    writePicture("pngandjpg.jpg", 7);
    writePicture("photo.jpg", 7);
    writePicture("Folder.bundle/inner.png", 4);
    writeBytes("broken.png", "not a picture");
    const Case cases[] = {
        {"both", false, 3, 1},          {"retina", false, 5, 2},
        {"pngandjpg", true, 3, 1},      {"photo", false, 0, 0},
        {"photo", true, 7, 1},          {"Folder.bundle/inner", false, 4, 1},
        {"missing", true, 0, 0},        {"broken", true, 0, 0},
        {"", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.canUseJPG ? " jpg allowed" : ""));
        auto direct = ZDImage::initWithName(c.name, c.canUseJPG);
        auto shared = ZDImage::imageNamed(c.name, c.canUseJPG);
        if (c.expectedWidth == 0) {
            EXPECT_EQ(direct, nullptr);
            EXPECT_EQ(shared, nullptr);
            EXPECT_EQ(ZDImageManager::sharedManager()->imageForKey(c.name), nullptr);
            continue;
        }
        ASSERT_TRUE(direct && shared);
        EXPECT_NE(direct, shared) << "a direct load is not taken from or put into the table";
        EXPECT_EQ(shared->size().width, c.expectedWidth);
        EXPECT_EQ(shared->scale(), c.expectedScale);
        EXPECT_EQ(ZDImage::imageName(*shared), c.name);
        EXPECT_EQ(ZDImage::imageName(*direct), c.name);
    }
}

// Names written with their extension are the same pictures as the bare names.
TEST_F(ZDImageTest, NameWithItsExtensionIsTheBareName) {
    writePicture("both.png", 3);
    writePicture("both@2x.png", 10);
    writePicture("photo.jpg", 7);
    writePicture("Folder.bundle/inner.png", 4);
    auto bare = ZDImage::imageNamed("both");
    ASSERT_TRUE(bare);
    EXPECT_EQ(ZDImage::imageNamed("both.png"), bare) << "one table entry under the bare name";
    EXPECT_EQ(ZDImage::imageName(*bare), "both");
    auto inner = ZDImage::imageNamed("Folder.bundle/inner.png");
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->size().width, 4);
    auto direct = ZDImage::initWithName("photo.jpg", false);
    ASSERT_TRUE(direct) << "a .jpg name asks for the JPEG";
    EXPECT_EQ(direct->size().width, 7);
    EXPECT_EQ(ZDImage::imageName(*direct), "photo");
    EXPECT_EQ(ZDImage::imageNamed(".png"), nullptr) << "an extension alone names nothing";
    EXPECT_EQ(ZDImage::imageNamed("missing.png"), nullptr);
}

// A released image stays decoded in the table (the file is not read again) until the table
// lets it go; then the file is read anew.
TEST_F(ZDImageTest, KeepsReleasedImagesUntilAMemoryWarning) {
    writePicture("pic.png", 3);
    auto first = ZDImage::imageNamed("pic");
    ASSERT_TRUE(first);
    writePicture("pic.png", 6);  // the file changes under a held image
    EXPECT_EQ(ZDImage::imageNamed("pic"), first);
    EXPECT_EQ(ZDImage::imageNamed("pic", true), first) << "the key is the bare name";

    const ui::Image* raw = first.get();
    first.reset();
    auto again = ZDImage::imageNamed("pic");
    ASSERT_TRUE(again);
    EXPECT_EQ(again.get(), raw) << "kept by the table after its last holder let go";
    EXPECT_EQ(again->size().width, 3);
    again.reset();

    base::NotificationCenter::defaultCenter().postNotificationName(ui::kApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(ZDImageManager::sharedManager()->keptBytes(), 0u);
    EXPECT_EQ(ZDImageManager::sharedManager()->imageForKey("pic"), nullptr);
    auto second = ZDImage::imageNamed("pic");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size().width, 6) << "read from the file again";
    EXPECT_EQ(ZDImage::imageName(*second), "pic");
}

TEST_F(ZDImageTest, JpegLoadedWithTheFlagAnswersPlainRequestsWhileInTheTable) {
    writePicture("photo.jpg", 7);
    EXPECT_EQ(ZDImage::imageNamed("photo"), nullptr);
    auto jpeg = ZDImage::imageNamed("photo", true);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(ZDImage::imageNamed("photo"), jpeg);
    jpeg.reset();
    ZDImageManager::sharedManager()->releaseKeptImages();
    EXPECT_EQ(ZDImage::imageNamed("photo"), nullptr) << "once let go, the flag counts again";
}

// The table keeps images of 4 MiB decoded each (1024 × 1024 pixels) within its 8 MiB: the
// least recently used (entered or asked for) goes first, one larger than the budget is never
// kept, and one let go while held elsewhere is still shared.
TEST_F(ZDImageTest, KeepsTheMostRecentlyUsedWithinItsBudget) {
    static_assert(ZDImageManager::kKeptBytes == 8u << 20, "the sizes below fill the budget exactly");
    auto manager = ZDImageManager::sharedManager();
    auto quarter = [] { return ui::Image::filled({1024, 1024}, ui::Color::black()); };
    const ui::Image* a = nullptr;
    {
        auto imageA = quarter();
        a = imageA.get();
        manager->setImage(imageA, "a");
        manager->setImage(quarter(), "b");
    }
    EXPECT_EQ(manager->keptBytes(), 8u << 20);
    ASSERT_EQ(manager->imageForKey("a").get(), a);  // "a" is now the most recently used

    auto heldC = quarter();
    manager->setImage(heldC, "c");
    EXPECT_EQ(manager->imageForKey("b"), nullptr) << "the least recently used went";
    EXPECT_EQ(manager->imageForKey("a").get(), a);
    EXPECT_EQ(manager->keptBytes(), 8u << 20);

    manager->setImage(quarter(), "d");  // "c" goes from the table, but its holder keeps it
    EXPECT_EQ(manager->imageForKey("c"), heldC);
    EXPECT_EQ(manager->keptBytes(), 8u << 20);

    // The same key entered again is counted once.
    manager->setImage(quarter(), "d");
    EXPECT_EQ(manager->keptBytes(), 8u << 20);

    auto large = ui::Image::filled({1449, 1449}, ui::Color::black());  // just over 8 MiB
    manager->setImage(large, "large");
    EXPECT_EQ(manager->keptBytes(), 8u << 20) << "too large to keep: the others stay";
    EXPECT_EQ(manager->imageForKey("large"), large);
    large.reset();
    EXPECT_EQ(manager->imageForKey("large"), nullptr) << "shared only while held";
    EXPECT_EQ(manager->imageForKey("a").get(), a);
}

TEST_F(ZDImageTest, MissIsNotRememberedAndDirectLoadsLeaveTheTableAlone) {
    EXPECT_EQ(ZDImage::imageNamed("late"), nullptr);
    writePicture("late.png", 3);
    auto held = ZDImage::imageNamed("late");
    ASSERT_TRUE(held) << "a miss searches the package again next time";

    // A directly loaded image of the same name going away keeps the shared entry.
    auto direct = ZDImage::initWithName("late", false);
    ASSERT_TRUE(direct);
    direct.reset();
    EXPECT_EQ(ZDImage::imageNamed("late"), held);

    ZDImageManager::sharedManager()->removeAllImages();
    EXPECT_EQ(ZDImageManager::sharedManager()->keptBytes(), 0u);
    auto reloaded = ZDImage::imageNamed("late");
    EXPECT_NE(reloaded, held);
    EXPECT_EQ(ZDImage::imageName(*held), "late") << "the image keeps its name outside the table";
}

TEST_F(ZDImageTest, ImageNameIsEmptyForImagesMadeOtherwise) {
    auto plain = ui::Image::filled({2, 2}, ui::Color::black());
    EXPECT_EQ(ZDImage::imageName(*plain), "");
    auto colour = ZDImage::createImageFromColor(ui::Color::black(), {0, 0, 2, 2});
    ASSERT_TRUE(colour);
    EXPECT_EQ(ZDImage::imageName(*colour), "");
}

TEST_F(ZDImageTest, ManagerIgnoresNullImages) {
    auto manager = ZDImageManager::sharedManager();
    EXPECT_EQ(manager, ZDImageManager::sharedManager());
    auto image = ui::Image::filled({1, 1}, ui::Color::black());
    manager->setImage(image, "k");
    manager->setImage(nullptr, "k");
    EXPECT_EQ(manager->imageForKey("k"), image);
    manager->removeImageForKey("k");
    EXPECT_EQ(manager->imageForKey("k"), nullptr);
}

// The rectangle itself is filled, origin included: a rectangle away from the origin leaves
// the rest of its size transparent.
TEST_F(ZDImageTest, ColourImageFillsTheRectangleItself) {
    auto image = ZDImage::createImageFromColor(ui::Color::rgba(1, 0, 0), {2, 1, 4, 3});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ui::Size{4, 3}));
    EXPECT_EQ(image->scale(), 1);
    ui::Bitmap bitmap = image->bitmap();
    EXPECT_EQ(bitmap.pixel(1, 0).a, 0);
    EXPECT_EQ(bitmap.pixel(3, 0).a, 0);
    EXPECT_EQ(bitmap.pixel(1, 2).a, 0);
    EXPECT_EQ(bitmap.pixel(2, 1), (ui::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(bitmap.pixel(3, 2), (ui::Rgba{255, 0, 0, 255}));
}

}  // namespace
