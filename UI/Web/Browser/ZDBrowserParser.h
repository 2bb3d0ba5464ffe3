// Turns the element entries of a dynamic page's layout into logical views by their "type":
// "panel" and "image" once registerViewMap has run. An entry of a missing or unregistered
// type gives no view.
//
// Contract: the map is filled once (registerViewMap) and then only read, so one parser may
// serve any thread.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "base/Json.h"

class ZDBrowserPage;
class ZDBrowserView;
class ZDBrowserWrapperView;

class ZDBrowserParser {
public:
    using ViewMaker = std::function<std::shared_ptr<ZDBrowserView>()>;

    virtual ~ZDBrowserParser() = default;

    // "panel" → ZDBrowserPanel, "image" → ZDBrowserImage.
    void registerViewMap();
    // A view of the entry's type with parent and page set, parsed from the entry; null for
    // a missing or unregistered type.
    std::shared_ptr<ZDBrowserView> parseView(const base::Json& entry, const std::shared_ptr<ZDBrowserView>& parent,
                                             const std::shared_ptr<ZDBrowserPage>& root);
    // The vehicle of a reference entry, over the component map (component id to its entry in
    // a library the page holds).
    std::shared_ptr<ZDBrowserWrapperView> parseWrapperView(
        const base::Json& entry, const std::shared_ptr<ZDBrowserView>& parent,
        const std::shared_ptr<ZDBrowserPage>& root,
        const std::shared_ptr<const std::map<std::string, const base::Json*>>& lib);

private:
    std::map<std::string, ViewMaker> viewDict_;
};
