// The topics page's apis: "fm.category", the theme categories of its panel, and
// "fm.channelTheme", the themes of a channel or of a theme category a page at a time, each
// page starting after the sort key the client last holds. The discover ("fm.index" with a
// count) and hot ("fm.hotTheme") lists and theme details ("fm.findDetail") are the theme
// apis' (AppServerThemeApis.cpp), which list the same theme records.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "sandbox/AppServerApis.h"

#include "base/Json.h"
#include "base/JsonRead.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"

namespace sandbox {

namespace {

using Answer = AppServerRoad::Answer;
using Call = AppServerRoad::Call;

Answer fmCategory(const Call& call) {
    base::Json rows = base::Json::array();
    for (const CatalogueThemeCategory& category : Catalogue::shared().themeCategories)
        rows.push_back({{"id", category.id},
                        {"name", category.name},
                        {"icon", call.origin + "/img/category-" + std::to_string(category.id) + ".png"},
                        {"action", ""},
                        {"displayType", 1},
                        {"flag", category.flag}});
    Answer answer;
    answer.data = {{"rows", rows}};
    return answer;
}

// A page of a theme list: the themes whose sort key lies past "position", at most "size".
Answer fmChannelTheme(const Call& call) {
    const Catalogue& c = Catalogue::shared();
    const int64_t id = base::jsonInt64(call.data, "channelId");
    std::vector<base::Json> all;
    if (const CatalogueThemeCategory* category = c.themeCategory(id)) {
        for (const CatalogueTheme& theme : category->themes) all.push_back(themeJson(theme, call.origin));
    } else if (c.channel(id)) {
        for (const CatalogueTheme& theme : c.themes)
            if (theme.channelId == id) all.push_back(themeJson(theme, call.origin));
    } else {
        return Answer::refused("类目不存在");
    }
    const int64_t position = base::jsonInt64(call.data, "position");
    const int64_t size = std::max<int64_t>(base::jsonInt64(call.data, "size"), 0);
    base::Json rows = base::Json::array();
    bool hasMore = false;
    for (const base::Json& theme : all) {
        if (base::jsonInt64(theme, "sort") <= position) continue;
        if (static_cast<int64_t>(rows.size()) == size) {
            hasMore = true;
            break;
        }
        rows.push_back(theme);
    }
    Answer answer;
    answer.data = {{"hasMore", hasMore}, {"rows", rows}};
    return answer;
}

}  // namespace

void installDiscoverApis(AppServerRoad& road) {
    road.setHandler("fm.category", fmCategory);
    road.setHandler("fm.channelTheme", fmChannelTheme);
}

}  // namespace sandbox
