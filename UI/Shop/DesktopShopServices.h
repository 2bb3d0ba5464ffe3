// Pins a shop to the phone's home screen. The phone's browser, not the app, makes home-screen
// shortcuts of web pages, so the service serves the browser one page about the shop from a
// one-shot HTTP server on the loopback interface and asks the system to open it there. The
// answer redirects at once to a data: URL holding the whole pin page (the package template
// "PinShopOnDesktop.html" with the shop's action for the app's URL scheme, its name, its
// pictures as Base64 PNG and two heights from the screen), which the browser can keep as a
// shortcut that later opens the app on the shop.
//
// The server listens on 127.0.0.1 at a port the system picks, answers only a GET whose path
// is the random one-time token of this pin (read in full before anything is sent; any other
// request gets a 404), stops listening once it answered or when kListenTimeout passes, and
// closes each connection after its answer. When it cannot listen the shopper is told and the
// browser is not opened.
//
// Contract: main thread only; owned by the shop page until its next pin or until it goes.
// Made with create().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/AsyncSocket.h"

namespace ui {
class Image;
}

class DesktopShopServices : public net::AsyncSocketDelegate,
                            public std::enable_shared_from_this<DesktopShopServices> {
public:
    static constexpr char kBrowserDisabledText[] = "请在系统设置-通用-访问限制中, 确认safari允许被访问";
    static constexpr char kTemplateName[] = "PinShopOnDesktop.html";
    static constexpr double kListenTimeout = 120;  // seconds the browser has to come
    static constexpr double kConnectionTimeout = 5;  // to send its request, and to take the answer
    static constexpr size_t kMaxRequestLength = 16 * 1024;

    static std::shared_ptr<DesktopShopServices> create();
    ~DesktopShopServices() override;

    // createDesktopShop:image:name: the only entry (no name: the page says "店铺").
    void createDesktopShop(int64_t shopId, std::shared_ptr<ui::Image> image, const std::optional<std::string>& name);

    // Listens if it does not yet; false (after telling the shopper) when it cannot.
    bool startWebServer();
    // The whole HTTP answer for the browser.
    std::string genWebResponse();
    // The template text; none when it cannot be read.
    static std::optional<std::string> getWebRespondHtmlFile();
    // The address the browser is sent to; empty while not listening.
    const std::string& pageAddress() const { return pageAddress_; }
    bool isListening() const;

    // image2String: Base64 of the picture's PNG data; empty for none.
    static std::string image2String(const std::shared_ptr<ui::Image>& image);
    // stringByEncodingData: RFC 4648 Base64 with padding; empty data gives empty text.
    static std::string stringByEncodingData(const base::Data& data);

    int64_t shopId = 0;
    std::shared_ptr<ui::Image> shopIcon;
    // The loopback port to listen on; 0 (the default) lets the system pick a free one.
    uint16_t listenPort = 0;
    std::optional<std::string> shopName;

    // net::AsyncSocketDelegate
    void socketDidAcceptNewSocket(net::AsyncSocket& listener, std::shared_ptr<net::AsyncSocket> connection) override;
    void socketDidReadData(net::AsyncSocket& socket, const base::Data& data, long tag) override;

private:
    DesktopShopServices() = default;
    void stopListening();
    // urlReplaceText: the placeholders filled before the page is percent-encoded.
    std::string urlReplaceText(std::string page) const;
    // urlReplaceImage: the pictures and numbers filled after it.
    std::string urlReplaceImage(std::string page) const;

    std::shared_ptr<net::AsyncSocket> listenSocket_;
    std::string token_;
    std::string pageAddress_;
    uint64_t listenGeneration_ = 0;
};
