#include "UI/FrontPage/DarevChannelStyle1CellView.h"

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDProjectConfiguration.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDDarevChannelResponse.h"
#include "UI/Kit/ZDImageView.h"
#include "base/FileManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

namespace channel_cell {

base::Json readSeenEntries() {
    const auto text = base::readTextFile(DarevChannelStyle1CellView::seenEntriesPath());
    if (!text) return base::Json::array();
    base::Json list = base::Json::parse(*text, nullptr, false);
    return list.is_array() ? list : base::Json::array();
}

}  // namespace channel_cell

std::string DarevChannelStyle1CellView::seenEntriesPath() {
    std::string name = kSeenEntriesName;
    name += ".json";
    return base::appendPath(ZDProjectConfiguration::docDir(), name);
}

std::shared_ptr<DarevChannelStyle1CellView> DarevChannelStyle1CellView::create(const ui::Rect& frame) {
    auto view = std::make_shared<DarevChannelStyle1CellView>();
    view->setFrame(frame);
    return view;
}

std::shared_ptr<DarevChannelStyle1CellView> DarevChannelStyle1CellView::create(
    const ui::Rect& frame, const std::shared_ptr<ZDDarevChannelStyle1>& cellData) {
    auto view = create(frame);
    view->styleData = cellData;
    view->build();
    return view;
}

DarevChannelStyle1CellView::~DarevChannelStyle1CellView() {
    if (varDownloader_) varDownloader_->delegate.reset();
}

void DarevChannelStyle1CellView::build() {
    varDownloader_ = VariableOrderDownloader::create(5);
    varDownloader_->delegate = sharedFromThis();
    varDownloader_->useMemoryCache = true;
    varDownloader_->convertDataToImage = true;
    varDownloader_->downloadCache = ZDURLCache::permanenceCache();
    varDownloader_->itemFinishedSelector = [](const ZDCacheObject& object, const std::any& userInfo) {
        const auto* target = std::any_cast<std::weak_ptr<ZDImageView>>(&userInfo);
        auto view = target ? target->lock() : nullptr;
        if (!view) return;
        std::shared_ptr<ui::Image> image = object.image();
        if (!image && object.data()) image = ui::Image::withData(*object.data());
        view->setImage(image);
    };
    varDownloader_->itemFailedSelector = [](const std::optional<net::Error>&, const std::any&) {};

    const double w = frame().size.width;
    bgView = ZDImageView::create(bounds());
    addSubview(bgView);
    iconView = ZDImageView::create({(w - 60) / 2, 10, 60, 60});
    addSubview(iconView);
    const std::string caption = styleData ? styleData->caption.value_or("") : "";
    const ui::Font font = ui::Font::systemFont(12);
    // The label shows one line, cut with "…": it is one line high, so that short and long
    // captions of a row sit at one height.
    const double height = ui::sizeWithFont(caption, font, {ui::kUnlimited, ui::kUnlimited}, ui::LineBreakMode::TruncateTail).height;
    captionLabel = ui::Label::create({0, 78, w, height});
    captionLabel->setText(caption);
    captionLabel->setFont(font);
    captionLabel->setTextAlignment(ui::TextAlignment::Center);
    captionLabel->setTextColor(ui::Color::hex(0x606E7B));
    captionLabel->setBackgroundColor(ui::Color::clear());
    addSubview(captionLabel);
    showNewTip(isNewCell());

    if (styleData && styleData->action && !styleData->action->empty()) {
        btn = ui::Button::create(bounds());
        btn->setBackgroundImage(ZDImage::imageNamed("transparent"), ui::ControlStateNormal);
        btn->setBackgroundImage(ZDImage::imageNamed("gray"), ui::ControlStateHighlighted);
        btn->setBackgroundColor(ui::Color::clear());
        std::weak_ptr<DarevChannelStyle1CellView> weak =
            std::static_pointer_cast<DarevChannelStyle1CellView>(sharedFromThis());
        btn->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
            if (auto self = weak.lock()) self->onBtnClick();
        }, ui::ControlEventTouchUpInside);
        addSubview(btn);
    }
    if (styleData && styleData->bgImg && !styleData->bgImg->empty()) loadPicture(*styleData->bgImg, bgView);
    if (styleData && styleData->icon && !styleData->icon->empty()) loadPicture(*styleData->icon, iconView);
}

void DarevChannelStyle1CellView::loadPicture(const std::string& url, const std::shared_ptr<ZDImageView>& target) {
    if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(url)) {
        target->setImage(cached);
        return;
    }
    const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(url);
    if (!escaped) return;
    varDownloader_->addTask(*escaped);
    varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, std::weak_ptr<ZDImageView>(target));
}

bool DarevChannelStyle1CellView::isNewCell() const {
    if (!styleData || !styleData->action || styleData->action->empty() || !styleData->icon ||
        styleData->icon->empty())
        return false;
    for (const auto& seen : channel_cell::readSeenEntries()) {
        if (!seen.is_object() || !seen.contains("cellId")) continue;
        const auto& id = seen["cellId"];
        long long value = 0;
        if (id.is_number()) value = id.get<long long>();
        else if (id.is_string()) value = std::atoll(id.get<std::string>().c_str());
        else continue;
        if (value == styleData->cellId) return false;
    }
    return true;
}

void DarevChannelStyle1CellView::showNewTip(bool show) {
    if (show) {
        if (tipView) tipView->removeFromSuperview();
        tipView = ZDImageView::create({frame().size.width - 40, 12, 38, 18});
        tipView->setImage(ZDImage::imageNamed("darev_icon_tip_new"));
        addSubview(tipView);
    } else if (tipView) {
        tipView->removeFromSuperview();
        tipView.reset();
    }
}

void DarevChannelStyle1CellView::addElementsToOld(const std::shared_ptr<ZDDarevChannelStyle>& entry) {
    if (!entry) return;
    base::Json list = channel_cell::readSeenEntries();
    list.push_back(entry->proxyForJson());
    base::writeFileAtomically(seenEntriesPath(), list.dump());
}

void DarevChannelStyle1CellView::onBtnClick() {
    if (isNewCell()) {
        addElementsToOld(styleData);
        showNewTip(false);
    }
    if (auto listener = delegate.lock()) listener->onCellClicked(*this);
}
