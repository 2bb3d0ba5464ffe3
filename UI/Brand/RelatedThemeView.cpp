#include "UI/Brand/RelatedThemeView.h"

#include <algorithm>
#include <any>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDLogicModel_Channel.h"
#include "UI/Kit/ZDImageView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace related_theme {

std::shared_ptr<ui::Label> countLabel(const ui::Rect& frame, int64_t count) {
    auto label = ui::Label::create(frame);
    label->setText(std::to_string(count));
    label->setTextColor(ui::Color::whiteColor());
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::systemFont(11));
    return label;
}

std::shared_ptr<ui::ImageView> icon(const ui::Rect& frame, const char* name) {
    auto view = ui::ImageView::create(frame);
    view->setImage(ZDImage::imageNamed(name));
    return view;
}

}  // namespace related_theme

std::shared_ptr<RelatedThemeView> RelatedThemeView::create(const ui::Rect& frame) {
    auto strip = std::make_shared<RelatedThemeView>();
    strip->initWithFrame(frame);
    return strip;
}

RelatedThemeView::~RelatedThemeView() {
    if (varDownloaderPreview)
        varDownloaderPreview->removeAllTasks();
}

std::shared_ptr<ui::Button>& RelatedThemeView::cardAt(size_t index) {
    return index == 0 ? btnImgLeft : index == 1 ? btnImgMiddle : btnImgRight;
}

void RelatedThemeView::loadThemeView() {
    setClipsToBounds(false);
    setBackgroundColor(ui::Color::clear());
    const ui::Size size = bounds().size;
    auto background = ZDImageView::create({0, 0, size.width, size.height});
    background->setImage(ZDImage::imageNamed("darev_bg_radio_recommend"));
    addSubview(background);
    auto title = ui::Label::create({12, 10, size.width, 13});
    title->setText("推荐主题");
    title->setFont(ui::Font::systemFont(13));
    title->setTextColor(ui::Color::hex(0x333333));
    title->setBackgroundColor(ui::Color::clear());
    addSubview(title);

    if (!varDownloaderPreview) {
        varDownloaderPreview = VariableOrderDownloader::create(20);
        varDownloaderPreview->delegate = sharedFromThis();
        std::weak_ptr<RelatedThemeView> weak = std::static_pointer_cast<RelatedThemeView>(sharedFromThis());
        varDownloaderPreview->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& context) {
            auto strip = weak.lock();
            const auto* theme = std::any_cast<std::shared_ptr<ZDLogicModel_Channel>>(&context);
            if (strip && theme)
                strip->loadPreviewImageFinished(object, *theme);
        };
        varDownloaderPreview->useMemoryCache = true;
        varDownloaderPreview->downloadCache = ZDURLCache::permanenceCache();
        varDownloaderPreview->convertDataToImage = true;
    }

    std::weak_ptr<RelatedThemeView> weak = std::static_pointer_cast<RelatedThemeView>(sharedFromThis());
    for (size_t i = 0; i < std::min<size_t>(3, recommendThemes.size()); ++i) {
        const auto& theme = recommendThemes[i];
        const ui::Rect frame{kCardX[i], kCardY, kCardSize, kCardSize};
        auto card = ui::Button::buttonWithType(ui::ButtonType::Custom);
        card->setFrame(frame);
        card->setBackgroundColor(ui::Color::clear());
        card->addTarget(sharedFromThis(), [weak, i](ui::Control&, unsigned) {
            if (auto strip = weak.lock())
                strip->themeSelected(i);
        }, ui::ControlEventTouchUpInside);
        addSubview(card);
        cardAt(i) = card;
        auto overlay = ui::View::create(frame);
        addSubview(overlay);
        if (theme)
            showLineDetail(*overlay, *theme);
        if (theme && theme->imageData) {
            card->setImage(theme->imageData, ui::ControlStateNormal);
        } else if (theme && theme->image && !theme->image->empty()) {
            varDownloaderPreview->addTask(NSURLEX::URLWithStringAddingPercentEscapes(*theme->image).value_or(*theme->image));
            varDownloaderPreview->startTaskAtIndex(varDownloaderPreview->count() - 1, theme);
        }
    }
}

void RelatedThemeView::showLineDetail(ui::View& overlay, const ZDLogicModel_Channel& theme) {
    overlay.setBackgroundColor(ui::Color::clear());
    overlay.userInteractionEnabled = false;
    const ui::Size size = overlay.bounds().size;
    auto shadow = ui::View::create({0, 0, size.width, size.height});
    if (auto picture = ZDImage::imageNamed("darev_bg_radio_shadow400"))
        shadow->setBackgroundColor(ui::Color::patternImage(picture));
    shadow->userInteractionEnabled = false;
    overlay.addSubview(shadow);
    const double y = static_cast<int>(size.height) - 17.5;
    overlay.addSubview(related_theme::icon({7.5, y, 10, 10}, "darev_icon_radio_goods"));
    overlay.addSubview(related_theme::countLabel({20.5, y, 60, 10}, theme.count));
    overlay.addSubview(related_theme::icon({50, y, 10, 10}, "darev_icon_radio_like_white"));
    overlay.addSubview(related_theme::countLabel({63, y, 60, 10}, theme.likeCnt));
}

void RelatedThemeView::themeSelected(size_t index) {
    if (index >= recommendThemes.size())
        return;
    if (auto screen = del.lock())
        screen->recommendThemeSelected(recommendThemes[index]);
}

void RelatedThemeView::loadPreviewImageFinished(const ZDCacheObject& object,
                                                const std::shared_ptr<ZDLogicModel_Channel>& theme) {
    std::shared_ptr<ui::Image> image = object.image();
    if (!image && object.data())
        image = ui::Image::withData(*object.data());
    if (!image || !theme)
        return;
    theme->imageData = image;
    for (size_t i = 0; i < std::min<size_t>(3, recommendThemes.size()); ++i)
        if (recommendThemes[i] == theme && cardAt(i))
            cardAt(i)->setImage(image, ui::ControlStateNormal);
}
