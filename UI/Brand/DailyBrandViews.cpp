#include "UI/Brand/DailyBrandViews.h"

#include <any>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDLogicEngine_Brand.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Gateway/DailyBlock.h"
#include "SDK/Analytics/UT.h"
#include "UI/Brand/DailyBrandController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/MyCenter/MyDarevViewController.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/Touch.h"

namespace daily_brand_views {

bool isWebURL(const std::string& url) { return url.rfind("http", 0) == 0; }

std::shared_ptr<ui::Image> imageOf(const ZDCacheObject& object) {
    if (object.image()) return object.image();
    return object.data() ? ui::Image::withData(*object.data()) : nullptr;
}

template <class T>
std::shared_ptr<T> subview(ui::View& parent, int tag) {
    return std::dynamic_pointer_cast<T>(parent.viewWithTag(tag));
}

}  // namespace daily_brand_views

// --- BrandShow -------------------------------------------------------------------------------

std::shared_ptr<BrandShow> BrandShow::create(const ui::Rect& frame) {
    auto card = std::make_shared<BrandShow>();
    card->initWithFrame(frame);
    card->initBrandShow();
    return card;
}

void BrandShow::initBrandShow() {
    setBackgroundColor(ui::Color::clear());
    layer()->setCornerRadius(0);
    setClipsToBounds(true);
    updateBrandShow();
}

void BrandShow::updateBrandShow() {
    using daily_brand_views::subview;
    setHidden(!dailyBlock);
    if (!dailyBlock) return;
    const ui::Size size = frame().size;
    auto background = subview<ui::ImageView>(*this, kBackgroundTag);
    if (!background) {
        background = ui::ImageView::create();
        background->tag = kBackgroundTag;
    }
    auto picture = subview<ui::ImageView>(*this, kPictureTag);
    if (!picture) {
        picture = ui::ImageView::create();
        picture->tag = kPictureTag;
        picture->setContentMode(ui::ContentMode::ScaleAspectFill);
        picture->setClipsToBounds(true);
    }
    auto strip = viewWithTag(kStripTag);
    if (!strip) {
        strip = ui::View::create();
        strip->tag = kStripTag;
    }
    auto logo = subview<ui::ImageView>(*this, kLogoTag);
    if (!logo) {
        logo = ui::ImageView::create();
        logo->tag = kLogoTag;
        logo->setContentMode(ui::ContentMode::ScaleAspectFit);
    }
    auto name = subview<ui::Label>(*this, kNameTag);
    if (!name) {
        name = ui::Label::create();
        name->tag = kNameTag;
    }
    // Added again in this order, so they stack as listed.
    for (const auto& view : {std::static_pointer_cast<ui::View>(background), std::static_pointer_cast<ui::View>(picture),
                             strip, std::static_pointer_cast<ui::View>(logo), std::static_pointer_cast<ui::View>(name)})
        addSubview(view);
    background->setFrame({0, 0, size.width, size.height - 3});
    background->setImage(ZDImage::imageNamed("darev_bg_story_list"));
    background->setBackgroundColor(ui::Color::clear());
    picture->setFrame({3, 3, 90, 115});
    picture->setImage(dailyBlock->bgImg);
    picture->setBackgroundColor(ui::Color::clear());
    strip->setFrame({3, 93, 90, 25});
    strip->setBackgroundColor(ui::Color::whiteColor());
    logo->setFrame({5, 96, 25, 25});
    logo->setImage(dailyBlock->logoImg);
    logo->setBackgroundColor(ui::Color::clear());
    name->setFrame({33, 96, size.width - 36, 25});
    name->setText(dailyBlock->brandName);
    name->setTextColor(ui::Color::hex(0x555555));
    name->setFont(ui::Font::systemFont(10));
    name->setBackgroundColor(ui::Color::clear());
}

// The card opens when the finger lifts on it: a swipe of the list that starts on a card
// scrolls (its touch is cancelled) and opens nothing.
void BrandShow::touchesEnded(const ui::TouchSet& touches, ui::Event&) {
    auto screen = parentCtrl.lock();
    if (!screen || !dailyBlock) return;
    for (const auto& touch : touches)
        if (touch && bounds().contains(touch->locationInView(this))) {
            screen->toBrandDetailPageFromList(dailyBlock);
            return;
        }
}

// --- BlockView -------------------------------------------------------------------------------

std::shared_ptr<BlockView> BlockView::create(const ui::Rect& frame) {
    auto cell = std::make_shared<BlockView>();
    cell->initWithFrame(frame);
    return cell;
}

BlockView::~BlockView() {
    for (const auto& downloader : {previewDownloader_, logoDownloader_, bgDownloader_})
        if (downloader) downloader->delegate.reset();
    ZDLogicEngine_Brand::sharedEngine()->cancelRequest(this);
}

std::shared_ptr<VariableOrderDownloader> BlockView::makeDownloader(int which) {
    auto downloader = VariableOrderDownloader::create(20);
    std::weak_ptr<BlockView> weak = std::static_pointer_cast<BlockView>(sharedFromThis());
    downloader->delegate = weak;
    downloader->useMemoryCache = true;
    downloader->downloadCache = ZDURLCache::permanenceCache();
    downloader->itemFinishedSelector = [weak, which](const ZDCacheObject& object, const std::any& userInfo) {
        auto cell = weak.lock();
        const auto* block = std::any_cast<std::shared_ptr<DailyBlock>>(&userInfo);
        if (cell && block) cell->pictureArrived(which, *block, daily_brand_views::imageOf(object));
    };
    return downloader;
}

void BlockView::initBlockView() {
    if (!previewDownloader_) previewDownloader_ = makeDownloader(0);
    if (!logoDownloader_) logoDownloader_ = makeDownloader(1);
    if (!bgDownloader_) bgDownloader_ = makeDownloader(2);
}

void BlockView::startTask(VariableOrderDownloader& downloader, const std::string& url) {
    if (!dailyBlock || !daily_brand_views::isWebURL(url)) return;
    const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(url);
    if (!escaped) return;
    downloader.addTask(*escaped);
    downloader.startTaskAtIndex(downloader.count() - 1, dailyBlock);
}

void BlockView::fetchBrandImages() {
    if (!dailyBlock) return;
    if (previewDownloader_) startTask(*previewDownloader_, dailyBlock->preImgUrl);
    if (logoDownloader_) startTask(*logoDownloader_, dailyBlock->logoUrl);
}

void BlockView::fetchBigBrandImage() {
    if (dailyBlock && bgDownloader_) startTask(*bgDownloader_, dailyBlock->bgImgUrl);
}

void BlockView::pictureArrived(int which, const std::shared_ptr<DailyBlock>& block,
                               const std::shared_ptr<ui::Image>& image) {
    if (!block || !image) return;
    (which == 0 ? block->preImg : which == 1 ? block->logoImg : block->bgImg) = image;
    if (auto screen = parentCtrl.lock()) screen->updateBlockViews();
}

void BlockView::setAsSelected() {
    if (auto screen = parentCtrl.lock()) screen->selectNewBlock(*this);
}

void BlockView::setAsDeSelected() {
    layer()->setBackgroundColor(ui::Color::white(1, 0.6));
    auto flash = ui::BasicAnimation::create("backgroundColor");
    flash->fromValue = ui::Color::white(1, 0.6);
    flash->toValue = ui::Color::white(1, 0);
    flash->duration = 0.6;
    layer()->addAnimation(flash, "flash");
    layer()->setBackgroundColor(ui::Color::white(1, 0));
}

void BlockView::toggleFocusStatus() {
    if (!dailyBlock || dailyBlock->brandId == 0) return;
    // One meaning everywhere: 1 unfollows a followed brand, 0 follows.
    ZDLogicEngine_Brand::sharedEngine()->focusBrand(dailyBlock->brandId, dailyBlock->isFollow == 1 ? 1 : 0,
                                                    std::static_pointer_cast<BlockView>(sharedFromThis()));
}

void BlockView::touchesBegan(const ui::TouchSet&, ui::Event&) {
    if (dailyBlock) setAsSelected();
}

void BlockView::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    if (!data || data->publicCMDID != ZDLogicEngine_Brand::kFocusBrand || !dailyBlock) return;
    if (data->retCode != 0) {
        ZDTipsManager::sharedManager()->postError("操作失败");
        return;
    }
    auto screen = parentCtrl.lock();
    if (screen) screen->toggleBrandFocusStatusSuccess();
    if (dailyBlock->isFollow == 1) {
        dailyBlock->isFollow = 0;
        ZDTipsManager::sharedManager()->postSuccess("取消关注成功");
    } else if (dailyBlock->isFollow == 0) {
        dailyBlock->isFollow = 1;
        ZDTipsManager::sharedManager()->postSuccess("关注成功");
        ZDLogicEngine_Brand::sharedEngine()->uploadBrandFollowAction(
            dailyBlock->brandId, std::static_pointer_cast<BlockView>(sharedFromThis()));
    }
    if (screen) screen->updateBlockViews();
    base::NotificationCenter::defaultCenter().postNotificationName(ZDRefreshMyDarevLikesNotification);
}

void BlockView::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>&) {}

// --- MaskView --------------------------------------------------------------------------------

std::shared_ptr<MaskView> MaskView::create(const ui::Rect& frame) {
    auto mask = std::make_shared<MaskView>();
    mask->initWithFrame(frame);
    return mask;
}

void MaskView::touchesBegan(const ui::TouchSet& touches, ui::Event&) {
    for (const auto& cell : gridArray) {
        for (const auto& touch : touches) {
            if (!touch || !cell->frame().contains(touch->locationInView(this))) continue;
            UserTrackManagerV2::ctrlClicked("Button-Daily-BrandGrid-Enter", UTPage(*this));
            if (!cell->dailyBlock) continue;  // an empty day of a short grid
            if (cell->selected) {
                if (auto screen = cell->parentCtrl.lock()) screen->toBrandDetailPage();
            } else {
                cell->setAsSelected();
            }
        }
    }
}

void MaskView::touchesMoved(const ui::TouchSet& touches, ui::Event&) {
    std::shared_ptr<BlockView> selected, touched;
    for (const auto& cell : gridArray) {
        if (cell->selected) selected = cell;
        for (const auto& touch : touches)
            if (touch && cell->dailyBlock && cell->frame().contains(touch->locationInView(this))) touched = cell;
    }
    if (selected == touched) return;
    if (selected) selected->setAsDeSelected();
    if (touched) touched->setAsSelected();
}

// --- GuideView -------------------------------------------------------------------------------

std::shared_ptr<GuideView> GuideView::create(const ui::Rect& frame) {
    auto guide = std::make_shared<GuideView>();
    guide->initWithFrame(frame);
    return guide;
}

void GuideView::initFirstGuide() {
    setBackgroundColor(ui::Color::clear());
    const ui::Size screen = ui::Screen::mainScreen()->bounds().size;
    auto picture = ui::ImageView::create({0, 0, screen.width, screen.height});
    picture->setImage(ZDImage::imageNamed("dailybrand_guide"));
    addSubview(picture);
    guideImageView = picture;
}

void GuideView::touchesBegan(const ui::TouchSet&, ui::Event&) {
    userInteractionEnabled = false;
    if (!guideImageView) return;
    auto defaults = base::UserDefaults::standard();
    defaults->setBool(true, kAppearedFeatureTabbarChannel150);
    defaults->synchronize();
    guideImageView->removeFromSuperview();
    guideImageView.reset();
}
