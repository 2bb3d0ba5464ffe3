#include "sandbox/GatewayLoginApis.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>
#include <httplib.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Random.h"
#include "base/StringUtil.h"
#include "base/TextEncoding.h"
#include "sandbox/RoadSupport.h"
#include "ui/ImageCodec.h"

namespace sandbox {

namespace {

constexpr char kSuccess[] = "SUCCESS::调用成功";
constexpr char kParamError[] = "FAIL_BIZ_PARAM_ERROR::参数错误";
constexpr char kLoginFailed[] = "FAIL_BIZ_LOGIN::登录失败";
constexpr char kAutoLoginFailed[] = "FAIL_BIZ_AUTOLOGIN::自动登录失败";
constexpr char kSSOFailed[] = "FAIL_BIZ_SSO::授权登录失败";

constexpr char kGetAppToken[] = "com.virivo.client.sys.getAppToken";
constexpr char kLogin[] = "com.virivo.client.sys.login";
constexpr char kAutoLogin[] = "com.virivo.client.sys.autoLogin";
constexpr char kCheckLogin[] = "com.virivo.client.sys.checklogin";
constexpr char kCheckCode[] = "com.virivo.client.sys.checkcode";
constexpr char kSSOLogin[] = "com.virivo.zoze.login.vureroSsoLogin";

constexpr char kCookieDomain[] = ".darev.example";
constexpr char kTokensFile[] = "autologin-tokens.json";
// Letters and digits that are not easily mistaken for one another.
constexpr char kCodeAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

std::string text(const base::Json& object, const char* key) {
    if (!object.is_object()) return "";
    auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : "";
}

const base::Json& dataOf(const base::Json& params) {
    static const base::Json empty = base::Json::object();
    auto found = params.find("data");
    return found != params.end() && found->is_object() ? *found : empty;
}

GatewayLoginApis::Answer failure(const char* code, const std::string& subCode) {
    return {code, subCode, base::Json::object()};
}

// The login signature the client sends as "zapiToken".
std::string zapiToken(const std::string& appKey, const std::string& secret,
                      const std::string& user, const std::string& t) {
    std::string plain = appKey + base::md5Hex(secret) + user + t;
    auto bytes = base::utf8ToGB18030(plain);
    return bytes ? base::md5Hex(*bytes) : "";
}

std::string decimal(const BIGNUM* number) {
    char* digits = BN_bn2dec(number);
    std::string result = digits ? digits : "";
    OPENSSL_free(digits);
    return result;
}

// A picture of the code: dark letters over a light, lined backdrop.
std::optional<base::Data> drawCode(const std::string& code) {
    constexpr int kWidth = 120, kHeight = 44;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.93, 0.95, 0.97);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1.5);
    for (int i = 0; i < 5; ++i) {
        cairo_set_source_rgb(cr, 0.55 + 0.05 * i, 0.6, 0.75);
        cairo_move_to(cr, 0, base::Random::uniform(kHeight));
        cairo_line_to(cr, kWidth, base::Random::uniform(kHeight));
        cairo_stroke(cr);
    }
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 26);
    cairo_set_source_rgb(cr, 0.15, 0.2, 0.35);
    cairo_move_to(cr, 12, 32);
    cairo_show_text(cr, code.c_str());
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    ui::Bitmap bitmap = ui::bitmapFromPremultipliedARGB32(
        cairo_image_surface_get_data(surface), kWidth, kHeight,
        cairo_image_surface_get_stride(surface));
    cairo_surface_destroy(surface);
    return ui::encodePNG(bitmap);
}

}  // namespace

// The road's RSA key pair.
struct GatewayLoginApis::Key {
    BIGNUM* n = nullptr;
    BIGNUM* e = nullptr;
    BIGNUM* d = nullptr;
    std::string publicText;
    ~Key() {
        BN_free(n);
        BN_free(e);
        BN_clear_free(d);
    }
};

GatewayLoginApis::GatewayLoginApis(const std::string& gatewayFolder)
    : folder_(gatewayFolder), autoLoginTokens_(base::appendPath(gatewayFolder, kTokensFile), kAutoLoginTokensPerUser) {}
GatewayLoginApis::~GatewayLoginApis() = default;

bool GatewayLoginApis::handles(const std::string& api) {
    return api == kGetAppToken || api == kLogin || api == kAutoLogin || api == kCheckLogin ||
           api == kCheckCode || api == kSSOLogin;
}

bool GatewayLoginApis::prepare() {
    if (!base::createDirectories(folder_)) return false;
    auto users = seededList(base::appendPath(folder_, "users.json"), "users", [] {
        auto entry = [](const char* nick, bool checkCode) {
            return base::Json{{"nick", nick},
                              {"password", randomHex(8)},
                              {"userId", std::to_string(100000000 + base::Random::uniform(900000000))},
                              {"needCheckCode", checkCode}};
        };
        return base::Json{{"users", base::Json::array({entry("shopper", false), entry("guarded", true)})}};
    });
    if (!users) return false;
    {
        // The tokens issued before the servers last stopped.
        std::lock_guard guard(mutex_);
        autoLoginTokens_.load();
    }
    for (const auto& entry : *users) {
        User user{text(entry, "nick"), text(entry, "password"), text(entry, "userId")};
        auto flag = entry.is_object() ? entry.find("needCheckCode") : entry.end();
        user.needsCheckCode = entry.is_object() && flag != entry.end() && flag->is_boolean() &&
                              flag->get<bool>();
        if (!user.nick.empty() && !user.password.empty()) addUser(user);
    }
    return true;
}

void GatewayLoginApis::install(httplib::Server& server) {
    server.Get(R"(/gw/checkcode/([0-9a-f]+)\.png)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   auto picture = checkCodePicture(request.matches[1]);
                   if (!picture) {
                       response.status = 404;
                       return;
                   }
                   response.set_header("Cache-Control", "no-store");
                   response.set_content(base::stringFromData(*picture), "image/png");
               });
}

GatewayLoginApis::Answer GatewayLoginApis::answer(const std::string& api, const base::Json& params,
                                                  const std::string& host,
                                                  const std::string& appSecret,
                                                  const RoadAccess& road) {
    std::lock_guard guard(mutex_);
    if (api == kGetAppToken) return getAppToken(dataOf(params));
    if (api == kLogin) return login(params, host, appSecret, road);
    if (api == kAutoLogin) return autoLogin(params, appSecret, road);
    if (api == kCheckLogin) return checkLogin(dataOf(params), road);
    if (api == kCheckCode) {
        Answer fresh = newCheckCode(host, "");
        return {kSuccess, "", fresh.data};
    }
    return ssoLogin(dataOf(params));
}

GatewayLoginApis::Answer GatewayLoginApis::getAppToken(const base::Json& data) {
    const std::string nick = text(data, "key");
    if (nick.empty()) return failure(kParamError, "USERNAME_EMPTY::用户名不能为空");
    const std::string token = randomHex(16);
    appTokens_[token] = nick;
    return {kSuccess, "", {{"pubKey", keyLocked().publicText}, {"token", token}}};
}

GatewayLoginApis::Answer GatewayLoginApis::login(const base::Json& params, const std::string& host,
                                                 const std::string& secret,
                                                 const RoadAccess& road) {
    const base::Json& data = dataOf(params);
    if (text(params, "v") != "v3") return failure(kLoginFailed, "VERSION_ERROR::接口版本不支持");
    const std::string nick = text(data, "username");
    // An app token serves one login try, whoever it names.
    auto token = appTokens_.find(text(data, "token"));
    const std::string owner = token == appTokens_.end() ? "" : token->second;
    if (token != appTokens_.end()) appTokens_.erase(token);
    if (owner.empty() || owner != nick)
        return failure(kLoginFailed, "APP_TOKEN_INVALID::登录令牌无效");
    if (text(data, "appKey") != text(params, "appKey") ||
        text(data, "zapiToken") !=
            zapiToken(text(data, "appKey"), base::asciiLowercase(secret), nick, text(params, "t")))
        return failure(kLoginFailed, "ZAPI_TOKEN_INVALID::登录签名无效");

    auto found = users_.find(nick);
    const User* user = found != users_.end() ? &found->second : nullptr;
    if (user && (user->needsCheckCode || failures_[nick] >= checkCodeAfterFailures_)) {
        const std::string id = text(data, "checkCodeId");
        auto code = checkCodes_.find(id);
        const bool passed = code != checkCodes_.end() && !id.empty() &&
                            base::asciiLowercase(code->second) ==
                                base::asciiLowercase(text(data, "checkCode"));
        if (code != checkCodes_.end()) checkCodes_.erase(code);  // one try per code
        if (!passed) {
            Answer demand = newCheckCode(host, id.empty() ? "请输入验证码" : "验证码错误");
            demand.code = kLoginFailed;
            return demand;
        }
    }
    auto password = decryptLocked(text(data, "password"));
    if (!user || !password || *password != user->password) {
        if (user) ++failures_[nick];
        return failure(kLoginFailed, "PASSWORD_ERROR::用户名或密码错误");
    }
    failures_.erase(nick);
    Answer done = session(*user, true, text(data, "needSSOToken") == "true", road);
    done.data["time"] = done.data["logintime"];
    done.data.erase("logintime");
    return done;
}

GatewayLoginApis::Answer GatewayLoginApis::autoLogin(const base::Json& params,
                                                     const std::string& secret,
                                                     const RoadAccess& road) {
    const base::Json& data = dataOf(params);
    if (text(params, "v") != "v3")
        return failure(kAutoLoginFailed, "VERSION_ERROR::接口版本不支持");
    const std::string nick = text(data, "key");
    auto user = users_.find(nick);
    if (!autoLoginTokens_.holds(nick, text(data, "token")) || user == users_.end())
        return failure(kAutoLoginFailed, "TOKEN_INVALID::自动登录令牌无效");
    if (text(data, "appKey") != text(params, "appKey") ||
        text(data, "zapiToken") != zapiToken(text(data, "appKey"), secret, nick, text(params, "t")))
        return failure(kAutoLoginFailed, "ZAPI_TOKEN_INVALID::登录签名无效");
    return session(user->second, false, text(data, "needSSOToken") == "true", road);
}

GatewayLoginApis::Answer GatewayLoginApis::checkLogin(const base::Json& data,
                                                      const RoadAccess& road) {
    const std::string sid = text(data, "sid");
    const std::string nick = sid.empty() ? "" : road.nickOfSession(sid);
    const bool live = !nick.empty() && nick == text(data, "usernick");
    return {kSuccess, "", {{"isLogin", live ? "1" : "0"}}};
}

GatewayLoginApis::Answer GatewayLoginApis::ssoLogin(const base::Json& data) {
    auto code = authCodes_.find(text(data, "authorizationCode"));
    if (code == authCodes_.end() || code->second.first != text(data, "appId"))
        return failure(kSSOFailed, "AUTH_CODE_INVALID::授权码无效");
    const std::string nick = code->second.second;
    authCodes_.erase(code);
    const std::string token = randomHex(16);
    autoLoginTokens_.remember(nick, token);
    return {kSuccess, "", {{"nick", nick}, {"autoLoginToken", token}}};
}

GatewayLoginApis::Answer GatewayLoginApis::newCheckCode(const std::string& host,
                                                        const std::string& message) {
    const std::string id = randomHex(12);
    std::string code;
    for (int i = 0; i < 4; ++i)
        code += kCodeAlphabet[base::Random::uniform(sizeof kCodeAlphabet - 1)];
    checkCodes_[id] = code;
    Answer answer{kSuccess, "ERROR_NEED_CHECK_CODE::" + message, base::Json::object()};
    answer.data["checkCodeId"] = id;
    answer.data["checkCodeUrl"] = "http://" + host + kPicturePath + id + ".png";
    return answer;
}

GatewayLoginApis::Answer GatewayLoginApis::session(const User& user, bool withToken,
                                                   bool withSSO, const RoadAccess& road) {
    const base::Json made = road.createSession(user.nick, user.userId);
    Answer answer{kSuccess, "", base::Json::object()};
    auto& data = answer.data;
    data["sid"] = made["sid"];
    data["ecode"] = made["ecode"];
    if (made.contains("zapiSession"))
        data["zapiSession"] = made["zapiSession"];
    data["nick"] = user.nick;
    data["userId"] = user.userId;
    if (withToken) {
        const std::string token = randomHex(16);
        autoLoginTokens_.remember(user.nick, token);
        data["token"] = token;
    }
    data["logintime"] = made["time"];
    const std::string suffix = std::string("; Domain=") + kCookieDomain + "; Path=/";
    data["cookies"] = base::Json::array(
        {"unb=" + user.userId + suffix, "cookie2=" + randomHex(16) + suffix + "; HttpOnly"});
    if (withSSO) data["ssoToken"] = randomHex(16);
    data["loginKey"] = randomHex(16);
    return answer;
}

void GatewayLoginApis::addUser(const User& user) {
    std::lock_guard guard(mutex_);
    users_[user.nick] = user;
    failures_.erase(user.nick);
}

std::optional<GatewayLoginApis::User> GatewayLoginApis::user(const std::string& nick) const {
    std::lock_guard guard(mutex_);
    auto found = users_.find(nick);
    if (found == users_.end()) return std::nullopt;
    return found->second;
}

void GatewayLoginApis::setCheckCodeAfterFailures(int count) {
    std::lock_guard guard(mutex_);
    checkCodeAfterFailures_ = count;
}

std::string GatewayLoginApis::checkCodeText(const std::string& checkCodeId) const {
    std::lock_guard guard(mutex_);
    auto found = checkCodes_.find(checkCodeId);
    return found == checkCodes_.end() ? "" : found->second;
}

std::string GatewayLoginApis::issueAuthorizationCode(const std::string& appId,
                                                     const std::string& nick) {
    const std::string code = randomHex(12);
    std::lock_guard guard(mutex_);
    authCodes_[code] = {appId, nick};
    return code;
}

void GatewayLoginApis::forgetAutoLoginTokens() {
    std::lock_guard guard(mutex_);
    autoLoginTokens_.forgetAll();
}

bool GatewayLoginApis::isAutoLoginToken(const std::string& nick, const std::string& token) const {
    std::lock_guard guard(mutex_);
    return autoLoginTokens_.holds(nick, token);
}

std::string GatewayLoginApis::publicKey() {
    std::lock_guard guard(mutex_);
    return keyLocked().publicText;
}

std::optional<base::Data> GatewayLoginApis::checkCodePicture(const std::string& checkCodeId) const {
    std::string code;
    {
        std::lock_guard guard(mutex_);
        auto found = checkCodes_.find(checkCodeId);
        if (found == checkCodes_.end()) return std::nullopt;
        code = found->second;
    }
    return drawCode(code);
}

// One key pair for every sandbox of the process, as one server keeps its pair for its life:
// generating a 1024-bit pair takes tens of milliseconds, which a test program starting a
// sandbox per test would pay each time.
const GatewayLoginApis::Key& GatewayLoginApis::keyLocked() {
    static const std::unique_ptr<Key> shared = [] {
        auto key = std::make_unique<Key>();
        EVP_PKEY* pair = EVP_RSA_gen(1024);
        if (pair) {
            EVP_PKEY_get_bn_param(pair, OSSL_PKEY_PARAM_RSA_N, &key->n);
            EVP_PKEY_get_bn_param(pair, OSSL_PKEY_PARAM_RSA_E, &key->e);
            EVP_PKEY_get_bn_param(pair, OSSL_PKEY_PARAM_RSA_D, &key->d);
            EVP_PKEY_free(pair);
        }
        if (key->n && key->e && key->d) key->publicText = decimal(key->n) + "\n" + decimal(key->e);
        return key;
    }();
    return *shared;
}

// The password's bytes from the client's hex ciphertext (textbook RSA, as the client encrypts).
std::optional<std::string> GatewayLoginApis::decryptLocked(const std::string& hex) {
    const Key& key = keyLocked();
    if (hex.empty() || hex.size() > 1024 || !key.d) return std::nullopt;
    BIGNUM* cipher = nullptr;
    if (BN_hex2bn(&cipher, hex.c_str()) != static_cast<int>(hex.size())) {
        BN_free(cipher);
        return std::nullopt;
    }
    std::optional<std::string> plain;
    BN_CTX* context = BN_CTX_new();
    BIGNUM* message = BN_new();
    if (context && message && BN_cmp(cipher, key.n) < 0 &&
        BN_mod_exp(message, cipher, key.d, key.n, context) == 1) {
        std::string bytes(static_cast<size_t>(BN_num_bytes(message)), '\0');
        BN_bn2bin(message, reinterpret_cast<unsigned char*>(bytes.data()));
        plain = std::move(bytes);
    }
    BN_clear_free(message);
    BN_CTX_free(context);
    BN_free(cipher);
    return plain;
}

}  // namespace sandbox
