// The dynamic pages of the app server: a page is a layout (elements and references to
// library components, in the units of a 640-wide design), a content document (pictures,
// actions and the background bound onto the layout's ids) and the component libraries the
// layout names, with their digests. A layout may name one of its libraries as its "script":
// an animation script played over the page (the festival's intro, the controls page's stars).
// Versions rise with the sandbox's page edition.
#include <atomic>
#include <string>
#include <vector>

#include "base/Digest.h"
#include "base/JsonRead.h"
#include "sandbox/AppServerApis.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/RoadSupport.h"

namespace sandbox {

namespace {

using Answer = AppServerRoad::Answer;
using Call = AppServerRoad::Call;

constexpr char kShopWindowResource[] = "shopWindow";
constexpr int kDesignWidth = 640;

std::atomic<int> dynamicPageEdition{0};

uint64_t dynamicPageVersion() { return 1 + static_cast<uint64_t>(dynamicPageEdition.load()); }

base::Json clickAction(const std::string& script) {
    return base::Json::array({{{"trigger", "click"}, {"script", script}}});
}

base::Json imageEntry(const std::string& id, int x, int y, int width, int height, int64_t bgColor = -1) {
    base::Json entry = {{"type", "image"}, {"id", id}, {"x", x}, {"y", y}, {"width", width}, {"height", height}};
    if (bgColor >= 0) entry["bgColor"] = bgColor;
    return entry;
}

base::Json panelEntry(const std::string& id, int x, int y, int width, int height, base::Json children) {
    return {{"type", "panel"}, {"id", id},         {"x", x},
            {"y", y},          {"width", width},   {"height", height},
            {"content", std::move(children)}};
}

base::Json refEntry(const std::string& ref, const std::string& id, int x, int y, int width, int height) {
    return {{"ref", ref}, {"id", id}, {"x", x}, {"y", y}, {"width", width}, {"height", height}};
}

// The festival's intro: a curtain over the banner that a runner crosses, then the curtain
// fades and goes; a tap on it puts it away at once. It ends by itself, some four seconds in.
constexpr char kIntroScript[] = R"(# The festival's curtain, crossed by a runner, then gone.
scene(0, "festivalIntro")
{
    object("introCurtain"): tapEvent: "skipIntro"
    object("introRunner"): tapEvent: "skipIntro"
    event("skipIntro")
    {
        object("introCurtain"): hide:
        object("introRunner"): hide:
    }
    object("introCurtain")
    {
        rect: [0, 0, 320, 140]
        backgroundColor: [0.9, 0.31, 0.08, 0.9]
        event(3.6): alpha: 0
        event(3.6): animate: (key: "opacity", from: 1, to: 0, duration: 0.6)
    }
    object("introRunner")
    {
        rect: [20, 50, 40, 40]
        backgroundColor: [1, 1, 1, 1]
        event(0.1): origin: [260, 50]
        event(0.1): animate: (key: "transform.translation.x", from: -240, to: 0, duration: 3)
    }
    event(4.4)
    {
        object("introRunner"): free:
        object("introCurtain"): free:
    }
}
)";

// The controls page's stars: three stars over the banner keep listening for taps; a caught
// star grows and goes, the third brings the prize, which bounces when tapped; the scene counts
// the catches.
constexpr char kStarsScript[] = R"(# Catch the three stars.
const(STAR_STEP, 60)
scene(0, "stars")
{
    setInfiniteRunloop: 1
    var(caught, 0)
    object("star0"): backgroundColor: [1, 0.8, 0.1, 1]
    object("star1"): backgroundColor: [1, 0.8, 0.1, 1]
    object("star2"): backgroundColor: [1, 0.8, 0.1, 1]
    for(i, [0, 2]): object("star%d", [i]): rect: [20 + i * STAR_STEP, 90, 36, 36]
    for(i, [0, 2]): object("star%d", [i]): tapEvent: ["catch", [i]]
    for(i, [0, 2]): object("star%d", [i]): animate: (key: "opacity", values: [1, 0.4, 1], duration: 1.2)

    event("catch", ["index"])
    {
        var(caught, caught + 1)
        object("star%d", [index]): animate: (key: "transform.scale", values: [1, 1.5, 0.2], duration: 0.4)
        event(0.4): object("star%d", [index]): hide:
        if(caught >= 3)
        {
            object("starPrize"): rect: [110, 20, 100, 60]
            object("starPrize"): backgroundColor: [0.9, 0.2, 0.2, 1]
            object("starPrize"): animate: (key: "transform.scale", values: [0.3, 1.2, 1], duration: 0.5)
            object("starPrize"): tapEvent: "cheer"
        }
    }

    # The prize bounces when tapped.
    event("cheer")
    {
        object("starPrize"): animate: (key: "transform.scale", values: [1, 1.3, 1], duration: 0.4)
    }
}
)";

// The libraries, by id: a goods card (picture over an accent line, 150 units wide), a square
// tile (100 units), and the two scripts.
base::Json libraryDocument(const std::string& id) {
    if (id == "darevIntro") return {{"id", id}, {"content", {{"script", kIntroScript}}}};
    if (id == "darevStars") return {{"id", id}, {"content", {{"script", kStarsScript}}}};
    if (id == "darevActivity")
        return {{"id", id},
                {"content",
                 {{"components",
                   base::Json::array({panelEntry("goodsCard", 0, 0, 150, 158,
                                                 base::Json::array({imageEntry("pic", 0, 0, 150, 150, 0xFFFFFF),
                                                                    imageEntry("strip", 0, 150, 150, 8, 0xFF5000)}))})}}}};
    if (id == "darevControls")
        return {{"id", id},
                {"content",
                 {{"components", base::Json::array({panelEntry(
                                     "tile", 0, 0, 100, 100,
                                     base::Json::array({imageEntry("face", 4, 4, 92, 92, 0xFFFFFF)}))})}}}};
    return nullptr;
}

// The layout with "libs" and the libraries' "digests", and the library it plays as its script.
base::Json layoutDocument(const std::vector<std::string>& libs, base::Json content, const std::string& script = {}) {
    std::string text;
    base::Json digests = base::Json::object();
    for (const std::string& lib : libs) {
        text += (text.empty() ? "" : ",") + lib;
        digests[lib] = base::sha256Hex(libraryDocument(lib).dump());
    }
    base::Json layout = {{"device-width", kDesignWidth}, {"libs", text}, {"digests", std::move(digests)}, {"content", std::move(content)}};
    if (!script.empty()) layout["script"] = script;
    return layout;
}

std::vector<const CatalogueItem*> itemsOfShop(int64_t shopId, size_t most) {
    std::vector<const CatalogueItem*> found;
    for (const auto& item : Catalogue::shared().items)
        if (item.shopId == shopId && found.size() < most) found.push_back(&item);
    return found;
}

std::string bannerOfShop(const Call& call, int64_t shopId, int edition) {
    const Catalogue& catalogue = Catalogue::shared();
    std::vector<const CatalogueActivity*> banners;
    for (const auto& activity : catalogue.activities) banners.push_back(&activity);
    for (const auto& activity : catalogue.activities)
        if (activity.action == "shop:id=" + std::to_string(shopId)) {
            if (edition % 2 == 0) return call.origin + activity.banner;
            break;
        }
    return banners.empty() ? std::string() : call.origin + banners[static_cast<size_t>(edition) % banners.size()]->banner;
}

// The runners' festival: a banner, three coupons and the shop's goods in two columns.
void activityPage(const Call& call, const CatalogueShop& shop, base::Json& layout, base::Json& content) {
    const auto items = itemsOfShop(shop.id, 6);
    base::Json elements = base::Json::array();
    elements.push_back(imageEntry("hero", 0, 0, 640, 280, 0xDDDDDD));
    base::Json coupons = base::Json::array();
    const int64_t couponColours[] = {0xE5484D, 0xF08C00, 0x2F9E44};
    for (int c = 0; c < 3; ++c) {
        const std::string id = "coupon-" + std::to_string(c + 1);
        coupons.push_back(panelEntry(id, c * 205, 0, 190, 120,
                                     base::Json::array({imageEntry("band", 0, 0, 190, 120, couponColours[c]),
                                                        imageEntry("logo", 55, 20, 80, 80, 0xFFFFFF)})));
    }
    elements.push_back(panelEntry("coupons", 20, 300, 600, 120, std::move(coupons)));
    for (size_t k = 0; k < items.size(); ++k)
        elements.push_back(refEntry("goodsCard", "card-" + std::to_string(k + 1), k % 2 == 0 ? 20 : 330,
                                    440 + static_cast<int>(k / 2) * 320, 290, 306));
    layout = layoutDocument({"darevActivity", "darevIntro"}, std::move(elements), "darevIntro");

    const Catalogue& catalogue = Catalogue::shared();
    base::Json binds = base::Json::array();
    // The banner opens the shop's own activity (its goods page), else a search of the festival.
    std::string heroAction = "search:keyword=跑鞋&title=跑者节";
    for (const auto& activity : catalogue.activities)
        if (activity.action == "shop:id=" + std::to_string(shop.id)) {
            heroAction = "internal:url=darev://zidevezazuz/page/shopActivity?activityId=" + std::to_string(activity.id);
            break;
        }
    binds.push_back({{"id", "hero"},
                     {"url", bannerOfShop(call, shop.id, dynamicPageEdition.load())},
                     {"actions", clickAction(heroAction)}});
    base::Json couponBinds = base::Json::array();
    for (int c = 0; c < 3; ++c) {
        const auto& brand = catalogue.brands[static_cast<size_t>(c) % catalogue.brands.size()];
        couponBinds.push_back({{"id", "coupon-" + std::to_string(c + 1)},
                               {"actions", clickAction("search:keyword=" + brand.name + "&title=" + brand.name)},
                               {"binds", base::Json::array({{{"id", "logo"}, {"url", call.origin + brand.logo}}})}});
    }
    binds.push_back({{"id", "coupons"}, {"binds", std::move(couponBinds)}});
    for (size_t k = 0; k < items.size(); ++k)
        binds.push_back({{"id", "card-" + std::to_string(k + 1)},
                         {"actions", clickAction("item:id=" + std::to_string(items[k]->id))},
                         {"binds", base::Json::array({{{"id", "pic"}, {"url", call.origin + items[k]->picture}}})}});
    content = {{"bgColor", "F4F4F4"}, {"binds", std::move(binds)}};
}

// Every element and action kind: a panel whose action a picture inside it fires, colour
// swatches (one with an action that is no click), an element without id, an element of an
// unknown type, library tiles scaled by their references, a reference to no component, a
// goods card, nested panels and a tiled background picture.
void controlsPage(const Call& call, const CatalogueShop& shop, base::Json& layout, base::Json& content) {
    base::Json elements = base::Json::array();
    base::Json top = panelEntry("top", 0, 0, 640, 280,
                                base::Json::array({imageEntry("banner", 0, 0, 640, 280, 0xDDDDDD),
                                                   imageEntry("badge", 500, 20, 120, 120, 0xFFFFFF)}));
    top["actions"] = clickAction("shop:id=" + std::to_string(kDynamicActivityShop));
    elements.push_back(std::move(top));
    elements.push_back(imageEntry("swatch-1", 20, 300, 140, 140, 0xE5484D));
    base::Json quiet = imageEntry("swatch-2", 170, 300, 140, 140, 0x1C7ED6);
    quiet["actions"] = base::Json::array({{{"trigger", "load"}, {"script", "search:keyword=蓝色"}}});
    elements.push_back(std::move(quiet));
    elements.push_back(imageEntry("swatch-3", 320, 300, 140, 140, 0xFFFFFF));
    base::Json anonymous = imageEntry("", 470, 300, 150, 140, 0x2F9E44);
    anonymous.erase("id");
    elements.push_back(std::move(anonymous));
    elements.push_back({{"type", "text"}, {"id", "caption"}, {"x", 0}, {"y", 0}, {"width", 640}, {"height", 40}});
    elements.push_back(refEntry("tile", "tile-a", 20, 460, 200, 200));
    elements.push_back(refEntry("tile", "tile-b", 240, 460, 100, 100));
    elements.push_back(refEntry("ribbon", "missing", 240, 570, 100, 100));
    elements.push_back(refEntry("goodsCard", "card-1", 360, 460, 260, 274));
    elements.push_back(panelEntry(
        "footer", 20, 760, 600, 300,
        base::Json::array({imageEntry("foot-pic", 0, 0, 600, 262, 0xDDDDDD),
                           panelEntry("inner", 20, 20, 160, 160,
                                      base::Json::array({imageEntry("inner-pic", 0, 0, 160, 160, 0xFFFFFF)}))})));
    layout = layoutDocument({"darevActivity", "darevControls", "darevStars"}, std::move(elements), "darevStars");

    const Catalogue& catalogue = Catalogue::shared();
    const auto items = itemsOfShop(shop.id, 3);
    const std::string itemPicture = items.empty() ? std::string() : call.origin + items[0]->picture;
    const std::string itemAction = items.empty() ? std::string() : "item:id=" + std::to_string(items[0]->id);
    base::Json binds = base::Json::array();
    binds.push_back({{"id", "top"},
                     {"binds", base::Json::array({{{"id", "banner"}, {"url", bannerOfShop(call, kDynamicActivityShop, 0)}},
                                                  {{"id", "badge"}, {"url", call.origin + shop.logo}}})}});
    binds.push_back({{"id", "swatch-1"}, {"actions", clickAction("search:keyword=帆布包&title=红色系")}});
    binds.push_back({{"id", "swatch-3"}, {"url", itemPicture}, {"actions", clickAction(itemAction)}});
    binds.push_back({{"id", "tile-a"},
                     {"actions", clickAction("shop:id=" + std::to_string(catalogue.shops.front().id))},
                     {"binds", base::Json::array({{{"id", "face"}, {"url", call.origin + catalogue.shops.front().logo}}})}});
    binds.push_back({{"id", "tile-b"},
                     {"binds", base::Json::array({{{"id", "face"}, {"url", call.origin + catalogue.brands.back().logo}}})}});
    binds.push_back({{"id", "card-1"},
                     {"actions", clickAction(itemAction)},
                     {"binds", base::Json::array({{{"id", "pic"}, {"url", itemPicture}}})}});
    // "inner-pic" lies inside "footer": a bind at the top level does not reach it.
    binds.push_back({{"id", "inner-pic"}, {"url", itemPicture}});
    binds.push_back({{"id", "footer"},
                     {"binds", base::Json::array({{{"id", "foot-pic"}, {"url", bannerOfShop(call, shop.id, 1)}},
                                                  {{"id", "inner"},
                                                   {"actions", clickAction("search:keyword=杂货&title=拾光杂货")},
                                                   {"binds", base::Json::array({{{"id", "inner-pic"},
                                                                                 {"url", call.origin + shop.logo}}})}}})}});
    content = {{"bgColor", "0xFFF8E7"}, {"bgImage", call.origin + "/img/page-tile.png"}, {"binds", std::move(binds)}};
}

Answer uiGetPage(const Call& call) {
    if (base::jsonString(call.data, "id") != kShopWindowResource) return Answer::refused("页面不存在");
    const base::Json& params = base::jsonObject(call.data, "params");
    const CatalogueShop* shop = Catalogue::shared().shop(idValue(params.value("shopId", base::Json())));
    if (!shop) return Answer::refused("页面不存在");
    Answer answer;
    answer.data["shopId"] = shop->id;
    answer.data["params"] = params;
    if (shop->id != kDynamicActivityShop && shop->id != kDynamicControlsShop) {
        answer.data["type"] = "SYS";
        return answer;
    }
    base::Json layout, content;
    if (shop->id == kDynamicActivityShop)
        activityPage(call, *shop, layout, content);
    else
        controlsPage(call, *shop, layout, content);
    const uint64_t version = dynamicPageVersion();
    answer.data["type"] = "shop";
    answer.data["lversion"] = version;
    answer.data["cversion"] = version;
    // Only what the app has not cached yet.
    if (static_cast<uint64_t>(base::jsonInt64(call.data, "lversion")) != version) answer.data["layout"] = std::move(layout);
    if (static_cast<uint64_t>(base::jsonInt64(call.data, "cversion")) != version) answer.data["content"] = std::move(content);
    return answer;
}

Answer uiGetLibs(const Call& call) {
    const base::Json& ids = base::jsonArray(call.data, "ids");
    if (!call.data.contains("ids") || !call.data["ids"].is_array()) return Answer::refused("参数错误");
    base::Json libs = base::Json::array();
    for (const base::Json& id : ids)
        if (id.is_string())
            if (base::Json lib = libraryDocument(id.get<std::string>()); !lib.is_null()) libs.push_back(std::move(lib));
    Answer answer;
    answer.data["libs"] = std::move(libs);
    return answer;
}

}  // namespace

void advanceDynamicPageEdition() { ++dynamicPageEdition; }

void installDynamicPageApis(AppServerRoad& road) {
    road.setHandler("ui.getPage", uiGetPage);
    road.setHandler("ui.getLibs", uiGetLibs);
}

}  // namespace sandbox
