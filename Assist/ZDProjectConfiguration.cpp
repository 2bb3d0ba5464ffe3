#include "Assist/ZDProjectConfiguration.h"

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "Assist/TestingReset.h"
#include "Assist/ZDConfig.h"
#include "Assist/ZDCrypto.h"
#include "SDK/Gateway/KVAPISetup.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "base/AppSettings.h"
#include "base/Base64.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "net/CookieStorage.h"
#include "net/MovedOrigins.h"

namespace {

// The servers of one environment, all over https (plain http reaches only this machine's
// sandbox, which useHostEndpoints puts in their place). Endpoints are the operator's.
struct EnvironmentTable {
    const char* vadodEnvironment;
    const char* appServerOrigin;
    const char* cashierGateway;
    const char* checkInService;
    const char* refundPage;
    const char* contentOrigin;  // the content host, where the documents live
    bool testCopies;            // documents that have a test copy are read from it
};

constexpr EnvironmentTable kTest = {
    "2",
    "https://as.daily.darev.example",
    "https://cashier.test.payment.example/gateway.do",
    "https://checkin.daily.darev.example/client",
    "https://m.daily.darev.example/refund/index.html?bizOrderId=%@&from=phone",
    "https://zds.daily.darev.example",
    true,
};
constexpr EnvironmentTable kStage = {
    "1",
    "https://as.pre.darev.example",
    "https://cashier.payment.example/gateway.do",
    "https://checkin.pre.darev.example/client",
    "https://m.darev.example/refund/index.html?bizOrderId=%@&from=phone",
    "https://zds.pre.darev.example",
    false,
};
constexpr EnvironmentTable kProd = {
    "0",
    "https://as.darev.example",
    "https://cashier.payment.example/gateway.do",
    "https://checkin.darev.example/client",
    "https://m.darev.example/refund/index.html?bizOrderId=%@&from=phone",
    "https://zds.darev.example",
    false,
};

// Content documents: key, file name, its folder on the content host and the folder of its
// test copy (the same folder when it has none).
struct ContentDocument {
    const char* key;
    const char* name;
    const char* folder;
    const char* testFolder;
};
constexpr char kHomeFolder[] = "/go/rgn/dididizadiz/";
constexpr char kHomeTestFolder[] = "/go/rgn/test_dididizadiz/";
constexpr char kTabletFolder[] = "/go/rgn/zidevezazuz/";
constexpr char kTabletTestFolder[] = "/go/rgn/test_zidevezazuz/";
constexpr ContentDocument kDocuments[] = {
    {"ZP_URL_ZDS_CATEGORY_FILE_URL", "category.php", "/", "/test/"},
    {"ZC_URL_ZDS_ESPECIAL_SHOP_COVERS", "shopcovers.php", "/", "/"},
    {"ZC_URL_ZDS_MALLCARD_HEADER_URL", "mallcard_header.php", "/", "/"},
    // Read by the member card's header request under this name.
    {"ZC_URL_ZDS_ZUNDACARD_HEADER_URL", "mallcard_header.php", "/", "/"},
    {"ZC_URL_ZDS_VIPREBATE_URL", "vip_rebate.php", "/", "/"},
    {"ZC_URL_ZDS_MYZUNDA_VIPCARD_URL", "vipcard_switch.php", "/", "/"},
    {"ZC_URL_ZDS_FOLLOW_RECOMMEND_URL", "follow_recommend.php", "/", "/"},
    {"ZC_URL_ZDS_HOT_ITEM_URL", "hotitem.php", kTabletFolder, kTabletTestFolder},
    {"ZC_URL_ZDS_CACHE_SIZE_URL", "ipad_config.php", "/", "/"},
    {"ZC_URL_ZDS_ACTIVITY_URL", "ipad_activity.php", kTabletFolder, kTabletTestFolder},
    {"ZC_URL_ZDS_FRONT_PAGE", "frontpage.php", kHomeFolder, kHomeTestFolder},
    {"ZC_URL_ZDS_SEARCH_KEYWORD", "keywords.php", "/", "/"},
    {"ZC_URL_ZDS_CALENDAR_ACTIVITY_URL", "calendar_activity.php", "/", "/test/"},
    // Read by the calendar's content request under this shorter name.
    {"ZC_URL_ZDS_CALENDAR", "calendar_activity.php", "/", "/test/"},
};
// The same for every environment, on the production content host.
constexpr ContentDocument kSharedDocuments[] = {
    {"ZC_URL_ZDS_SCHEDULELIST", "schedule.php", "/go/rgn/test/", "/go/rgn/test/"},
    {"ZC_URL_ZDS_INTERCEPTLIST", "interceptlist.php", "/", "/"},
};
constexpr char kSharedContentOrigin[] = "https://zds.darev.example";
// The keyword-suggestion service, the same for every environment.
constexpr char kSuggestionService[] = "https://suggest.darev.example/sug";
// The image server's folder of uploaded pictures (the favourites' picture paths are below it).
constexpr char kImageUploads[] = "https://img.darev.example/img/uploaded/i3";

std::string documentURL(const std::string& origin, const ContentDocument& document, bool testCopy) {
    return origin + (testCopy ? document.testFolder : document.folder) + document.name;
}

constexpr char kAffiliatePid[] = "21549244";
constexpr char kAppServerPath[] = "/api/rest.do";
constexpr char kSecurityTestPath[] = "/security/rest.do?api=security.zds&id=888";

void fillTable(const EnvironmentTable& table) {
    ZDConfig::setValue("ZC_VADOD_ENVIRONMENT", table.vadodEnvironment);
    ZDConfig::setValue("ZC_URL_DAREV_SERVER", std::string(table.appServerOrigin) + kAppServerPath);
    ZDConfig::setValue("ZC_URL_ORUSDK_SERVER", table.cashierGateway);
    ZDConfig::setValue("ZC_URL_HONABAO_TEST", std::string(table.appServerOrigin) + kSecurityTestPath);
    ZDConfig::setValue("ZC_URL_WHTSERVICES", table.checkInService);
    ZDConfig::setValue("ZC_URL_REFUND_WAP", table.refundPage);
    for (const auto& document : kDocuments)
        ZDConfig::setValue(document.key, documentURL(table.contentOrigin, document, table.testCopies));
}

// "<scheme>://<host>[:port]" of a URL; "" when it has none.
std::string originOf(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    const auto path = url.find('/', scheme + 3);
    return url.substr(0, path);
}

std::string text(const base::Json& object, const char* key) { return base::jsonString(object, key); }

// A 128-byte block of the settings (Base64), deciphered; "" when it is missing.
std::string openBlock(const base::Json& keys) {
    if (std::string plain = text(keys, "appSecret"); !plain.empty()) return plain;
    const std::string encoded = text(keys, "appSecretBlock");
    if (encoded.empty()) return {};
    std::optional<base::Data> block = base::base64Decode(encoded);
    return block ? ZDCrypto::appSecret(*block) : std::string();
}

}  // namespace

void ZDProjectConfiguration::initWithEntry(const std::string& entry, int env, bool debug) {
    entry_ = entry;
    env_ = env;
    debug_ = debug;
    ZDConfig::clear();
    ZDConfig::setIntegerValue("ZC_ENVIRONMENT", env);
    ZDConfig::setBoolValue("ZC_DEBUG", debug);
    setupStaticConfiguration();
    setup();
    useHostEndpoints();
    initialize();
}

void ZDProjectConfiguration::setupStaticConfiguration() {
    const std::string path = base::Bundle::pathForResource("application", "plist");
    if (path.empty()) return;
    std::optional<base::Json> file = base::Plist::readFile(path);
    if (!file || !file->is_object()) return;
    const std::string name = environmentString(env_);
    base::Json picked = base::Json::object();
    for (const auto& [key, value] : file->items()) {
        if (!value.is_object()) continue;
        auto entry = value.find(name);
        if (entry != value.end()) picked[key] = *entry;
    }
    ZDConfig::add(picked);
}

void ZDProjectConfiguration::setup() {
    switch (ZDConfig::integerValue("ZC_ENVIRONMENT")) {
        case 2: initializeProjectPreEnvironment(); break;
        case 1: initializeProjectTestEnvironment(); break;
        case 0: initializeProjectDevEnvironment(); break;
        default: initializeProjectProdEnvironment(); break;
    }
    ZDConfig::setValue("ZC_VAZIRI_PID_STRING", std::string("vv_") + kAffiliatePid + "_0_0");
    ZDConfig::setValue("ZC_VAZIRI_PID", kAffiliatePid);
    ZDConfig::setBoolValue("ZC_VURERO_WEB_ENABLE", false);
    ZDConfig::setIntegerValue("ZC_TIMEOUT_WHT", 20);
    ZDConfig::setIntegerValue("ZC_TIMEOUT_ZDS", 20);
    for (const auto& document : kSharedDocuments)
        ZDConfig::setValue(document.key, documentURL(kSharedContentOrigin, document, false));
    ZDConfig::setValue("ZC_URL_SEARCH_SUGGEST", kSuggestionService);
    ZDConfig::setValue("ZC_URL_IMAGE_UPLOADS", kImageUploads);
}

void ZDProjectConfiguration::initializeProjectDevEnvironment() { initializeProjectProdEnvironment(); }
void ZDProjectConfiguration::initializeProjectTestEnvironment() { fillTable(kTest); }
void ZDProjectConfiguration::initializeProjectPreEnvironment() { fillTable(kStage); }
void ZDProjectConfiguration::initializeProjectProdEnvironment() { fillTable(kProd); }

void ZDProjectConfiguration::initialize() {
    setupUserTrack();
    setZOZEEnv();
    useHostGatewayEndpoints();
    ZDUserInfoMgr::restoreUserInfoToZAPIByUserNick(ZDUserInfoMgr::lastLoginUserName());
    startShellReports();
    net::CookieStorage::shared()->deleteAllCookies();
}

void ZDProjectConfiguration::useHostEndpoints() {
    const base::Json host = base::AppSettings::value("sandboxEndpoints");
    std::map<std::string, std::string> moved;
    const std::string appServer = text(host, "appServer");
    // What the app kept from the host's servers at an earlier launch (pictures of its history,
    // the account's avatar, cached documents) names the address they had then: requests to
    // the addresses they had go to where they are now.
    if (host.is_object() && !appServer.empty() && host.contains("formerOrigins") && host["formerOrigins"].is_array())
        for (const auto& former : host["formerOrigins"])
            if (former.is_string() && !former.get<std::string>().empty() && former.get<std::string>() != originOf(appServer))
                moved[former.get<std::string>()] = originOf(appServer);
    net::setMovedOrigins(std::move(moved));
    if (!host.is_object()) return;
    if (!appServer.empty()) {
        ZDConfig::setValue("ZC_URL_DAREV_SERVER", appServer);
        ZDConfig::setValue("ZC_URL_HONABAO_TEST", originOf(appServer) + kSecurityTestPath);
    }
    const base::Json roads = host.contains("roads") ? host["roads"] : base::Json();
    // The content server keeps each document as "<name>.json".
    const std::string content = text(roads, "content");
    if (!content.empty()) {
        auto point = [&](const ContentDocument& document) {
            const std::string name = document.name;
            ZDConfig::setValue(document.key, content + name.substr(0, name.rfind('.')) + ".json");
        };
        for (const auto& document : kDocuments) point(document);
        for (const auto& document : kSharedDocuments) point(document);
    }
    // The suggestion service answers on "<road>/sug" itself, without the road's trailing slash.
    std::string suggest = text(roads, "suggest");
    if (!suggest.empty()) {
        if (suggest.back() == '/') suggest.pop_back();
        ZDConfig::setValue("ZC_URL_SEARCH_SUGGEST", suggest);
    }
    // The picture road answers its pictures below "uploaded/i3/" too.
    const std::string images = text(roads, "images");
    if (!images.empty()) ZDConfig::setValue("ZC_URL_IMAGE_UPLOADS", images + (images.back() == '/' ? "" : "/") + "uploaded/i3");
    // The picture of a chat partner without an avatar of its own is the picture road's.
    if (!images.empty()) ZDConfig::setValue("ZP_URL_DEFAULT_DODERED_AVATAR", images + (images.back() == '/' ? "" : "/") + "avatar.jpg");
    // The check-in service answers on "<road>client".
    const std::string checkin = text(roads, "checkin");
    if (!checkin.empty()) ZDConfig::setValue("ZC_URL_WHTSERVICES", checkin + (checkin.back() == '/' ? "" : "/") + "client");
    const base::Json gateway = host.contains("gatewayApp") ? host["gatewayApp"] : base::Json();
    if (!text(gateway, "appKey").empty() && !text(gateway, "appSecret").empty()) {
        ZDConfig::setValue("ZP_APP_KEY", text(gateway, "appKey"));
        ZDConfig::setValue("ZP_APP_SECRET", text(gateway, "appSecret"));
    }
    const base::Json server = host.contains("appServerApp") ? host["appServerApp"] : base::Json();
    if (!text(server, "appKey").empty() && !text(server, "appSecret").empty()) {
        ZDConfig::setValue("ZP_DAREV_APP_KEY", text(server, "appKey"));
        ZDConfig::setValue("ZP_DAREV_APP_SECRET", text(server, "appSecret"));
    }
}

void ZDProjectConfiguration::useHostGatewayEndpoints() {
    const base::Json host = base::AppSettings::value("sandboxEndpoints");
    if (!host.is_object()) return;
    auto configuration = VADODConfiguration::shareInstance();
    if (auto zapi = text(host, "zapi"); !zapi.empty()) configuration->setZapiAPIURL(zapi);
    if (auto wap = text(host, "wap"); !wap.empty()) configuration->setWapAPIURL(wap);
    if (auto security = text(host, "wapSecurity"); !security.empty())
        configuration->setWapAPISecurityURL(security);
}

std::string ZDProjectConfiguration::environmentString(int env) {
    switch (env) {
        case 0: return "Dev";
        case 1: return "Test";
        case 2: return "Stage";
        case 3: return "Prod";
        default: return "Unknow";
    }
}

int ZDProjectConfiguration::environmentNumber(const std::string& name) {
    if (name == "Dev" || name == "dev") return 0;
    if (name == "Test" || name == "test") return 1;
    if (name == "Stage" || name == "stage") return 2;
    return 3;
}

namespace {

enum class Folder { Home, Temp, Documents, Library, Caches, App, Database, Count };

// The folders as first looked up, one slot each. Texts handed out are never freed: a caller
// may keep the reference, and a slot the test environment empties keeps its old text here.
struct FolderSlots {
    std::mutex lock;
    std::array<const std::string*, static_cast<size_t>(Folder::Count)> paths{};
    std::vector<std::unique_ptr<const std::string>> kept;
};

FolderSlots& folderSlots() {
    static auto* slots = new FolderSlots();
    return *slots;
}

// The slot's path, made with `look` on the first lookup; the first lookup wins.
template <class Look>
const std::string& folder(Folder which, Look&& look) {
    FolderSlots& slots = folderSlots();
    {
        std::lock_guard guard(slots.lock);
        if (const std::string* path = slots.paths[static_cast<size_t>(which)])
            return *path;
    }
    std::string looked = look();  // outside the lock: it may look up another folder
    std::lock_guard guard(slots.lock);
    const std::string*& path = slots.paths[static_cast<size_t>(which)];
    if (!path) {
        slots.kept.push_back(std::make_unique<const std::string>(std::move(looked)));
        path = slots.kept.back().get();
    }
    return *path;
}

}  // namespace

void resetZDProjectConfigurationForTesting() {
    FolderSlots& slots = folderSlots();
    std::lock_guard guard(slots.lock);
    slots.paths.fill(nullptr);
}

const std::string& ZDProjectConfiguration::homeDir() {
    return folder(Folder::Home, [] { return base::Sandbox::root(); });
}

const std::string& ZDProjectConfiguration::tempDir() {
    return folder(Folder::Temp, [] {
        return std::filesystem::path(base::Sandbox::tmp()).lexically_normal().string();
    });
}

const std::string& ZDProjectConfiguration::docDir() {
    return folder(Folder::Documents, [] { return base::Sandbox::documents(); });
}

const std::string& ZDProjectConfiguration::libDir() {
    return folder(Folder::Library, [] { return base::Sandbox::library(); });
}

const std::string& ZDProjectConfiguration::cacheDir() {
    return folder(Folder::Caches, [] { return base::Sandbox::caches(); });
}

const std::string& ZDProjectConfiguration::appDir() {
    return folder(Folder::App, [] {
        std::string executable = base::jsonString(base::Bundle::infoDictionary(), "CFBundleExecutable");
        if (executable.empty()) executable = "darev";
        return homeDir() + "/" + executable + ".app";
    });
}

const std::string& ZDProjectConfiguration::databaseDir() {
    return folder(Folder::Database, [] { return libDir() + "/Data"; });
}

base::Json ZDProjectConfiguration::projectKeys(const std::string& name) {
    const base::Json keys = base::AppSettings::value("projectKeys");
    if (!keys.is_object() || !keys.contains(name) || !keys[name].is_object())
        return base::Json::object();
    return keys[name];
}

void ZDProjectConfiguration::setZOZEEnv() {
    openSDKSwitchLog(ZDConfig::boolValue("ZC_DEBUG"));
    setupVADOD(static_cast<int>(ZDConfig::integerValue("ZC_VADOD_ENVIRONMENT")),
               ZDConfig::stringValue("ZP_APP_KEY").value_or(""),
               ZDConfig::stringValue("ZP_APP_SECRET").value_or(""),
               ZDConfig::stringValue("ZP_TTID").value_or(""));
}

void ZDProjectConfiguration::setupVADOD(int environment, const std::string& appKey,
                                        const std::string& appSecret, const std::string& ttid) {
    KVSetAPIEnvironment(environment);
    KVSetZAPIAppKeyAndAppSecret(appKey, appSecret);
    ZAPI::setWapTTID(ttid);
}

std::string ZDProjectConfiguration::appSecretFromSettings(const base::Json& keys) {
    return openBlock(keys);
}
