#include "UI/Scan/URLInterceptor.h"

#include <cctype>
#include <vector>

#include "UI/Detail/DetailController.h"
#include "UI/Shop/ShopController.h"
#include "base/AppSettings.h"
#include "base/Regex.h"
#include "base/StringUtil.h"
#include "net/UrlParts.h"
#include "ui/NavigationController.h"

namespace {

constexpr char kHttpPrefix[] = "http://";
constexpr char kAffiliatePrefix[] = "deduru://";

std::string setting(const base::Json& settings, const char* key) {
    auto found = settings.find(key);
    return found != settings.end() && found->is_string() ? base::asciiLowercase(found->get<std::string>())
                                                         : std::string();
}

bool hostIs(const std::string& host, const std::string& wanted) { return !wanted.empty() && host == wanted; }

// The digits that start the value of `key` in a query ("a=1&id=42x" → "42" for "id"); only a
// key of exactly that name counts, and its first occurrence decides.
std::string queryDigits(const std::string& query, const std::string& key) {
    for (const std::string& pair : base::split(query, "&")) {
        const size_t equals = pair.find('=');
        if (equals == std::string::npos || pair.compare(0, equals, key) != 0 || equals != key.size())
            continue;
        std::string digits;
        for (size_t i = equals + 1; i < pair.size() && std::isdigit(static_cast<unsigned char>(pair[i])); ++i)
            digits += pair[i];
        return digits;
    }
    return "";
}

}  // namespace

std::optional<URLInterceptor::Page> URLInterceptor::recognize(const std::optional<std::string>& url) {
    if (!url)
        return std::nullopt;
    // Only a plain web address or the affiliate scheme, named at the very start.
    std::string rest;
    if (url->size() >= sizeof kHttpPrefix - 1 &&
        base::equalsIgnoringAsciiCase(std::string_view(*url).substr(0, sizeof kHttpPrefix - 1), kHttpPrefix))
        rest = url->substr(sizeof kHttpPrefix - 1);
    else if (url->starts_with(kAffiliatePrefix))
        rest = url->substr(sizeof kAffiliatePrefix - 1);
    else
        return std::nullopt;
    const net::UrlParts parts = net::splitUrl(std::string(kHttpPrefix) + rest);

    base::Json settings = base::AppSettings::value("urlInterceptor");
    if (!settings.is_object())
        return std::nullopt;
    const std::string& host = parts.host;

    if (hostIs(host, setting(settings, "mobileItemHost")) || hostIs(host, setting(settings, "mobileItemTestHost"))) {
        // Never destroyed: threads still at work during exit may match.
        static const base::Regex& itemPath = *new base::Regex("/i(\\d+)\\.(htm|html)");
        auto match = itemPath.firstMatch(parts.path);
        if (!match)
            return std::nullopt;
        return Page{PageKind::Item, match->text(parts.path, 1)};
    }
    std::optional<Page> page;
    if (((hostIs(host, setting(settings, "itemHost")) || hostIs(host, setting(settings, "detailHost"))) &&
         parts.path.starts_with("/item.htm")) ||
        (hostIs(host, setting(settings, "mobilePageHost")) && parts.path.starts_with("/shoppo/detail.htm")))
        page = Page{PageKind::Item, queryDigits(parts.query, "id")};
    else if (hostIs(host, setting(settings, "mobileShopHost")) && parts.path.starts_with("/shop/shop_index.htm"))
        page = Page{PageKind::Shop, queryDigits(parts.query, "shop_id")};
    else if (hostIs(host, setting(settings, "storeHost")) && parts.path.starts_with("/shop/view_shop.htm"))
        page = Page{PageKind::ShopOfSeller, queryDigits(parts.query, "user_number_id")};
    if (!page || page->id.empty())
        return std::nullopt;
    return page;
}

bool URLInterceptor::pushURLPage(const std::optional<std::string>& url,
                                 const std::shared_ptr<ui::NavigationController>& navigation, bool isOpen) {
    if (!navigation)
        return false;
    auto page = recognize(url);
    if (!page)
        return false;
    std::shared_ptr<ui::ViewController> screen;
    if (page->kind == PageKind::Item) {
        auto detail = DetailController::create();
        detail->setItemID(page->id);
        if (isOpen)
            detail->setVaziriURL(*url);
        screen = detail;
    } else {
        const bool bySeller = page->kind == PageKind::ShopOfSeller;
        screen = ShopController::initWithShopId(bySeller ? "" : page->id,
                                                bySeller ? std::optional<std::string>(page->id) : std::nullopt,
                                                std::nullopt);
        // The supermarket's shop may come back as a web page, which keeps no affiliate address.
        if (auto shop = std::dynamic_pointer_cast<ShopController>(screen); shop && isOpen)
            shop->setVaziriURL(*url);
    }
    navigation->pushViewController(screen, true);
    return true;
}
