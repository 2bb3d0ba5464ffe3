#include "UI/Shop/DesktopShopServices.h"

#include <string_view>

#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "base/Application.h"
#include "base/Base64.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/PublicKey.h"
#include "base/RunLoop.h"
#include "base/TextEncoding.h"
#include "ui/AlertView.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace {

constexpr char kLoopbackHost[] = "127.0.0.1";
constexpr char kRespondHead[] = "<head><meta http-equiv=\"refresh\" content=\"0;url=data:text/html;charset=UTF-8,";
constexpr char kRespondTail[] = "\" /></head>";
constexpr char kPinNotFound[] = "HTTP/1.1 404 Not Found\r\nContent-Length:0\r\nConnection:close\r\n\r\n";
constexpr char kPinNoPage[] = "HTTP/1.1 500 Internal Server Error\r\nContent-Length:0\r\nConnection:close\r\n\r\n";
constexpr long kPinRequestTag = 0;

void replaceEvery(std::string& text, std::string_view placeholder, std::string_view value) {
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

// The shop's name goes into the page as text, never as markup.
std::string pinHtmlEscaped(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

base::Data pinBytes(std::string_view text) { return base::Data(text.begin(), text.end()); }

}  // namespace

std::shared_ptr<DesktopShopServices> DesktopShopServices::create() {
    return std::shared_ptr<DesktopShopServices>(new DesktopShopServices);
}

DesktopShopServices::~DesktopShopServices() {
    if (listenSocket_) listenSocket_->disconnect();
}

void DesktopShopServices::createDesktopShop(int64_t id, std::shared_ptr<ui::Image> image,
                                            const std::optional<std::string>& name) {
    if (!base::Application::shared()->canOpenURL(std::string("http://") + kLoopbackHost)) {
        ui::AlertView::create("", kBrowserDisabledText, nullptr, "确定")->show();
        return;
    }
    shopId = id;
    shopIcon = std::move(image);
    shopName = name;
    if (!startWebServer()) return;
    base::Application::shared()->openURL(pageAddress_);
}

bool DesktopShopServices::isListening() const { return listenSocket_ && listenSocket_->isListening(); }

bool DesktopShopServices::startWebServer() {
    if (!listenSocket_) listenSocket_ = net::AsyncSocket::create(weak_from_this());
    if (listenSocket_->isDisconnected()) {
        auto random = base::secureRandomBytes(16);
        std::string error;
        if (!random || !listenSocket_->acceptOnInterface(kLoopbackHost, listenPort, &error)) {
            pageAddress_.clear();
            ZDTipsManager::sharedManager()->postError(base::Bundle::localizedString("shop_pin_listen_fail"));
            return false;
        }
        token_ = base::base64UrlEncode(*random);
        pageAddress_ = std::string("http://") + kLoopbackHost + ":" + std::to_string(listenSocket_->localPort()) + "/" +
                       token_;
        // A browser that never comes does not keep the port open.
        const uint64_t generation = ++listenGeneration_;
        std::weak_ptr<DesktopShopServices> weak = weak_from_this();
        base::RunLoop::main().postDelayed(kListenTimeout, weak, [weak, generation] {
            if (auto self = weak.lock(); self && self->listenGeneration_ == generation) self->stopListening();
        });
    }
    return true;
}

void DesktopShopServices::stopListening() {
    if (listenSocket_ && listenSocket_->isListening()) listenSocket_->disconnect();
    token_.clear();
}

void DesktopShopServices::socketDidAcceptNewSocket(net::AsyncSocket&, std::shared_ptr<net::AsyncSocket> connection) {
    // The request is read in full before anything is answered; a connection that sends
    // nothing is closed by the timeout. The connection holds itself until it closed.
    connection->setDelegate(weak_from_this());
    connection->readDataToData(pinBytes("\r\n\r\n"), kMaxRequestLength, kConnectionTimeout, kPinRequestTag);
}

void DesktopShopServices::socketDidReadData(net::AsyncSocket& socket, const base::Data& data, long) {
    const std::string request(data.begin(), data.end());
    // Only "GET /<token> HTTP/1.x" is this pin's request.
    const std::string requestLine = request.substr(0, request.find("\r\n"));
    const size_t firstSpace = requestLine.find(' ');
    const size_t secondSpace = requestLine.find(' ', firstSpace == std::string::npos ? 0 : firstSpace + 1);
    const bool mine = !token_.empty() && secondSpace != std::string::npos &&
                      requestLine.substr(0, firstSpace) == "GET" &&
                      requestLine.substr(firstSpace + 1, secondSpace - firstSpace - 1) == "/" + token_ &&
                      requestLine.substr(secondSpace + 1).starts_with("HTTP/1.");
    std::string answer = kPinNotFound;
    if (mine) {
        stopListening();  // the token is used up: only this request is answered
        answer = genWebResponse();
    }
    socket.writeData(pinBytes(answer), kConnectionTimeout, 0);
    socket.disconnectAfterWriting();
}

std::optional<std::string> DesktopShopServices::getWebRespondHtmlFile() {
    const std::string path = base::Bundle::pathForResource(kTemplateName);
    if (path.empty()) return std::nullopt;
    auto bytes = base::readFile(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

std::string DesktopShopServices::urlReplaceText(std::string page) const {
    if (shopId == 0) return page;
    const std::string action = R"({"appScheme":"desktopsafari","action":"shop:id=)" + std::to_string(shopId) + R"("})";
    replaceEvery(page, "zd_shop_action", base::percentEncode(action, std::string(base::kUrlUnreservedCharacters) + ":,="));
    replaceEvery(page, "zd_user_name", pinHtmlEscaped(shopName.value_or("店铺")));
    return page;
}

std::string DesktopShopServices::urlReplaceImage(std::string page) const {
    const double height = ui::Screen::mainScreen()->bounds().height();
    auto named = [](const char* name) { return image2String(ZDImage::imageNamed(name)); };
    replaceEvery(page, "zd_start_up", named("darev_default_520"));
    replaceEvery(page, "zd_share_icon", named("darev_icon_shop_addtohomescreen_share"));
    replaceEvery(page, "zd_add_icon", named("darev_icon_shop_addtohomescreen_add"));
    replaceEvery(page, "zd_shop_icon", image2String(shopIcon));
    replaceEvery(page, "zd_title_bg", named("darev_bg_shop_addtohomescreen_titlebar"));
    replaceEvery(page, "zd_content_bg", named("darev_bg_shop_addtohomescreen_bgimg"));
    replaceEvery(page, "zd_content_height", std::to_string(static_cast<int64_t>(height - 190)));
    replaceEvery(page, "zd_submit_space", std::to_string(static_cast<int64_t>(height - 480)));
    replaceEvery(page, "zd_submit_bg", named("darev_icon_shop_addtohomescreen_bg"));
    replaceEvery(page, "zd_java_hint", named("darev_bg_shop_addtohomescreen_java_hint"));
    return page;
}

std::string DesktopShopServices::genWebResponse() {
    auto page = getWebRespondHtmlFile();
    if (!page) return kPinNoPage;
    std::string body = urlReplaceImage(base::percentEncode(urlReplaceText(std::move(*page))));
    replaceEvery(body, "zd_respond_head", kRespondHead);
    replaceEvery(body, "zd_respond_tail", kRespondTail);
    return "HTTP/1.1 200 OK\r\nContent-Type:text/html;charset=UTF-8\r\nContent-Length:" + std::to_string(body.size()) +
           "\r\n\r\n" + body;
}

std::string DesktopShopServices::image2String(const std::shared_ptr<ui::Image>& image) {
    if (!image) return "";
    auto png = image->pngData();
    return png ? stringByEncodingData(*png) : "";
}

std::string DesktopShopServices::stringByEncodingData(const base::Data& data) {
    return data.empty() ? "" : base::base64Encode(data);
}
