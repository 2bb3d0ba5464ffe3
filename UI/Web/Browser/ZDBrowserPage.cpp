#include "UI/Web/Browser/ZDBrowserPage.h"

#include <algorithm>
#include <map>

#include "UI/Web/Browser/ZDBrowserParser.h"
#include "base/JsonRead.h"

std::shared_ptr<ZDBrowserPage> ZDBrowserPage::create(const std::shared_ptr<ZDBrowserParser>& parser,
                                                     const std::shared_ptr<ZDBrowserUIFactory>& uiFactory,
                                                     std::shared_ptr<ZDImagePoolBinder> binder) {
    std::shared_ptr<ZDBrowserPage> page(new ZDBrowserPage());
    page->parser_ = parser;
    page->uiFactory_ = uiFactory;
    page->binder_ = std::move(binder);
    page->setPage(page);
    return page;
}

void ZDBrowserPage::setContent(std::shared_ptr<const ZDBrowserPackage> content) {
    contentPkg_ = std::move(content);
    // Both arms are references: a temporary in one would copy the document (recursively).
    static const base::Json none;
    const base::Json& data = contentPkg_ ? contentPkg_->data : none;
    bgImageURL_ = base::jsonString(data, "bgImage");
    bgColor_ = ui::Color::clear();
    if (data.is_object() && data.contains("bgColor")) {
        // A hexadecimal scan: an optional "0x", then the digits that follow.
        std::string text = base::jsonString(data, "bgColor");
        if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
        const size_t digits = std::min(text.find_first_not_of("0123456789abcdefABCDEF"), text.size());
        const uint32_t rgb = digits == 0 ? 0 : static_cast<uint32_t>(std::stoul(text.substr(0, std::min<size_t>(digits, 8)), nullptr, 16));
        bgColor_ = ui::Color::hex(rgb & 0xFFFFFF);
    }
}

void ZDBrowserPage::setLayout(std::shared_ptr<const ZDBrowserPackage> layout) {
    layoutPkg_ = std::move(layout);
    layoutRefWidth_ = layoutPkg_ ? base::jsonInt(layoutPkg_->data, "device-width") : 0;
}

void ZDBrowserPage::addLib(std::shared_ptr<const ZDBrowserPackage> lib) {
    if (lib) libs_.push_back(std::move(lib));
}

void ZDBrowserPage::parse(const base::Json&) {
    auto parser = getParser();
    if (!parser || !layoutPkg_) return;
    // The components stay in the libraries the page holds: a map entry points at one (copying
    // a document would walk it recursively).
    auto components = std::make_shared<std::map<std::string, const base::Json*>>();
    for (const auto& lib : libs_)
        for (const base::Json& component : base::jsonArray(base::jsonObject(lib->data, "content"), "components"))
            if (component.is_object()) (*components)[base::jsonString(component, "id")] = &component;
    auto me = std::static_pointer_cast<ZDBrowserPage>(shared_from_this());
    for (const base::Json& entry : base::jsonArray(layoutPkg_->data, "content")) {
        std::shared_ptr<ZDBrowserView> view;
        if (base::hasKey(entry, "ref"))
            view = parser->parseWrapperView(entry, me, me, components)->getWrappedView();
        else
            view = parser->parseView(entry, me, me);
        if (view) addChild(view);
    }
}

void ZDBrowserPage::bindData(const base::Json&) {
    if (contentPkg_) ZDBrowserContainer::bindData(contentPkg_->data);
}

bool ZDBrowserPage::triggerAction(const ZDBrowserAction& action) {
    auto listener = uiEventDelegate_.lock();
    return listener && listener->onTrigger(action, *this);
}

ui::Size ZDBrowserPage::getPageSize() const {
    ui::Size size{0, 0};
    for (const auto& child : childrenArray) {
        size.width = std::max<double>(size.width, child->getX() + child->getWidth());
        size.height = std::max<double>(size.height, child->getY() + child->getHeight());
    }
    return size;
}
