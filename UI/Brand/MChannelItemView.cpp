#include "UI/Brand/MChannelItemView.h"

#include <algorithm>
#include <cstdio>

#include "Assist/NSURLEX.h"
#include "Assist/UIFontEX.h"
#include "Assist/UIImageEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/FMDetailModel.h"
#include "UI/Brand/MItemViews.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/RunLoop.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

namespace mchannel_item {

constexpr double kFadeDuration = 0.3;

std::string roundedKey(const std::string& url, int corner) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "_%d", corner);
    return url + suffix;
}

// The description's size: one line, or wrapped at the width.
ui::Size textSize(const FMDetailModel& model, double width) {
    const std::string text = model.detailString.value_or("");
    if (model.textLine == 1)
        return {width, UIFontEX::rowHeight(model.textFont)};
    return UIFontEX::sizeWithText(model.textFont, text, width);
}

}  // namespace mchannel_item

std::shared_ptr<MChannelItemView> MChannelItemView::create(const ui::Rect& frame,
                                                           const std::shared_ptr<FMDetailModel>& detail) {
    auto card = std::make_shared<MChannelItemView>();
    card->initWithFrame(frame);
    card->build(detail ? *detail : FMDetailModel());
    return card;
}

MChannelItemView::~MChannelItemView() {
    if (varDownloader)
        varDownloader->removeAllTasks();
}

double MChannelItemView::rowHeight(const FMDetailModel& model, double textMaxWidth) {
    const double text = mchannel_item::textSize(model, textMaxWidth).height;
    double height = model.imgHeight + (model.imageMargin + 3) + 8 + text + (model.price ? 30 : 2);
    if (model.leftBtnTitle)
        height += 8 + 33;
    if (model.goodCnt > 0)
        height += 8 + 14 + 3;
    return height + 3;
}

void MChannelItemView::build(const FMDetailModel& model) {
    bgView = ui::ImageView::create();
    if (auto background = ZDImage::imageNamed("darev_bg_radio_bg"))
        bgView->setImage(background->stretchable(11, 11));
    imageView = ui::ImageView::create();
    textLabel = ui::Label::create();
    textLabel->setFont(model.textFont);
    textLabel->setNumberOfLines(model.textLine);
    textLabel->setTextColor(model.textColor);
    textLabel->setBackgroundColor(ui::Color::clear());
    priceLabel = ui::Label::create();
    priceLabel->setFont(ui::Font::systemFont(12));
    priceLabel->setTextColor(ui::Color::hex(0xB00000));
    priceLabel->setBackgroundColor(ui::Color::clear());
    if (model.leftBtnTitle) {
        toolbar = MItemToolbar::create({});
        toolbar->delegate = std::static_pointer_cast<MChannelItemView>(sharedFromThis());
    }
    if (model.goodCnt > 0)
        decoreteView = MItemDecorateView::create({});

    varDownloader = VariableOrderDownloader::create(1);
    varDownloader->delegate = sharedFromThis();
    std::weak_ptr<MChannelItemView> weak = std::static_pointer_cast<MChannelItemView>(sharedFromThis());
    varDownloader->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& context) {
        auto card = weak.lock();
        const auto* url = std::any_cast<std::string>(&context);
        if (card && url)
            card->loadImageFinished(object, *url);
    };
    varDownloader->useMemoryCache = true;
    varDownloader->downloadCache = ZDURLCache::permanenceCache();
    varDownloader->convertDataToImage = true;

    for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{bgView, imageView, textLabel, priceLabel})
        addSubview(part);
    if (toolbar)
        addSubview(toolbar);
    if (decoreteView)
        addSubview(decoreteView);
}

void MChannelItemView::loadData(const std::shared_ptr<FMDetailModel>& model, bool /*animated*/) {
    detailModel = model;
    if (!model)
        return;
    const ui::Size size = bounds().size;
    const double margin = model->imageMargin;
    bgView->setFrame({0, 3, size.width, size.height - 6});
    imageView->setFrame({margin + 2, margin + 5, size.width - 2 * (margin + 2), static_cast<double>(model->imgHeight)});
    getItemImage(model->imageUrl.value_or(""), true);

    const ui::Size text = mchannel_item::textSize(*model, size.width - 16);
    double y = margin + 5 + model->imgHeight + 8;
    textLabel->setFrame({10.5, y, text.width, text.height});
    textLabel->setText(model->detailString.value_or(""));
    if (model->price) {
        priceLabel->setFrame({12.5, y + text.height, size.width, 30});
        priceLabel->setText(base::Bundle::localizedString("common_coin_type") + *model->price);
        y += text.height + 30;
    } else {
        priceLabel->setText("");
        y += text.height + 2;
    }
    bringSubviewToFront(priceLabel.get());
    if (frombar) {
        frombar->setFrame({10.5, y + 8, size.width - 24, 0});
        frombar->setText(model->fromDesc.value_or(""), model->fromBtnTitle.value_or(""));
        y += 8;
    }
    if (toolbar) {
        y += 4;
        toolbar->setFrame({2, y, size.width - 4, 33});
        toolbar->configControl(model->leftBtnTitle.value_or(""));
        toolbar->setLikeStateIcon(ZDImage::imageNamed(model->isLiked ? "darev_icon_radio_like_down"
                                                                     : "darev_icon_radio_like"),
                                  false);
    }
    if (decoreteView) {
        // Below the toolbar, where the card's height leaves room for the row.
        const double rowY = toolbar ? y + 33 + 8 : y + 8;
        decoreteView->setFrame({4, rowY, size.width - 16, 14});
        decoreteView->setLike(model->likeCnt, model->goodCnt);
    }
}

void MChannelItemView::getItemImage(const std::string& url, bool animated) {
    imageView->layer()->removeAllAnimations();
    varDownloader->removeAllTasks();
    imageView->setImage(nullptr);
    if (url.empty())
        return;
    const int corner = detailModel ? detailModel->topCorner : 0;
    auto cache = ZDURLCache::sharedCache();
    std::shared_ptr<ui::Image> found = corner != 0 ? cache->imageWithUrl(mchannel_item::roundedKey(url, corner), true)
                                                   : cache->imageWithUrl(url, true, false);
    if (found) {
        imageView->setBackgroundColor(ui::Color::clear());
        if (animated)
            setImage(found, url);
        else
            imageView->setImage(found);
        return;
    }
    imageView->setBackgroundColor(ui::Color::hex(0xDEDEDE));
    const std::string escaped = NSURLEX::URLWithStringAddingPercentEscapes(url).value_or(url);
    varDownloader->addTask(escaped);
    varDownloader->startTaskAtIndex(varDownloader->count() - 1, url);
}

void MChannelItemView::loadImageFinished(const ZDCacheObject& object, const std::string& url) {
    std::shared_ptr<ui::Image> image = object.image();
    if (!image && object.data())
        image = ui::Image::withData(*object.data());
    setImage(image, url);
}

void MChannelItemView::setImage(const std::shared_ptr<ui::Image>& image, const std::string& url) {
    if (!detailModel || detailModel->imageUrl.value_or("") != url)
        return;
    // One picture at a time, each at least kPictureSpacing after the one before.
    const double now = base::Clock::monotonic();
    const double at = std::max(now, nextPictureAt_);
    nextPictureAt_ = at + kPictureSpacing;
    std::weak_ptr<MChannelItemView> weak = std::static_pointer_cast<MChannelItemView>(sharedFromThis());
    base::RunLoop::main().postDelayed(at - now, weak, [weak, image, url] {
        if (auto card = weak.lock())
            card->showPicture(image, url);
    });
}

void MChannelItemView::showPicture(const std::shared_ptr<ui::Image>& image, const std::string& url) {
    if (!detailModel || detailModel->imageUrl.value_or("") != url)
        return;
    imageView->setBackgroundColor(ui::Color::clear());
    if (!image)
        return;
    const int corner = detailModel->topCorner;
    if (corner != 0) {
        const ui::Size size = imageView->bounds().size;
        auto rounded = UIImageEX::topCornerWithWidth(image, size.width, size.height, corner);
        if (rounded)
            ZDURLCache::sharedCache()->addUrl(mchannel_item::roundedKey(url, corner), rounded);
        imageView->setImage(rounded ? rounded : image);
    } else {
        imageView->setImage(image);
    }
    addAppearFadeAnimation(*imageView);
}

void MChannelItemView::addAppearFadeAnimation(ui::View& view) {
    auto fade = ui::Transition::create(ui::Transition::Fade);
    fade->duration = mchannel_item::kFadeDuration;
    fade->timingFunction = ui::MediaTimingFunction::easeInEaseOut();
    view.layer()->addAnimation(fade, "");
}

void MChannelItemView::mItemToolbarIndex(MItemToolbar&, int index) {
    if (index == 0 || index == 1)
        sendAction(index);
}

void MChannelItemView::action2From() { sendAction(2); }

void MChannelItemView::sendAction(int action) {
    if (auto listener = delegate.lock())
        listener->mChannelItemViewAction(*this, action);
}
