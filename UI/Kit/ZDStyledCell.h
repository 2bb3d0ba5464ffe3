// A table cell that draws a tree of absolutely placed JSON elements (JsonCellData): colours,
// background images, images, texts with font, colour, alignment and strike-through, a darkened
// rounded rectangle, then the children. A tap on an element with an action darkens it while
// the finger is down and reaches the delegate's cellDidSelect on lift.
//
// Contract:
// - Main thread: binding, drawing, touches and the download queue's callbacks. Decoding and
//   scaling of fetched images run on the cell's own operation queue; the result is handed to
//   its item on the main thread (drawing never races a worker).
// - With enableInnerDownload the cell fetches each element image through its own
//   VariableOrderDownloader (one at a time, in tree order), keyed by URL and rectangle
//   (generateKeyWithUrlString); otherwise the owner fills ZDURLCache and drawing reads it.
//   Either way the main thread never decodes a downloaded picture: drawing takes an image
//   memory holds decoded, else has the cached data decoded on a worker and draws again when
//   it lands (a picture whose data does not decode is asked once a binding).
// - Local pictures: an `image` is read from disk only when it is a bare resource name of the
//   app package, or a path set with JsonCellData::setLocalImage that lies (after resolving
//   links and "..") inside the sandbox root or the package. Nothing else is ever opened;
//   such local references are never fetched either.
// - Geometry from the document is bounded before use: positions, sizes, margins and the
//   effect rectangle to +/- 10000 points (NaN as 0), font sizes to [0, 256] points.
// - The delegate is held weakly; a destroyed cell's downloader calls nothing back.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/TableViewCell.h"

#include "Assist/ZDURLCache.h"
#include "net/HttpTypes.h"

class JsonCellData;
class StyleCellContainer;
class VariableOrderDownloader;
class ZDStyledCell;
namespace base {
class OperationQueue;
}
namespace ui {
class Image;
class ImageView;
}  // namespace ui

class ZDStyledCellDelegate {
public:
    virtual ~ZDStyledCellDelegate() = default;
    // The finger lifted on an element with an action.
    virtual void cellDidSelect(ZDStyledCell& cell, const std::shared_ptr<JsonCellData>& cellData) = 0;
    // Optional: answer true when implemented.
    virtual bool cellTouchBegin() { return false; }
    virtual bool cellTouchEnd() { return false; }
};

// One fetched image of the current tree.
class ZDStyledCellImageItem {
public:
    ~ZDStyledCellImageItem();  // takes its image view out of the cell

    std::string urlString;                   // as the element gives it
    std::shared_ptr<ui::Image> image;        // already scaled for the element
    std::shared_ptr<ui::ImageView> imgView;  // when the image lives in a view of its own
    ui::Rect displayRect;
};

class ZDStyledCell : public ui::TableViewCell {
public:
    // initWithReuseIdentifier:
    static std::shared_ptr<ZDStyledCell> create(const std::string& reuseIdentifier);
    ~ZDStyledCell() override;
    std::string className() const override { return "ZDStyledCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    // Binds the cell to a tree (and, with enableInnerDownload, plans its downloads).
    void configWithJsonCell(std::shared_ptr<JsonCellData> root);
    void configWithStyleCellData(const std::any&) {}

    std::shared_ptr<JsonCellData> jsonCell;
    std::weak_ptr<ZDStyledCellDelegate> zdStyledCellDelegate;
    bool enableInnerDownload = false;
    bool imageAnimated = true;
    std::string sourceName;  // attached to every download task
    // When set, its roots are drawn instead of jsonCell.
    std::shared_ptr<StyleCellContainer> cellContainer;

    ui::Rect touchShadowRect() const { return touchShadowRect_; }
    const std::shared_ptr<VariableOrderDownloader>& varDownloader() const { return varDownloader_; }
    const std::map<std::string, std::shared_ptr<ZDStyledCellImageItem>>& imgDict() const { return imgDict_; }
    const std::shared_ptr<base::OperationQueue>& queue() const { return queue_; }

    // The download queue's callbacks (main thread); userInfo holds the item weakly.
    void loadImageFinished(const ZDCacheObject& object, const std::any& userInfo);
    void failed(const std::optional<net::Error>&, const std::any&) {}

    // "%@%.2f%.2f%.2f%.2f" of the URL and the rectangle's x, y, width and height.
    static std::string generateKeyWithUrlString(const std::string& url, const ui::Rect& frame);
    // The deepest, earliest element with an action under the point; nullptr when none.
    static std::shared_ptr<JsonCellData> findActionInCellData(const std::shared_ptr<JsonCellData>& element,
                                                              ui::Point point);
    // Whether an element's image may live in an image view: a leaf that no text of its
    // parent's other children overlaps.
    static bool checkNeedCreateImageView(const JsonCellData& element, const JsonCellData* parent);
    // The text rectangle: `rect`, its top moved down for middle (1) or bottom (2) alignment
    // when the text is lower than the rectangle.
    static ui::Rect getFrame(const ui::Rect& rect, const std::string& text, int verticalAlign,
                             const ui::Font& font, ui::LineBreakMode lineBreakMode);
    // 1 centre, 2 right, anything else left.
    static ui::TextAlignment getElementHorizontalAlignment(const JsonCellData& element);
    // The file an element's `image` may be read from, "" when it names none that is allowed.
    static std::string localImageFile(const JsonCellData& element);

    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, ui::Event& event) override;

protected:
    ZDStyledCell() = default;

private:
    void downloadImages(const std::shared_ptr<JsonCellData>& element, const JsonCellData* parent);
    void startDownloadWithUrlString(const std::string& url, const ui::Rect& frame, bool needCreateImageView);
    // Worker side of an arrival: decoded and scaled, filed in memory, then handed to the
    // item on the main thread.
    void covertAndScaleImageData(const ZDCacheObject& object,
                                 const std::weak_ptr<ZDStyledCellImageItem>& item);
    void refreshImageItem(ZDStyledCellImageItem& item);
    void drawElement(JsonCellData& element, ui::GraphicsContext& context);
    void drawImages(JsonCellData& element, ui::GraphicsContext& context, const ui::Rect& r);
    // The URL's picture for drawing: decoded in memory or landed from a worker, else nullptr
    // while a worker decodes what the cache holds (see the contract).
    std::shared_ptr<ui::Image> cachedPicture(const std::string& url);
    void clearShadow();

    ui::Rect touchShadowRect_;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
    std::map<std::string, std::shared_ptr<ZDStyledCellImageItem>> imgDict_;
    std::shared_ptr<base::OperationQueue> queue_;
    std::set<std::string> decodingUrls_;  // asked of a worker, or found not to decode
    std::map<std::string, std::shared_ptr<ui::Image>> landedPictures_;  // until drawn once
};
