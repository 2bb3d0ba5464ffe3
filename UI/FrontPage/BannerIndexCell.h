// A row of the banner index: a framed activity picture, always 153 points high.
//
// Contract: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

class BannerIndex;
class ZDImageView;

class BannerIndexCell : public ui::TableViewCell {
public:
    static constexpr double kCellHeight = 153;

    static std::shared_ptr<BannerIndexCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "BannerIndexCell"; }

    double cellHeight() const { return kCellHeight; }
    // The height of a row showing `banner` (measured on one shared cell).
    static double cellHeightWithBanner(const std::shared_ptr<BannerIndex>& banner);
    // Clears the picture for a new activity; the activity and the last-row flag change
    // nothing else.
    void configWithBanner(const std::shared_ptr<BannerIndex>& banner, bool isEnd);
    std::shared_ptr<ui::Image> bannerImage() const;
    void setBannerImage(std::shared_ptr<ui::Image> image);

    std::shared_ptr<ZDImageView> frameView;
    std::shared_ptr<ZDImageView> pictureView;
};
