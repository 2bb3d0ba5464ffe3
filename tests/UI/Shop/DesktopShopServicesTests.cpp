// Pinning a shop: the loopback page server played against by a real TCP client (the test is
// the browser), the page it answers with, and its refusals and failures.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "UI/Shop/DesktopShopServices.h"
#include "base/Application.h"
#include "base/Device.h"
#include "base/TextEncoding.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ProgressHUD.h"

namespace {

constexpr char kHead[] = "<head><meta http-equiv=\"refresh\" content=\"0;url=data:text/html;charset=UTF-8,";
constexpr char kTail[] = "\" /></head>";
constexpr char kPrefix[] = "HTTP/1.1 200 OK\r\nContent-Type:text/html;charset=UTF-8\r\nContent-Length:";

// The browser: connects to 127.0.0.1 on a thread of its own, sends `request` and reads until
// the server closes. Going away, it shuts its socket so that a test that failed before the
// server closed does not wait for it.
class Browser {
public:
    Browser(uint16_t port, std::string request) {
        thread_ = std::thread([this, port, request = std::move(request)] {
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            socket_ = s;
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(port);
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                refused_ = true;
            } else {
                connected_ = true;
                if (!request.empty()) (void)!::send(s, request.data(), request.size(), MSG_NOSIGNAL);
                char chunk[4096];
                for (ssize_t got; (got = ::recv(s, chunk, sizeof chunk, 0)) > 0;) answer_.append(chunk, static_cast<size_t>(got));
            }
            ::close(s);
            done_ = true;
        });
    }
    ~Browser() {
        if (!done_ && socket_ >= 0) ::shutdown(socket_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
    }
    bool done() const { return done_; }
    bool connected() const { return connected_; }
    bool refused() const { return refused_; }
    const std::string& answer() const { return answer_; }  // read once done()

private:
    std::thread thread_;
    std::atomic<bool> done_{false}, connected_{false}, refused_{false};
    std::atomic<int> socket_{-1};
    std::string answer_;
};

std::string getRequest(const std::string& path) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: text/html\r\n\r\n";
}

uint16_t portOf(const std::string& address) {
    const size_t colon = address.rfind(':');
    return static_cast<uint16_t>(std::stoi(address.substr(colon + 1)));
}
std::string pathOf(const std::string& address) { return address.substr(address.find('/', std::string("http://").size())); }

// The page the data: URL of an answer holds, decoded as the browser decodes it.
std::string pageOf(const std::string& answer) {
    const size_t body = answer.find("\r\n\r\n") + 4;
    const std::string inner = answer.substr(body + std::string(kHead).size(),
                                            answer.size() - body - std::string(kHead).size() - std::string(kTail).size());
    return base::percentDecode(inner).value_or("(undecodable)");
}

std::shared_ptr<ui::Image> icon() {
    return ui::Image::filled({57, 57}, ui::Color::hex(0xC40000), 2);
}

class PinShopTest : public testing::Test {
protected:
    PinShopTest() { base::Application::shared()->setInstalledSchemes({"http"}); }
    // Runs the loop until the browser is done (wrap in ASSERT_NO_FATAL_FAILURE).
    void finish(Browser& browser) { ASSERT_TRUE(env.runUntil([&] { return browser.done(); })); }

    test::TestEnvironment env;
    std::shared_ptr<DesktopShopServices> service = DesktopShopServices::create();
};

TEST_F(PinShopTest, TheBrowserGetsTheShopsPageOnceAtItsOneTimeAddress) {
    service->createDesktopShop(12345, icon(), "A&B <b>店</b>");
    const auto& opened = base::Application::shared()->openedURLs();
    ASSERT_EQ(opened.size(), 1u);
    const std::string address = opened.back();
    EXPECT_EQ(address, service->pageAddress());
    ASSERT_TRUE(address.starts_with("http://127.0.0.1:")) << address;
    EXPECT_GE(pathOf(address).size(), 20u);  // "/" and the random token
    ASSERT_TRUE(service->isListening());

    Browser browser(portOf(address), getRequest(pathOf(address)));
    ASSERT_NO_FATAL_FAILURE(finish(browser));
    const std::string& answer = browser.answer();
    ASSERT_TRUE(answer.starts_with(kPrefix)) << answer.substr(0, 120);
    const size_t body = answer.find("\r\n\r\n") + 4;
    EXPECT_EQ(answer.substr(std::string(kPrefix).size(), body - 4 - std::string(kPrefix).size()),
              std::to_string(answer.size() - body));
    EXPECT_EQ(answer.substr(body, std::string(kHead).size()), kHead);
    EXPECT_TRUE(answer.ends_with(kTail));
    // The action is escaped twice in the answer, so the page reads it escaped once.
    EXPECT_NE(answer.find("%257B%2522appScheme%2522"), std::string::npos);
    const std::string page = pageOf(answer);
    EXPECT_NE(page.find(R"(darev://zidevezazuz/?%7B%22appScheme%22:%22desktopsafari%22,%22action%22:%22shop:id=12345%22%7D)"),
              std::string::npos);
    // The name is text in the page, never markup.
    EXPECT_NE(page.find("<title>A&amp;B &lt;b&gt;店&lt;/b&gt;</title>"), std::string::npos);
    EXPECT_EQ(page.find("<b>店"), std::string::npos);
    EXPECT_NE(page.find("min-height:378px"), std::string::npos);  // 568 - 190
    EXPECT_NE(page.find("height:88px"), std::string::npos);       // 568 - 480
    EXPECT_NE(page.find("base64," + DesktopShopServices::image2String(icon())), std::string::npos);
    EXPECT_EQ(page.find("zd_"), std::string::npos);

    // Answered once: the server no longer listens, the token is spent.
    EXPECT_FALSE(service->isListening());
    Browser again(portOf(address), getRequest(pathOf(address)));
    ASSERT_NO_FATAL_FAILURE(finish(again));
    EXPECT_TRUE(again.refused());
}

TEST_F(PinShopTest, OnlyTheTokensRequestIsAnsweredAndASilentPeerTimesOut) {
    service->createDesktopShop(7, icon(), std::nullopt);
    const std::string address = service->pageAddress();
    ASSERT_FALSE(address.empty());
    const uint16_t port = portOf(address);
    for (const std::string& request :
         {getRequest("/"), getRequest(pathOf(address) + "x"), getRequest("/favicon.ico"),
          "POST " + pathOf(address) + " HTTP/1.1\r\nContent-Length: 0\r\n\r\n"}) {
        Browser stranger(port, request);
        ASSERT_NO_FATAL_FAILURE(finish(stranger));
        EXPECT_TRUE(stranger.answer().starts_with("HTTP/1.1 404 Not Found\r\n")) << request;
        EXPECT_TRUE(service->isListening()) << request;
    }

    // A peer that never sends its request is closed after the timeout, with nothing sent.
    // Its timeout starts when its accept reaches the main loop; the accepts arrive in order,
    // so once a later stranger is answered the silent peer's has arrived too.
    Browser silent(port, "");
    ASSERT_TRUE(env.runUntil([&] { return silent.connected(); }));
    {
        Browser later(port, getRequest("/"));
        ASSERT_NO_FATAL_FAILURE(finish(later));
    }
    env.runUntilIdle();
    EXPECT_FALSE(silent.done());
    env.fastForwardBy(DesktopShopServices::kConnectionTimeout + 0.1);
    ASSERT_NO_FATAL_FAILURE(finish(silent));
    EXPECT_EQ(silent.answer(), "");
    EXPECT_TRUE(service->isListening());

    Browser browser(port, getRequest(pathOf(address)));
    ASSERT_NO_FATAL_FAILURE(finish(browser));
    ASSERT_TRUE(browser.answer().starts_with(kPrefix));
    EXPECT_NE(pageOf(browser.answer()).find("<title>店铺</title>"), std::string::npos);  // no name
}

TEST_F(PinShopTest, ABrowserThatNeverComesDoesNotKeepThePortOpen) {
    service->createDesktopShop(7, icon(), "x");
    ASSERT_TRUE(service->isListening());
    env.fastForwardBy(DesktopShopServices::kListenTimeout + 1);
    EXPECT_FALSE(service->isListening());
    Browser late(portOf(service->pageAddress()), getRequest(pathOf(service->pageAddress())));
    ASSERT_NO_FATAL_FAILURE(finish(late));
    EXPECT_TRUE(late.refused());

    // A later pin listens again, under a new token.
    const std::string first = service->pageAddress();
    service->createDesktopShop(7, icon(), "x");
    EXPECT_TRUE(service->isListening());
    EXPECT_NE(service->pageAddress(), first);
}

TEST_F(PinShopTest, WhenItCannotListenTheShopperIsToldAndNoBrowserOpens) {
    // Another program holds the port.
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length);

    service->listenPort = ntohs(address.sin_port);
    service->createDesktopShop(7, icon(), "x");
    ::close(holder);
    EXPECT_TRUE(base::Application::shared()->openedURLs().empty());
    EXPECT_FALSE(service->isListening());
    EXPECT_EQ(ZDTipsManager::sharedManager()->HUD->labelText(), "暂时无法添加到桌面，请稍后再试");
}

TEST_F(PinShopTest, ADisabledBrowserGetsTheAlertOnly) {
    base::Application::shared()->setInstalledSchemes({});
    service->createDesktopShop(7, icon(), "x");
    env.runUntilIdle();
    EXPECT_TRUE(base::Application::shared()->openedURLs().empty());
    EXPECT_FALSE(service->isListening());
    auto alert = ui::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), DesktopShopServices::kBrowserDisabledText);
}

TEST_F(PinShopTest, ThePageFillsItsPlaceholdersByTheShop) {
    auto pageFor = [&](int64_t id, std::optional<std::string> name) {
        service->shopId = id;
        service->shopName = std::move(name);
        return pageOf(service->genWebResponse());
    };
    const std::string none = pageFor(0, "x");
    EXPECT_NE(none.find("zd_shop_action"), std::string::npos);
    EXPECT_NE(none.find("zd_user_name"), std::string::npos);
    EXPECT_NE(pageFor(5, std::nullopt).find("<title>店铺</title>"), std::string::npos);
    EXPECT_NE(pageFor(5, "").find("<title></title>"), std::string::npos);

    base::Device::update([](base::DeviceFacts& facts) { facts.screenHeight = 480; });
    const std::string small = pageFor(5, "x");
    EXPECT_NE(small.find("min-height:290px"), std::string::npos);
    EXPECT_NE(small.find("height:0px"), std::string::npos);

    EXPECT_EQ(DesktopShopServices::stringByEncodingData({}), "");
    EXPECT_EQ(DesktopShopServices::stringByEncodingData({'f'}), "Zg==");
    EXPECT_EQ(DesktopShopServices::stringByEncodingData({'f', 'o', 'o', 'b', 'a'}), "Zm9vYmE=");
    EXPECT_EQ(DesktopShopServices::image2String(nullptr), "");
}

}  // namespace
