#include "UI/Scan/ScanRouting.h"

#include <algorithm>
#include <string_view>

#include "Assist/ZDConfig.h"
#include "base/AppSettings.h"
#include "base/Json.h"
#include "base/StringUtil.h"
#include "net/UrlParts.h"

namespace ScanRouting {
namespace {

std::string host(const char* key, const char* fallback) {
    const base::Json settings = base::AppSettings::value("scanReader");
    if (settings.is_object()) {
        auto found = settings.find(key);
        if (found != settings.end() && found->is_string() && !found->get<std::string>().empty())
            return found->get<std::string>();
    }
    return fallback;
}

std::vector<std::string> hosts(const char* key, std::vector<std::string> fallback) {
    const base::Json settings = base::AppSettings::value("scanReader");
    if (!settings.is_object() || !settings.contains(key) || !settings[key].is_array())
        return fallback;
    std::vector<std::string> out;
    for (const auto& entry : settings[key])
        if (entry.is_string())
            out.push_back(entry.get<std::string>());
    return out;
}

}  // namespace

std::string mobileSitePrefix() { return "http://" + host("mobileSiteHost", "m.darev.example"); }
std::string qrCenterPrefix() { return mobileSitePrefix() + "/qr/"; }

std::vector<std::string> tinyCodePrefixes() {
    std::vector<std::string> out;
    for (const auto& name : hosts("tinyCodeHosts", {"t.darev.test", "dr.darev.test"}))
        out.push_back("http://" + name);
    return out;
}

std::vector<std::string> paymentPrefixes() {
    const std::string qrHost = host("paymentQRHost", "qr.pay.darev.test");
    return {"http://" + qrHost, "https://" + qrHost,
            "http://" + host("paymentBarcodeTestHost", "barcode.pay.darev.test")};
}

std::string appStorePrefix() { return "http://" + host("appStoreHost", "apps.store.test"); }

std::string clientDownloadLink() { return host("clientDownloadLink", "http://t.darev.test/app"); }

std::string scannerAppStoreUrl() { return host("scannerAppStoreUrl", "http://apps.store.test/app/lumeno"); }

namespace {

struct Address {
    std::string_view scheme, authority, rest;  // rest: from the path on, "" without one
};

// "scheme://authority" and what follows. The authority runs to "/", "?" or "#": a backslash,
// which a browser takes for a slash and another reader for part of the host, stays in it, so
// such an authority matches no known host.
std::optional<Address> splitAddress(std::string_view text) {
    const size_t separator = text.find("://");
    if (separator == std::string_view::npos || separator == 0)
        return std::nullopt;
    Address address;
    address.scheme = text.substr(0, separator);
    const size_t start = separator + 3;
    const size_t end = text.find_first_of("/?#", start);
    address.authority = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    address.rest = end == std::string_view::npos ? std::string_view() : text.substr(end);
    return address;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && base::asciiLowercase(std::string(a)) == base::asciiLowercase(std::string(b));
}

}  // namespace

bool isUnderPrefix(const std::string& text, const std::string& prefix, bool ignoringCase) {
    const auto code = splitAddress(text);
    const auto known = splitAddress(prefix);
    if (!code || !known || known->authority.empty())
        return false;
    if (ignoringCase ? !equalIgnoringCase(code->scheme, known->scheme) : code->scheme != known->scheme)
        return false;
    // The host compared whole: user info ("known@other") or a longer name never passes.
    if (!equalIgnoringCase(code->authority, known->authority))
        return false;
    if (code->rest.size() < known->rest.size())
        return false;
    const std::string_view head = code->rest.substr(0, known->rest.size());
    return ignoringCase ? equalIgnoringCase(head, known->rest) : head == known->rest;
}

bool startsWith(const std::string& text, const std::string& prefix) { return text.starts_with(prefix); }

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() &&
           base::asciiLowercase(text.substr(0, prefix.size())) == base::asciiLowercase(prefix);
}

bool endsWith(const std::string& text, const std::string& suffix) { return text.ends_with(suffix); }

bool endsWithGiftMarker(const std::string& text, bool withHongbao) {
    return text.ends_with(kGiftLotteryMarker) || text.ends_with(kGiftCouponMarker) ||
           (withHongbao && text.ends_with(kGiftHongbaoMarker));
}

bool isApprovedSecurityUrl(const std::string& url) {
    const net::UrlParts parts = net::splitUrl(url);
    if (parts.scheme != "https" || parts.host.empty())
        return false;
    std::vector<std::string> approved = hosts("securityHosts", {});
    const base::Json server = ZDConfig::get("ZC_URL_DAREV_SERVER");
    if (server.is_string())
        approved.push_back(net::splitUrl(server.get<std::string>()).host);
    return std::any_of(approved.begin(), approved.end(),
                       [&](const std::string& name) { return !name.empty() && base::asciiLowercase(name) == parts.host; });
}

std::optional<std::string> appSchemeAction(const std::string& action) {
    if (action.find("internal:") != std::string::npos || action.find("iu=") != std::string::npos || action.find("securl") != std::string::npos)
        return std::nullopt;
    for (const char* kind : {"item:", "shop:", "search:", "link:url="})
        if (action.starts_with(kind) && action.size() > std::string_view(kind).size())
            return action;
    return std::nullopt;
}

}  // namespace ScanRouting
