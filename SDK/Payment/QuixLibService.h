// The payment library's entry: pay an order and hear one result text on the main thread,
// through `seletor`, while `target` is alive (the library does not keep it alive).
#pragma once

#include <functional>
#include <memory>
#include <string>

class QuixLibService final {
public:
    QuixLibService() = delete;
    static void payOrder(const std::string& order, const std::string& scheme,
                         std::function<void(const std::string& result)> seletor, std::weak_ptr<void> target);
    // The next web cashier covers the status bar (call after payOrder, which clears it).
    static void setFullScreen();
    static void exitFullScreen();
};
