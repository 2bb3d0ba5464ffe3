#include "UI/FrontPage/BannerIndexCell.h"

#include "Assist/ZDImage.h"
#include "Logic/Engine/BannerModels.h"
#include "UI/Kit/ZDImageView.h"

std::shared_ptr<BannerIndexCell> BannerIndexCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<BannerIndexCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setBackgroundColor(ui::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->frameView = ZDImageView::create({9, 9, 302, 144});
    cell->frameView->setBackgroundColor(ui::Color::clear());
    cell->frameView->setImage(ZDImage::imageNamed("darev_bg_bannerbackground"));
    cell->contentView()->addSubview(cell->frameView);
    cell->pictureView = ZDImageView::create({15, 15, 290, 127.5});
    cell->contentView()->addSubview(cell->pictureView);
    return cell;
}

double BannerIndexCell::cellHeightWithBanner(const std::shared_ptr<BannerIndex>& banner) {
    static const std::shared_ptr<BannerIndexCell> measuring = create("");
    measuring->configWithBanner(banner, false);
    return measuring->cellHeight();
}

void BannerIndexCell::configWithBanner(const std::shared_ptr<BannerIndex>&, bool) {
    setBannerImage(nullptr);
    setNeedsDisplay();
}

std::shared_ptr<ui::Image> BannerIndexCell::bannerImage() const { return pictureView->image(); }

void BannerIndexCell::setBannerImage(std::shared_ptr<ui::Image> image) { pictureView->setImage(std::move(image)); }
