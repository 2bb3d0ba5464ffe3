// The five visual styles of a feed entry, by template id (1 large picture, 2 image with text,
// 3 image with text and price, 4 images with text, 5 scrollable images): how high a style's
// content is (without the 51-point frame every feed cell draws around it) and at which pixel
// size its pictures are fetched from the image servers.
//
// Contract: the factory is made once, on the first defaultFactory() call from any thread, and
// only read afterwards. The configurations keep no state. normalizedURL reads the screen scale,
// the high-resolution switch and the disk caches at each call.
#pragma once

#include <map>
#include <memory>
#include <string>

class PersonalFeed;

class FeedCellConfig {
public:
    virtual ~FeedCellConfig() = default;
    // The style's content height in points, without the cell frame.
    virtual double contentSectionHeight(const PersonalFeed& feed) const = 0;
    // The content height to assume while the picture's proportions are not known.
    virtual double imageDefaultHeight() const = 0;
    // Whether the content height depends on the picture.
    virtual bool isHeightVariable() const { return false; }
    // The size in points the style shows its pictures at.
    virtual double pictureWidth() const = 0;
    virtual double pictureHeight() const = 0;
    // The picture's address sized for the style: the full pixel size for the screen scale in
    // high-resolution mode or when that size is on disk already, else two thirds of it. The
    // picture index is not used by any style.
    std::string normalizedURL(const std::string& url, int index) const;
};

class LargePictureStyleCellConfig final : public FeedCellConfig {
public:
    double contentSectionHeight(const PersonalFeed&) const override { return 100; }
    double imageDefaultHeight() const override { return 123.26; }
    bool isHeightVariable() const override { return true; }
    double pictureWidth() const override { return 282; }
    double pictureHeight() const override { return 100; }
};

class ImageWithTextStyleCellConfig final : public FeedCellConfig {
public:
    double contentSectionHeight(const PersonalFeed&) const override { return 120; }
    double imageDefaultHeight() const override { return 120; }
    double pictureWidth() const override { return 120; }
    double pictureHeight() const override { return 120; }
};

class ImageWithTextAndPriceStyleCellConfig final : public FeedCellConfig {
public:
    double contentSectionHeight(const PersonalFeed&) const override { return 141; }
    double imageDefaultHeight() const override { return 141; }
    double pictureWidth() const override { return 120; }
    double pictureHeight() const override { return 120; }
};

class ImagesWithTextStyleCellConfig final : public FeedCellConfig {
public:
    double contentSectionHeight(const PersonalFeed&) const override { return 120; }
    double imageDefaultHeight() const override { return 120; }
    double pictureWidth() const override { return 114; }
    double pictureHeight() const override { return 114; }
};

class ScrollableImagesStyleCellConfig final : public FeedCellConfig {
public:
    // The title measured in bold 16 within 282 × 45 (whole lines that fit), plus 120.
    double contentSectionHeight(const PersonalFeed& feed) const override;
    double imageDefaultHeight() const override { return 111; }
    double pictureWidth() const override { return 90; }
    double pictureHeight() const override { return 90; }
};

class FeedCellConfigFactory final {
public:
    static FeedCellConfigFactory& defaultFactory();
    FeedCellConfigFactory(const FeedCellConfigFactory&) = delete;
    FeedCellConfigFactory& operator=(const FeedCellConfigFactory&) = delete;

    // The configuration of a template id, nullptr for an id outside 1 to 5.
    const FeedCellConfig* getCellConfigWithFeedStyle(int templateId) const;

private:
    FeedCellConfigFactory();
    void registerLayouts();

    std::map<int, std::unique_ptr<FeedCellConfig>> layouts_;
};
