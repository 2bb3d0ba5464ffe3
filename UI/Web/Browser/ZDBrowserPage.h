// The root of a dynamic page's view tree: it takes the page's content, layout and library
// packages, parses the layout's top-level entries (elements, and references to library
// components), binds the content document onto them, and hands a fired action to its event
// listener (the engine). A page is its own page and the parent of its top-level elements.
//
// Contract: made with create(); parser, factory and listener are held weakly, the picture
// binder strongly. Set-up, parse, bind and layout run on one thread at a time; controls and
// triggerAction on the main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Web/Browser/ZDBrowserCache.h"
#include "UI/Web/Browser/ZDBrowserView.h"
#include "ui/Color.h"
#include "ui/Geometry.h"

class ZDBrowserParser;
class ZDBrowserUIFactory;
class ZDImagePoolBinder;

class ZDBrowserUIEventProtocol {
public:
    virtual ~ZDBrowserUIEventProtocol() = default;
    // An element's action fired on the page; answers whether it was taken.
    virtual bool onTrigger(const ZDBrowserAction& action, ZDBrowserPage& page) = 0;
};

class ZDBrowserPage : public ZDBrowserPanel {
public:
    // initWithParser:uiFactory:imagePoolBinder:.
    static std::shared_ptr<ZDBrowserPage> create(const std::shared_ptr<ZDBrowserParser>& parser,
                                                 const std::shared_ptr<ZDBrowserUIFactory>& uiFactory,
                                                 std::shared_ptr<ZDImagePoolBinder> binder);

    // Takes "bgImage" and "bgColor" (hexadecimal RRGGBB text, "0x" allowed; clear without it).
    void setContent(std::shared_ptr<const ZDBrowserPackage> content);
    // Takes "device-width" as the reference width.
    void setLayout(std::shared_ptr<const ZDBrowserPackage> layout);
    void addLib(std::shared_ptr<const ZDBrowserPackage> lib);
    void setEventListener(const std::shared_ptr<ZDBrowserUIEventProtocol>& listener) { uiEventDelegate_ = listener; }

    // Parses the layout's "content" (the argument is not used): references through the
    // component map of the libraries (a later library's component of the same id wins),
    // everything else through the parser.
    void parse(const base::Json& entry) override;
    // Binds the content document (when there is one); the argument is not used.
    void bindData(const base::Json& bind) override;
    // Hands the action to the listener; false when there is none.
    bool triggerAction(const ZDBrowserAction& action);

    // The largest right and bottom edges of the top-level elements (0 × 0 when empty).
    ui::Size getPageSize() const;
    int getLayoutRefWidth() const { return layoutRefWidth_; }
    const ui::Color& getBgColor() const { return bgColor_; }
    const std::string& getBgImage() const { return bgImageURL_; }
    std::shared_ptr<ZDBrowserParser> getParser() const { return parser_.lock(); }
    std::shared_ptr<ZDBrowserUIFactory> getUIFactory() const { return uiFactory_.lock(); }
    const std::shared_ptr<ZDImagePoolBinder>& getImagePoolBinder() const { return binder_; }

    // Why the page cannot be shown (a library component of width 0), or nullopt.
    const std::optional<std::string>& brokenReason() const { return brokenReason_; }
    void markBroken(const std::string& reason) {
        if (!brokenReason_) brokenReason_ = reason;
    }

private:
    ZDBrowserPage() = default;

    std::shared_ptr<const ZDBrowserPackage> contentPkg_;
    std::shared_ptr<const ZDBrowserPackage> layoutPkg_;
    std::vector<std::shared_ptr<const ZDBrowserPackage>> libs_;
    int layoutRefWidth_ = 0;
    ui::Color bgColor_;
    std::string bgImageURL_;
    std::weak_ptr<ZDBrowserParser> parser_;
    std::weak_ptr<ZDBrowserUIFactory> uiFactory_;
    std::shared_ptr<ZDImagePoolBinder> binder_;
    std::weak_ptr<ZDBrowserUIEventProtocol> uiEventDelegate_;
    std::optional<std::string> brokenReason_;
};
