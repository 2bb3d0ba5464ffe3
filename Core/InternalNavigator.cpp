#include "Core/InternalNavigator.h"

#include <cctype>

#include "Assist/ZDTipsManager.h"
#include "Core/NavigationAction.h"
#include "Core/TestingReset.h"
#include "Core/ZDContentFactory.h"
#include "Core/ZDPageClass.h"
#include "Logic/Engine/ZDLogicEngine_Trace.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDViewController.h"
#include "base/SharedInstance.h"
#include "base/StringUtil.h"
#include "base/TextEncoding.h"

namespace {

struct InternalUrl {
    std::string pageName;  // the last path segment
    std::string query;
    std::string fragment;
};

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

// Reads an internal URL the way the platform's URL parser accepts it: printable ASCII only,
// none of the characters that must be escaped, well-formed escapes, one "#" at most. Scheme
// and host are not checked.
std::optional<InternalUrl> parseInternalUrl(const std::string& text) {
    static const std::string_view kRefused = " \"<>\\^`{|}";
    size_t hashes = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c <= 0x20 || c >= 0x7f || kRefused.find(static_cast<char>(c)) != std::string_view::npos)
            return std::nullopt;
        if (c == '%' && (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])))
            return std::nullopt;
        if (c == '#' && ++hashes > 1)
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    InternalUrl url;
    std::string rest = text;
    if (size_t hash = rest.find('#'); hash != std::string::npos) {
        url.fragment = rest.substr(hash + 1);
        rest.resize(hash);
    }
    if (size_t question = rest.find('?'); question != std::string::npos) {
        url.query = rest.substr(question + 1);
        rest.resize(question);
    }
    // The path: after "scheme://authority" when there is one.
    std::string path = rest;
    if (size_t scheme = rest.find("://"); scheme != std::string::npos) {
        size_t slash = rest.find('/', scheme + 3);
        path = slash == std::string::npos ? std::string() : rest.substr(slash);
    }
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    size_t last = path.rfind('/');
    url.pageName = last == std::string::npos ? path : path.substr(last + 1);
    if (auto decoded = base::percentDecode(url.pageName))
        url.pageName = *decoded;
    return url;
}

// The value of a "name=value" pair: percent-decoded, without surrounding double quotes.
std::optional<std::string> pairValue(const std::string& raw) {
    auto value = base::percentDecode(raw);
    if (!value)
        return std::nullopt;
    if (value->size() >= 2 && value->front() == '"' && value->back() == '"')
        *value = value->substr(1, value->size() - 2);
    return value;
}

}  // namespace

namespace {
base::SharedInstance<InternalNavigator>& sharedInternalNavigator() {
    static auto* slot = new base::SharedInstance<InternalNavigator>();
    return *slot;
}
}  // namespace

std::shared_ptr<InternalNavigator> InternalNavigator::sharedInstance() {
    // Never destroyed, as the action engine: a page waiting for a login may be held at exit.
    return sharedInternalNavigator().get([] { return std::shared_ptr<InternalNavigator>(std::make_shared<InternalNavigator>()); });
}

void resetInternalNavigatorForTesting() { sharedInternalNavigator().resetForTesting(); }

std::shared_ptr<NavigateInfo> InternalNavigator::newPageFromURL(const std::string& text) {
    auto url = parseInternalUrl(text);
    if (!url)
        return nullptr;
    auto factory = ZDContentFactory::sharedInstance();
    auto config = factory->pageConfigFor(url->pageName);
    if (!config)
        return nullptr;
    auto page = factory->getPageInstanceWithConfig(*config);
    if (!page)
        return nullptr;
    auto info = std::make_shared<NavigateInfo>();
    info->targetPage = page->screen();
    info->preProcess = config->flags;
    info->isSingleton = config->isSingleton;
    info->fragment = url->fragment;

    const base::ClassInfo& screenClass = page->classInfo();
    for (const auto& [name, attribute] : config->attributes) {
        if (!attribute->defaultValue)
            continue;
        if (const base::PropertyInfo* property = screenClass.propertyNamed(attribute->propertyName))
            property->set(*page, *attribute->defaultValue);
    }

    auto* createDelegate = dynamic_cast<ZDViewControllerCreateDelegate*>(info->targetPage.get());
    std::set<std::string> requiredGiven;
    for (const std::string& pair : base::split(url->query, "&")) {
        auto parts = base::split(pair, "=");
        if (parts.size() < 2)
            continue;
        const std::string& name = parts[0];
        auto value = pairValue(parts[1]);
        if (!value)
            continue;
        if (name == "userId")
            info->userId = *value;
        auto* baseScreen = dynamic_cast<ZDViewController*>(info->targetPage.get());
        if (keywords.count(name) && baseScreen) {
            auto record = base::parseJson(*value);
            baseScreen->userTrackRecordV2 =
                record ? UserTrackRecordV2::initWithDictionary(*record) : nullptr;
            continue;
        }
        auto found = config->attributes.find(name);
        if (found == config->attributes.end())
            continue;
        const ZDPageParamConfig& attribute = *found->second;
        if (attribute.required)
            requiredGiven.insert(name);
        if (createDelegate && createDelegate->onSetProperty(attribute.propertyName, *value))
            continue;
        auto converted = attribute.convert(*value);
        if (!converted)
            continue;
        if (const base::PropertyInfo* property = screenClass.propertyNamed(attribute.propertyName))
            property->set(*page, *converted);
        else
            reportInvalidProperty(attribute.propertyName, text);
    }

    if (createDelegate)
        if (auto redirect = createDelegate->redirectToNewPage())
            info->targetPage = std::move(redirect);
    if (static_cast<int32_t>(requiredGiven.size()) < config->requiredPropertyNumber)
        return nullptr;
    return info;
}

void InternalNavigator::navigateToPage(const std::shared_ptr<NavigateInfo>& info) {
    if (!info)
        return;
    if (info->fragment == kNeedLogin && !ZAPI::isLoggedIn()) {
        if (auto target = delegate())
            target->navigatorNeedLoginWithNavigateInfo(*this, info);
        return;
    }
    if (!info->userId.empty() && info->userId != ZAPI::userId()) {
        refuseUser();
        return;
    }
    doNavigateToPage(info);
}

void InternalNavigator::loginFinished(bool success, const std::shared_ptr<NavigateInfo>& info) {
    if (!info || info->fragment != kNeedLogin)
        return;
    if (!success) {
        if (auto target = delegate())
            target->doCancelNavigate();
        return;
    }
    if (!info->userId.empty() && info->userId != ZAPI::userId()) {
        refuseUser();
        return;
    }
    doNavigateToPage(info);
}

void InternalNavigator::doNavigateToPage(const std::shared_ptr<NavigateInfo>& info) {
    if (!info->isSingleton && info->targetPage)
        info->targetPage->hidesBottomBarWhenPushed = true;
    for (const std::string& flag : info->preProcess) {
        if (flag.empty())
            continue;
        std::string name = flag;
        if (name[0] >= 'a' && name[0] <= 'z')
            name[0] = static_cast<char>(name[0] - 32);
        auto object = base::ClassRegistry::create("NavigationAction" + name);
        if (auto action = std::dynamic_pointer_cast<NavigationAction>(object))
            action->execute(context_, *info);
    }
    if (info->isSingleton || !info->targetPage)
        return;
    if (auto target = delegate())
        target->doNavigate(info->targetPage);
}

void InternalNavigator::refuseUser() {
    ZDTipsManager::sharedManager()->postError(kUserMismatch);
    if (auto target = delegate())
        target->doCancelNavigate();
}

void InternalNavigator::reportInvalidProperty(const std::string& property, const std::string& url) {
    ZDLogicEngine_Trace::sharedEngine()->sendStatsTrace(kInvalidPropertyTrace, std::string("Invalid KVC invocation"),
                                                        "property=" + property + ", url=" + url, nullptr);
}
