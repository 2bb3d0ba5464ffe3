#include "Core/ActionEngine.h"

#include <algorithm>
#include <string_view>

#include "Assist/ZDTipsManager.h"
#include "Core/TestingReset.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Detail/DetailController.h"
#include "UI/FrontPage/BannerListController.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Search/ItemListController.h"
#include "UI/Shop/ShopController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/Device.h"
#include "base/Regex.h"
#include "base/SharedInstance.h"
#include "base/StringUtil.h"
#include "base/TextEncoding.h"
#include "net/UrlParts.h"

namespace {

constexpr std::string_view kInternalMarker = "internal:url=";
constexpr std::string_view kInternalShortMarker = "iu=";
constexpr std::string_view kFeedInfoPath = "/feed/info.htm?id=";
// What the platform leaves unescaped when it escapes a whole URL.
constexpr std::string_view kUrlLegalCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~!$&'()*+,/:;=?@#";

// The actions in the order they are tried: a string selects the first word it begins with.
constexpr std::string_view kActionOrder[] = {"json", "bannerid", "banner", "item", "search",
                                             "link", "jump",     "app",    "shop"};

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string parameter(const std::map<std::string, std::string>& parameters, const std::string& key) {
    auto found = parameters.find(key);
    return found == parameters.end() ? std::string() : found->second;
}

// The "sa" value of a "#sa=" address: the text after the first "#", cut at the first "&",
// split at "="; nullopt when that gives fewer than two parts.
std::optional<std::string> saValue(const std::string& url) {
    size_t hash = url.find('#');
    if (hash == std::string::npos)
        return std::nullopt;
    std::string fragment = url.substr(hash + 1);
    fragment = fragment.substr(0, fragment.find('&'));
    auto parts = base::split(fragment, "=");
    if (parts.size() < 2)
        return std::nullopt;
    return parts[1];
}

base::Json engineSettings() {
    base::Json settings = base::AppSettings::value("actionEngine");
    return settings.is_object() ? settings : base::Json::object();
}

std::string settingText(const char* key) {
    base::Json settings = engineSettings();
    auto found = settings.find(key);
    return found != settings.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::vector<std::string> settingList(const base::Json& settings, const char* key) {
    std::vector<std::string> list;
    auto found = settings.find(key);
    if (found != settings.end() && found->is_array())
        for (const auto& entry : *found)
            if (entry.is_string() && !entry.get<std::string>().empty())
                list.push_back(base::asciiLowercase(entry.get<std::string>()));
    return list;
}

void setAffiliateURL(const std::shared_ptr<ui::ViewController>& page, const std::string& url) {
    if (auto detail = std::dynamic_pointer_cast<DetailController>(page))
        detail->setVaziriURL(url);
    else if (auto shop = std::dynamic_pointer_cast<ShopController>(page))
        shop->setVaziriURL(url);
}

}  // namespace

namespace {
base::SharedInstance<ActionEngine>& sharedActionEngine() {
    static auto* slot = new base::SharedInstance<ActionEngine>();
    return *slot;
}
}  // namespace

std::shared_ptr<ActionEngine> ActionEngine::sharedInstance() {
    // The slot is never destroyed: screens the engine still holds at exit must not outlive what
    // they talk to.
    return sharedActionEngine().get([] {
        auto engine = std::make_shared<ActionEngine>();
        InternalNavigator::sharedInstance()->setDelegate(engine);
        return engine;
    });
}

void resetActionEngineForTesting() { sharedActionEngine().resetForTesting(); }

ActionEngine::ActionEngine()
    : keysForActions_{{"banner", "^(id=|url=)"}, {"item", "id="},     {"search", "keyword=|cat=|title="},
                      {"link", "^(url=|securl=)"}, {"jump", "url="},   {"shop", "id="},
                      {"app", "name="}} {}

bool ActionEngine::doAction(const std::string& action, const std::shared_ptr<ui::NavigationController>& navigation,
                            const base::Json& context, ActionOrigin origin) {
    navCtrl_ = navigation;
    context_ = context;
    origin_ = origin;

    if (contains(action, kInternalMarker) || contains(action, kInternalShortMarker))
        return handleActionInternal(action);

    size_t separator = action.find(':');
    if (separator == std::string::npos)
        separator = action.find('=');
    if (separator == std::string::npos)
        return false;
    const std::string word = action.substr(0, separator);
    const std::string text = action.substr(separator + 1);
    if (text.empty())
        return false;
    const Parameters parameters = getQueryParameters(text, word);

    auto selected = std::find_if(std::begin(kActionOrder), std::end(kActionOrder),
                                 [&](std::string_view candidate) { return action.starts_with(candidate); });
    if (selected == std::end(kActionOrder))
        return false;
    if (origin == ActionOrigin::Outside &&
        std::none_of(std::begin(kOutsideActionWords), std::end(kOutsideActionWords),
                     [&](const char* allowed) { return *selected == allowed; }))
        return false;

    Screen screen;
    if (*selected == "json")
        screen = handleActionJson(parameters);
    else if (*selected == "bannerid" || *selected == "banner")
        screen = handleActionBannerId(parameters);
    else if (*selected == "item")
        screen = handleActionItem(parameters);
    else if (*selected == "search")
        screen = handleActionSearch(parameters);
    else if (*selected == "link")
        screen = parameters.count("securl") ? handleActionSecuriryLink(parameters) : handleActionLink(parameters);
    else if (*selected == "jump")
        screen = handleActionJump(parameters);
    else if (*selected == "app")
        screen = handleActionApp(parameters);
    else
        screen = handleActionShop(parameters);
    if (!screen)
        return false;
    doNavigate(screen);
    return true;
}

std::map<std::string, std::string> ActionEngine::getQueryParameters(const std::string& parameters,
                                                                    const std::string& action) const {
    Parameters map;
    auto pattern = keysForActions_.find(action);
    std::vector<base::RegexMatch> matches;
    if (pattern != keysForActions_.end())
        matches = base::Regex(pattern->second).allMatches(parameters);
    if (matches.empty()) {
        map["id"] = parameters;
        return map;
    }
    // A key's value comes from its last match (a later one replaces an earlier), and each
    // key text's first occurrence is searched once: a text of many repeated keys is read in
    // time linear in its length.
    std::vector<std::string> keyTexts;
    std::map<std::string, size_t> lastMatch;
    for (size_t i = 0; i < matches.size(); ++i) {
        keyTexts.push_back(matches[i].text(parameters));
        lastMatch[keyTexts.back()] = i;
    }
    std::map<std::string, size_t> firstOccurrences;
    auto firstOccurrence = [&](const std::string& keyText) {
        auto known = firstOccurrences.find(keyText);
        if (known == firstOccurrences.end())
            known = firstOccurrences.emplace(keyText, parameters.find(keyText)).first;
        return known->second;
    };
    for (size_t i = 0; i < matches.size(); ++i) {
        const std::string& keyText = keyTexts[i];
        if (keyText.empty() || lastMatch[keyText] != i)
            continue;
        const std::string key = keyText.substr(0, keyText.size() - 1);
        size_t start = firstOccurrence(keyText);
        start = start == std::string::npos ? parameters.size() : start + keyText.size();
        size_t end = parameters.size();
        if (i + 1 < matches.size()) {
            size_t next = firstOccurrence(keyTexts[i + 1]);
            // One separator character (normally "&") is dropped before the next key.
            end = next == std::string::npos || next == 0 ? parameters.size() : next - 1;
        }
        std::string value = end > start ? parameters.substr(start, end - start) : std::string();
        map[key] = std::string(base::trimWhitespace(value));
    }
    return map;
}

bool ActionEngine::handleActionInternal(const std::string& action) {
    size_t marker = action.find(kInternalMarker);
    size_t length = kInternalMarker.size();
    if (marker == std::string::npos) {
        marker = action.find(kInternalShortMarker);
        length = kInternalShortMarker.size();
    }
    const std::string url = action.substr(marker + length);

    auto navigator = InternalNavigator::sharedInstance();
    auto navigation = navCtrl_.lock();
    navigator->context().navigationController = navigation;
    navigator->context().topController = navigation ? navigation->topViewController() : nullptr;
    auto info = navigator->newPageFromURL(url);

    if (isFromVaziri(url)) {
        if (vantelInvokeEvent)
            vantelInvokeEvent(url, "", ZAPI::wapSID(), "", false);
        if (info)
            setAffiliateURL(info->targetPage, url);
    }
    if (!info)
        return false;
    // A registered page may be a web page: from outside it opens only the marketplace's hosts.
    if (auto web = std::dynamic_pointer_cast<ZDWebViewController>(info->targetPage); web && !allowsWebPage(web->url()))
        return false;
    navigator->navigateToPage(info);
    return true;
}

ActionEngine::Screen ActionEngine::handleActionJson(const Parameters& parameters) {
    auto page = BannerListController::init(parameter(parameters, "id"));
    page->hidesBottomBarWhenPushed = true;
    return page;
}

ActionEngine::Screen ActionEngine::handleActionBannerId(const Parameters& parameters) {
    if (parameters.count("url")) {
        const std::string url = parameter(parameters, "url");
        if (!allowsWebPage(url))
            return nullptr;
        auto page = ZDWebViewController::initWithURL(url);
        page->setDecelerationNormal(true);
        return page;
    }
    return handleActionJson(parameters);
}

ActionEngine::Screen ActionEngine::handleActionItem(const Parameters& parameters) {
    const std::string id = parameter(parameters, "id");
    if (id.empty())
        return nullptr;
    auto page = DetailController::create();
    page->setItemID(id);
    return page;
}

ActionEngine::Screen ActionEngine::handleActionSearch(const Parameters& parameters) {
    auto page = ItemListController::create();
    page->setKeyword(parameter(parameters, "keyword"));
    if (parameters.count("cat"))
        page->setCategoryId(parameter(parameters, "cat"));
    if (parameters.count("title"))
        page->setTitle(parameter(parameters, "title"));
    page->hidesBottomBarWhenPushed = true;
    return page;
}

ActionEngine::Screen ActionEngine::handleActionLink(const Parameters& parameters) {
    std::string url = parameter(parameters, "url");
    const std::string appStore = settingText("appStorePrefix");
    if (!appStore.empty() && url.starts_with(appStore)) {
        ZDTipsManager::sharedManager()->cleanUp(true);
        base::Application::shared()->openURL(url);
        return nullptr;
    }
    if (!url.starts_with("http") || !allowsWebPage(url))
        return nullptr;
    if (!contains(url, "#sa=")) {
        const std::string feedInfo = "http://" + net::splitUrl(ZAPI::wapSiteHost()).host + std::string(kFeedInfoPath);
        if (contains(url, feedInfo))
            url = base::percentEncode(url + "&ttid=" + kClientChannelId, kUrlLegalCharacters);
        return ZDWebViewController::initWithURL(url);
    }
    auto sa = saValue(url);
    if (!sa)
        return nullptr;
    if (*sa == "hongbao")
        return ZDWebViewController::initWithSecurityUrl(url, true);
    return ZDWebViewController::initWithURL(url);
}

ActionEngine::Screen ActionEngine::handleActionSecuriryLink(const Parameters& parameters) {
    const std::string url = parameter(parameters, "securl");
    if (!allowsWebPage(url))
        return nullptr;
    const bool gift = contains(url, "#sa=") && saValue(url) == std::optional<std::string>("hongbao");
    return ZDWebViewController::initWithSecurityUrl(url, gift);
}

ActionEngine::Screen ActionEngine::handleActionJump(const Parameters& parameters) {
    base::Application::shared()->openURL(parameter(parameters, "url"));
    return nullptr;
}

ActionEngine::Screen ActionEngine::handleActionApp(const Parameters&) {
    return nullptr;
}

ActionEngine::Screen ActionEngine::handleActionShop(const Parameters& parameters) {
    auto page = ShopController::initWithShopId(parameter(parameters, "id"), std::nullopt, std::nullopt);
    page->hidesBottomBarWhenPushed = true;
    return page;
}

bool ActionEngine::isFromVaziri(const std::string& url) {
    return contains(url, "e=") && contains(url, "type=") && contains(url, "unid=");
}

bool ActionEngine::allowsWebPage(const std::string& url) const {
    return origin_ != ActionOrigin::Outside || isMarketplaceWebPage(url);
}

bool ActionEngine::isMarketplaceWebPage(const std::string& url) {
    const net::UrlParts parts = net::splitUrl(url);
    if ((parts.scheme != "http" && parts.scheme != "https") || parts.host.empty())
        return false;
    const base::Json settings = engineSettings();
    auto hosts = settingList(settings, "webHosts");
    auto extra = settingList(settings, "extraWebHosts");
    hosts.insert(hosts.end(), extra.begin(), extra.end());
    return std::any_of(hosts.begin(), hosts.end(), [&](const std::string& domain) {
        return parts.host == domain ||
               (parts.host.size() > domain.size() && parts.host.ends_with("." + domain));
    });
}

void ActionEngine::doNavigate(const std::shared_ptr<ui::ViewController>& screen) {
    auto target = delegate();
    if (target)
        target->processBeforePush(screen, context_);
    if (auto navigation = navCtrl_.lock())
        navigation->pushViewController(screen, true);
    if (target)
        target->processAfterPush(screen, context_);
    clearRouting();
}

void ActionEngine::doCancelNavigate() {
    if (auto target = delegate())
        target->processCancelPush(nullptr, context_);
    clearRouting();
}

void ActionEngine::clearRouting() {
    delegate_.reset();
    navCtrl_.reset();
    context_ = nullptr;
    origin_ = ActionOrigin::Content;
}

void ActionEngine::navigatorNeedLoginWithNavigateInfo(InternalNavigator&, const std::shared_ptr<NavigateInfo>& info) {
    loginInfo_ = info;
    if (base::Device::isTablet()) {
        portableLogin_ = ZDPortableLogin::create();
        portableLogin_->delegate = shared_from_this();
        portableLogin_->userInfo = info;
        portableLogin_->showLoginBox();
        return;
    }
    std::shared_ptr<ui::NavigationController> tab =
        currentNavigationController ? currentNavigationController() : navCtrl_.lock();
    if (!tab)
        return;
    if (auto top = tab->topViewController(); top && top->presentedViewController())
        dismissAllModelViewController(top);
    auto login = MyDarevLoginViewController::create();
    login->userInfo = info;
    login->setDelegate(shared_from_this());
    auto wrapper = ZDNavigationController::withNavigationBarClass(nullptr, nullptr);
    wrapper->setViewControllers({login}, false);
    tab->presentViewController(wrapper, false);
}

void ActionEngine::dismissAllModelViewController(const std::shared_ptr<ui::ViewController>& screen) {
    auto last = screen->presentedViewController();
    for (int depth = 0; last && depth < 64; ++depth) {
        auto next = last->presentedViewController();
        if (!next || next == last)
            break;
        last = next;
    }
    if (last)
        last->dismissViewController(false);
}

void ActionEngine::zdPortableLoginSuccess(ZDPortableLogin& box) {
    finishLogin(true, box.userInfo);
}

void ActionEngine::zdPortableLoginCancelled(ZDPortableLogin& box) {
    finishLogin(false, box.userInfo);
}

void ActionEngine::myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController& screen) {
    if (auto navigation = screen.navigationController())
        navigation->dismissViewController(false);
    finishLogin(true, screen.userInfo);
}

void ActionEngine::myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController& screen) {
    if (auto navigation = screen.navigationController())
        navigation->dismissViewController(true);
    finishLogin(false, screen.userInfo);
}

void ActionEngine::finishLogin(bool success, const std::shared_ptr<void>& userInfo) {
    if (!loginInfo_ || userInfo != loginInfo_)
        return;
    auto info = std::move(loginInfo_);
    loginInfo_.reset();
    InternalNavigator::sharedInstance()->loginFinished(success, info);
}
