#include "UI/Chat/OruRidoLight.h"

#include <regex>

#include "base/AppSettings.h"
#include "base/JsonRead.h"
#include "base/TextEncoding.h"
#include "net/HttpRequest.h"

namespace oru_rido_light {

constexpr char kPath[] = "/getRealCid.aw";

std::string withoutTrailingSlash(std::string address) {
    while (!address.empty() && address.back() == '/') address.pop_back();
    return address;
}

// Splits at every separator, keeping empty pieces.
std::vector<std::string> splitAll(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

}  // namespace oru_rido_light

std::string OruRidoLightRequest::serviceAddress() {
    std::string address = base::jsonString(base::AppSettings::value("sandboxEndpoints"), "messengerWeb");
    if (address.empty()) address = base::jsonString(base::AppSettings::value("messenger"), "lightServiceHost");
    return oru_rido_light::withoutTrailingSlash(address);
}

std::shared_ptr<OruRidoLightRequest> OruRidoLightRequest::initWithFromId(const std::optional<std::string>& fromId,
                                                                        const std::optional<std::string>& toId) {
    if (!fromId || !toId) return nullptr;
    auto lookup = std::make_shared<OruRidoLightRequest>();
    const std::string url = serviceAddress() + oru_rido_light::kPath + "?toId=" +
                            base::percentEncode(std::string(kSitePrefix) + *toId) +
                            "&fromId=" + base::percentEncode(std::string(kSitePrefix) + *fromId) + "&charset=utf-8";
    lookup->request_ = net::HttpRequest::create(url);
    return lookup;
}

std::optional<std::string> OruRidoLightRequest::startSynchronousRequest() {
    if (!request_ || !request_->startSynchronous()) return std::nullopt;
    if (request_->responseStatusCode() != 200) return std::nullopt;
    auto body = request_->responseString();
    if (!body || body->empty()) return std::nullopt;
    return body;
}

OruRidoLightResponse::OruRidoLightResponse(const std::optional<std::string>& responseString)
    : paramsDict(parserResponseString(responseString)) {}

std::map<std::string, std::string> OruRidoLightResponse::parserResponseString(
    const std::optional<std::string>& responseString) {
    std::map<std::string, std::string> params;
    if (!responseString) return params;
    static const std::regex quoted("^'.*'$");
    for (const auto& item : oru_rido_light::splitAll(*responseString, ';')) {
        const auto parts = oru_rido_light::splitAll(item, '=');
        if (parts.size() < 2) continue;
        std::string value = parts[1];
        if (std::regex_match(value, quoted)) value = value.substr(1, value.size() - 2);
        params[parts[0]] = value;
    }
    return params;
}

std::optional<std::string> OruRidoLightResponse::realSellerNick(const std::string& sellerNick) const {
    auto found = paramsDict.find("realcid");
    if (found == paramsDict.end()) return std::nullopt;
    const size_t at = found->second.find(OruRidoLightRequest::kSitePrefix);
    if (at == std::string::npos) return std::nullopt;
    const std::string nick = found->second.substr(at + std::char_traits<char>::length(OruRidoLightRequest::kSitePrefix));
    if (sellerNick.empty()) return std::nullopt;
    if (nick == sellerNick || nick.rfind(sellerNick + ":", 0) == 0) return nick;
    return std::nullopt;
}
