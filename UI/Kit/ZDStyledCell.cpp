#include "UI/Kit/ZDStyledCell.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

#include "Assist/NSURLEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/UIImageEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Logic/Gateway/JsonCellData.h"
#include "UI/FrontPage/StyleCellContainer.h"
#include "base/FileManager.h"
#include "base/OperationQueue.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "ui/Animation.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace {

constexpr double kEffectCornerRadius = 7;
constexpr double kFadeDuration = 0.3;
constexpr double kTouchShadowAlpha = 0.5;
constexpr double kEffectAlpha = 0.25;

// Geometry read from a downloaded document is kept within bounds no cell comes near, so that a
// hostile or broken document cannot ask for giant bitmaps or text layouts.
constexpr double kLargestDistance = 10000;  // points, for positions and sizes alike
constexpr double kLargestFontSize = 256;

double bounded(double value, double lowest, double highest) {
    if (std::isnan(value))
        return 0;
    return std::clamp(value, lowest, highest);
}

double distance(double value) { return bounded(value, -kLargestDistance, kLargestDistance); }

ui::Rect boundedRect(const ui::Rect& r) {
    return {distance(r.x()), distance(r.y()), distance(r.width()), distance(r.height())};
}

// The element's rectangle, within bounds.
ui::Rect elementRect(const JsonCellData& element) {
    return boundedRect({element.left, element.top, element.width, element.height});
}

bool isRemoteURL(const std::string& text) {
    auto startsWith = [&](std::string_view prefix) {
        if (text.size() < prefix.size())
            return false;
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
                return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// A file name without any folder part: what a document may name from the app package.
bool isBareName(const std::string& text) {
    return !text.empty() && text != "." && text != ".." &&
           text.find_first_of("/\\") == std::string::npos && text.find(':') == std::string::npos;
}

std::shared_ptr<ui::Image> loadFile(const std::string& path) {
    return path.empty() ? nullptr : ui::Image::withContentsOfFile(path);
}

}  // namespace

// --- image items -----------------------------------------------------------------------------

ZDStyledCellImageItem::~ZDStyledCellImageItem() {
    if (imgView)
        imgView->removeFromSuperview();
}

// --- set-up ------------------------------------------------------------------------------------

std::shared_ptr<ZDStyledCell> ZDStyledCell::create(const std::string& reuseIdentifier) {
    std::shared_ptr<ZDStyledCell> cell(new ZDStyledCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void ZDStyledCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    exclusiveTouch = true;
    queue_ = base::OperationQueue::create();
    varDownloader_ = VariableOrderDownloader::create(3);
    varDownloader_->delegate = sharedFromThis();
    std::weak_ptr<ZDStyledCell> weakSelf =
        std::static_pointer_cast<ZDStyledCell>(sharedFromThis());
    varDownloader_->itemFinishedSelector = [weakSelf](const ZDCacheObject& object, const std::any& info) {
        if (auto self = weakSelf.lock())
            self->loadImageFinished(object, info);
    };
    varDownloader_->itemFailedSelector = [weakSelf](const std::optional<net::Error>& error,
                                                    const std::any& info) {
        if (auto self = weakSelf.lock())
            self->failed(error, info);
    };
    varDownloader_->useMemoryCache = true;
    varDownloader_->downloadCache = ZDURLCache::permanenceCache();
    varDownloader_->convertDataToImage = true;
}

ZDStyledCell::~ZDStyledCell() {
    varDownloader_->delegate.reset();
    varDownloader_->itemFinishedSelector = nullptr;
    varDownloader_->itemFailedSelector = nullptr;
    varDownloader_->removeAllTasks();
    queue_->cancelAllOperations();
}

// --- binding and download planning ---------------------------------------------------------

void ZDStyledCell::configWithJsonCell(std::shared_ptr<JsonCellData> root) {
    jsonCell = std::move(root);
    touchShadowRect_ = ui::Rect::zero();
    decodingUrls_.clear();
    landedPictures_.clear();
    if (enableInnerDownload) {
        for (const auto& [key, item] : imgDict_)
            if (item->imgView)
                item->imgView->removeFromSuperview();
        imgDict_.clear();
        varDownloader_->removeAllTasks();
        queue_->cancelAllOperations();
        if (jsonCell)
            downloadImages(jsonCell, nullptr);
    }
    setNeedsDisplay();
}

void ZDStyledCell::downloadImages(const std::shared_ptr<JsonCellData>& element, const JsonCellData* parent) {
    const ui::Rect r = elementRect(*element);
    if (!element->bgImage.empty())
        startDownloadWithUrlString(element->bgImage, r, false);
    // Local references are drawn from their file, or not at all: they never go to the network.
    if (!element->image.empty() && !element->localImage && localImageFile(*element).empty())
        startDownloadWithUrlString(element->image, r, checkNeedCreateImageView(*element, parent));
    for (const auto& child : element->cells)
        downloadImages(child, element.get());
}

bool ZDStyledCell::checkNeedCreateImageView(const JsonCellData& element, const JsonCellData* parent) {
    if (!element.cells.empty())
        return false;
    if (!parent)
        return true;
    const ui::Rect r = elementRect(element);
    for (auto it = parent->cells.rbegin(); it != parent->cells.rend(); ++it) {
        const JsonCellData& sibling = **it;
        if (&sibling == &element || sibling.text.empty())
            continue;
        if (elementRect(sibling).intersects(r))
            return false;
    }
    return true;
}

void ZDStyledCell::startDownloadWithUrlString(const std::string& url, const ui::Rect& frame,
                                              bool needCreateImageView) {
    auto item = std::make_shared<ZDStyledCellImageItem>();
    item->urlString = url;
    item->displayRect = frame;
    // Memory's decoded image at once; data memory holds is decoded and scaled on the cell's
    // queue as a download's would be; else the picture is fetched.
    ZDCacheObject held = ZDURLCache::sharedCache()->dataWithUrl(url, /*addMemoryCache*/ true,
                                                                /*useDiskCache*/ false);
    item->image = held.image();
    if (held.isData()) {
        covertAndScaleImageData(held, item);
    } else if (!item->image) {
        varDownloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(url).value_or(""), sourceName);
        varDownloader_->startTaskAtIndex(varDownloader_->count() - 1,
                                         std::weak_ptr<ZDStyledCellImageItem>(item));
    }
    if (needCreateImageView) {
        item->imgView = ui::ImageView::create(frame);
        item->imgView->setImage(item->image);
        addSubview(item->imgView);
    }
    imgDict_[generateKeyWithUrlString(url, frame)] = item;
}

std::string ZDStyledCell::generateKeyWithUrlString(const std::string& url, const ui::Rect& frame) {
    char numbers[160];
    std::snprintf(numbers, sizeof numbers, "%.2f%.2f%.2f%.2f", frame.x(), frame.y(), frame.width(),
                  frame.height());
    return url + numbers;
}

std::string ZDStyledCell::localImageFile(const JsonCellData& element) {
    const std::string& image = element.image;
    if (image.empty())
        return {};
    if (element.localImage) {
        for (const std::string& folder : {base::Sandbox::root(), base::Sandbox::bundle()}) {
            std::string path = base::pathInsideFolder(image, folder);
            if (!path.empty() && base::fileExists(path) && !base::isDirectory(path))
                return path;
        }
        return {};
    }
    if (isRemoteURL(image) || !isBareName(image))
        return {};
    std::string path = base::Sandbox::pathForResource(image);
    // A link inside the package must not lead out of it.
    return path.empty() ? std::string() : base::pathInsideFolder(path, base::Sandbox::bundle());
}

// --- arrivals ----------------------------------------------------------------------------------

void ZDStyledCell::loadImageFinished(const ZDCacheObject& object, const std::any& userInfo) {
    const auto* item = std::any_cast<std::weak_ptr<ZDStyledCellImageItem>>(&userInfo);
    if (object.isNil() || !item || item->expired())
        return;
    covertAndScaleImageData(object, *item);
}

void ZDStyledCell::covertAndScaleImageData(const ZDCacheObject& object,
                                           const std::weak_ptr<ZDStyledCellImageItem>& weakItem) {
    auto item = weakItem.lock();
    if (!item)
        return;
    // What the worker needs is copied here: it never touches the item or the cell.
    const ui::Size elementSize = item->displayRect.size;
    const std::string urlString = item->urlString;
    double screenScale = UIDeviceEX::screenScale();
    if (screenScale <= 0)
        screenScale = 1;
    std::weak_ptr<ZDStyledCell> weakSelf = std::static_pointer_cast<ZDStyledCell>(sharedFromThis());
    queue_->addOperation([object, weakItem, weakSelf, elementSize, urlString, screenScale] {
        std::shared_ptr<ui::Image> image =
            object.isImage() ? object.image() : ui::Image::withData(*object.data());
        if (!image)
            return;
        const double imageScale = image->scale() > 0 ? image->scale() : 1;
        if (screenScale * elementSize.width != imageScale * image->size().width ||
            screenScale * elementSize.height != imageScale * image->size().height)
            image = UIImageEX::scaleToSize(image, elementSize);
        if (!image)
            return;
        ZDURLCache::sharedCache()->addUrl(urlString, image);
        base::dispatchMain([weakItem, weakSelf, image] {
            auto item = weakItem.lock();
            auto self = weakSelf.lock();
            if (!item || !self)
                return;
            item->image = image;
            if (item->imgView)
                self->refreshImageItem(*item);
            else
                self->setNeedsDisplay();
        });
    });
}

void ZDStyledCell::refreshImageItem(ZDStyledCellImageItem& item) {
    item.imgView->setImage(item.image);
    if (imageAnimated) {
        auto fade = ui::Transition::create(ui::Transition::Fade);
        fade->duration = kFadeDuration;
        fade->timingFunction = ui::MediaTimingFunction::easeInEaseOut();
        item.imgView->layer()->addAnimation(fade, "fade");
    }
}

// --- drawing -------------------------------------------------------------------------------------

void ZDStyledCell::drawRect(ui::GraphicsContext& context, const ui::Rect& /*rect*/) {
    if (cellContainer) {
        for (const auto& root : cellContainer->cells)
            if (root)
                drawElement(*root, context);
    } else if (jsonCell) {
        drawElement(*jsonCell, context);
    }
    if (touchShadowRect_ != ui::Rect::zero()) {
        context.setFillColor(ui::Color::black());
        context.setAlpha(kTouchShadowAlpha);
        context.fillRect(touchShadowRect_);
        context.setAlpha(1.0);
    }
}

void ZDStyledCell::drawElement(JsonCellData& element, ui::GraphicsContext& context) {
    const ui::Rect r = elementRect(element);
    if (element.bgColor) {
        context.setFillColor(*element.bgColor);
        context.setAlpha(element.bgAlpha);
        context.fillRect(r);
        context.setAlpha(1.0);
    }
    drawImages(element, context, r);

    if (!element.text.empty()) {
        const double fontSize = bounded(element.fontSize, 0, kLargestFontSize);
        const ui::Font font = element.fontBold ? ui::Font::boldSystemFont(fontSize) : ui::Font::systemFont(fontSize);
        // Text without a colour of its own is black, whatever the context last held.
        const ui::Color color = element.fontColor.value_or(ui::Color::black());
        context.setFillColor(color);
        context.setStrokeColor(color);
        const double margin = distance(element.fontMargin);
        const ui::Rect inset(r.x() + margin, r.y(), r.width() - 2 * margin, r.height());
        const ui::Rect frame = getFrame(inset, element.text, element.verticalAlign, font,
                                        ui::LineBreakMode::TruncateTail);
        ui::drawText(context, element.text, frame, font, color, ui::LineBreakMode::TruncateTail,
                     getElementHorizontalAlignment(element));
        if (element.decorationType == 1) {
            // One line at the font's height: the height limit keeps a single line.
            const double lineWidth = ui::sizeWithFont(element.text, font, {inset.width(), 1},
                                                      ui::LineBreakMode::TruncateTail)
                                         .width;
            const double y = frame.y() + frame.height() / 2;
            context.setLineWidth(1);
            context.beginPath();
            context.moveTo({frame.x(), y});
            context.addLineTo({frame.x() + lineWidth, y});
            context.strokePath();
        }
    }

    if (element.effectType == 1) {
        context.setFillColor(ui::Color::white(0, kEffectAlpha));
        context.beginPath();
        context.addRoundedRect(boundedRect(element.effectRect), kEffectCornerRadius);
        context.fillPath();
    }

    for (const auto& child : element.cells)
        if (child)
            drawElement(*child, context);
}

void ZDStyledCell::drawImages(JsonCellData& element, ui::GraphicsContext& context, const ui::Rect& r) {
    auto itemImage = [&](const std::string& url) -> std::shared_ptr<ui::Image> {
        auto found = imgDict_.find(generateKeyWithUrlString(url, r));
        if (found == imgDict_.end() || found->second->imgView)
            return nullptr;
        return found->second->image;
    };

    if (!element.bgImage.empty()) {
        if (enableInnerDownload) {
            element.insBgImage = nullptr;
            if (auto image = itemImage(element.bgImage))
                context.drawImage(*image, r);
        } else {
            if (!element.insBgImage) {
                auto found = cachedPicture(element.bgImage);
                if (found && !r.isEmpty()) {
                    // Redrawn once, opaque, at the element's size: later passes only copy it.
                    if (auto copy = ui::GraphicsContext::imageContext(r.size, ui::Opacity::Opaque, 0)) {
                        copy->drawImage(*found, ui::Rect({0, 0}, r.size));
                        element.insBgImage = copy->makeImage();
                    }
                }
            }
            if (element.insBgImage)
                context.drawImage(*element.insBgImage, r);
        }
    }

    if (!element.image.empty()) {
        if (enableInnerDownload) {
            element.insImage = nullptr;
            auto found = imgDict_.find(generateKeyWithUrlString(element.image, r));
            const bool ownView = found != imgDict_.end() && found->second->imgView;
            std::shared_ptr<ui::Image> image = itemImage(element.image);
            if (!image && !ownView)
                image = loadFile(localImageFile(element));
            if (image)
                context.drawImage(*image, r);
        } else {
            if (!element.insImage) {
                std::string file = localImageFile(element);
                if (!file.empty())
                    element.insImage = loadFile(file);
                else if (!element.localImage)
                    element.insImage = cachedPicture(element.image);
                if (element.insImage && element.insImage->size() != r.size)
                    element.insImage = UIImageEX::scaleToSize(element.insImage, r.size);
            }
            if (element.insImage)
                context.drawImage(*element.insImage, r);
        }
    }
}

std::shared_ptr<ui::Image> ZDStyledCell::cachedPicture(const std::string& url) {
    if (auto landed = landedPictures_.extract(url))
        return landed.mapped();
    auto cache = ZDURLCache::sharedCache();
    if (auto image = cache->decodedImageWithUrl(url))
        return image;
    if (!decodingUrls_.insert(url).second)
        return nullptr;  // on its way, or it does not decode
    std::weak_ptr<ZDStyledCell> weakSelf = std::static_pointer_cast<ZDStyledCell>(sharedFromThis());
    cache->imageWithUrlInBackground(url, true, [weakSelf, url](std::shared_ptr<ui::Image> image, bool found) {
        auto self = weakSelf.lock();
        if (!self || !self->decodingUrls_.contains(url))
            return;  // gone, or bound to another tree since
        if (found && !image)
            return;  // kept in decodingUrls_: not asked again while the binding lasts
        self->decodingUrls_.erase(url);
        if (!image)
            return;  // nothing cached yet: a later drawing asks again
        self->landedPictures_[url] = std::move(image);
        self->setNeedsDisplay();
    });
    return nullptr;
}

ui::Rect ZDStyledCell::getFrame(const ui::Rect& rect, const std::string& text, int verticalAlign,
                                const ui::Font& font, ui::LineBreakMode lineBreakMode) {
    const ui::Size textSize = ui::sizeWithFont(text, font, rect.size, lineBreakMode);
    ui::Rect frame = rect;
    if (textSize.height < rect.height()) {
        if (verticalAlign == 1)
            frame.origin.y += (rect.height() - textSize.height) / 2;
        else if (verticalAlign == 2)
            frame.origin.y += rect.height() - textSize.height;
    }
    return frame;
}

ui::TextAlignment ZDStyledCell::getElementHorizontalAlignment(const JsonCellData& element) {
    switch (element.horizonAlign) {
    case 1:
        return ui::TextAlignment::Center;
    case 2:
        return ui::TextAlignment::Right;
    default:
        return ui::TextAlignment::Left;
    }
}

// --- touches -------------------------------------------------------------------------------------

std::shared_ptr<JsonCellData> ZDStyledCell::findActionInCellData(const std::shared_ptr<JsonCellData>& element,
                                                                 ui::Point point) {
    if (!element || !elementRect(*element).contains(point))
        return nullptr;
    for (const auto& child : element->cells)
        if (auto found = findActionInCellData(child, point))
            return found;
    return element->action.empty() ? nullptr : element;
}

void ZDStyledCell::clearShadow() {
    if (touchShadowRect_ != ui::Rect::zero()) {
        touchShadowRect_ = ui::Rect::zero();
        setNeedsDisplay();
    }
}

void ZDStyledCell::touchesBegan(const ui::TouchSet& touches, ui::Event& event) {
    if (auto delegate = zdStyledCellDelegate.lock())
        delegate->cellTouchBegin();
    if (!touches.empty() && touches.front()->tapCount() == 1) {
        auto found = findActionInCellData(jsonCell, touches.front()->locationInView(this));
        if (found) {
            touchShadowRect_ = elementRect(*found);
            setNeedsDisplay();
        } else {
            touchShadowRect_ = ui::Rect::zero();
        }
    }
    TableViewCell::touchesBegan(touches, event);
}

void ZDStyledCell::touchesMoved(const ui::TouchSet& touches, ui::Event& event) {
    clearShadow();
    TableViewCell::touchesMoved(touches, event);
}

void ZDStyledCell::touchesCancelled(const ui::TouchSet& touches, ui::Event& event) {
    clearShadow();
    TableViewCell::touchesCancelled(touches, event);
}

void ZDStyledCell::touchesEnded(const ui::TouchSet& touches, ui::Event& event) {
    // Kept alive for the call: the delegate may rebind or drop the cell.
    auto self = sharedFromThis();
    auto delegate = zdStyledCellDelegate.lock();
    if (delegate)
        delegate->cellTouchEnd();
    if (!touches.empty() && touches.front()->tapCount() == 1) {
        if (auto found = findActionInCellData(jsonCell, touches.front()->locationInView(this)))
            if (delegate)
                delegate->cellDidSelect(*this, found);
    }
    touchShadowRect_ = ui::Rect::zero();
    setNeedsDisplay();
    TableViewCell::touchesEnded(touches, event);
}
