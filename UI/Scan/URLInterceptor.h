// Opens the marketplace's own item and shop addresses as native pages: offered an address and
// a navigation controller, it recognises an item page or a shop page of the marketplace and
// pushes the item detail or shop screen for it (animated) instead of letting a web view load
// it. An answer of false means nothing happened and the caller goes on without it.
//
// Recognised addresses (the host names come from the "urlInterceptor" settings of the app
// package): "http://" or "deduru://" at the very start, then
//   a. the mobile item host (or its test twin), a path holding "/i<digits>.htm[l]": item;
//   b. the item or the detail host with the path "/item.htm", or the mobile page host with
//      "/shoppo/detail.htm", and the query key "id": item;
//   c. the mobile shop host with "/shop/shop_index.htm" and the query key "shop_id": shop;
//   d. the store host with "/shop/view_shop.htm" and the query key "user_number_id": the
//      shop of that seller.
// Hosts compare without letter case; the id is the run of digits that starts the key's value
// and must not be empty. Anything else (https, another host, a key only ending in the name,
// an empty id) is declined.
//
// Contract: main thread only; holds no state, so one instance may serve any number of calls.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class NavigationController;
}

class URLInterceptor {
public:
    static std::shared_ptr<URLInterceptor> create() { return std::make_shared<URLInterceptor>(); }

    enum class PageKind { Item, Shop, ShopOfSeller };
    struct Page {
        PageKind kind;
        std::string id;  // the item id, shop id or seller id
    };
    // The page an address leads to; nullopt when it is not one of the marketplace's pages.
    static std::optional<Page> recognize(const std::optional<std::string>& url);

    // Pushes the page the address leads to on `navigation`; true when it did. With `isOpen`
    // the page keeps the address, exactly as given, as its affiliate address (a shop page
    // only when it is the native shop screen). No navigation controller: declined.
    bool pushURLPage(const std::optional<std::string>& url,
                     const std::shared_ptr<ui::NavigationController>& navigation, bool isOpen = false);
};
