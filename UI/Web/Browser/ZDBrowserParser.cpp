#include "UI/Web/Browser/ZDBrowserParser.h"

#include "UI/Web/Browser/ZDBrowserPage.h"
#include "UI/Web/Browser/ZDBrowserView.h"
#include "base/JsonRead.h"

void ZDBrowserParser::registerViewMap() {
    viewDict_["panel"] = [] { return std::make_shared<ZDBrowserPanel>(); };
    viewDict_["image"] = [] { return std::make_shared<ZDBrowserImage>(); };
}

std::shared_ptr<ZDBrowserView> ZDBrowserParser::parseView(const base::Json& entry,
                                                          const std::shared_ptr<ZDBrowserView>& parent,
                                                          const std::shared_ptr<ZDBrowserPage>& root) {
    if (!entry.is_object()) return nullptr;
    auto maker = viewDict_.find(base::jsonString(entry, "type"));
    if (maker == viewDict_.end()) return nullptr;
    auto view = maker->second();
    view->setParent(parent);
    view->setPage(root);
    view->parse(entry);
    return view;
}

std::shared_ptr<ZDBrowserWrapperView> ZDBrowserParser::parseWrapperView(
    const base::Json& entry, const std::shared_ptr<ZDBrowserView>& parent, const std::shared_ptr<ZDBrowserPage>& root,
    const std::shared_ptr<const std::map<std::string, const base::Json*>>& lib) {
    auto wrapper = std::make_shared<ZDBrowserWrapperView>(lib);
    wrapper->setParent(parent);
    wrapper->setPage(root);
    wrapper->parse(entry);
    return wrapper;
}
