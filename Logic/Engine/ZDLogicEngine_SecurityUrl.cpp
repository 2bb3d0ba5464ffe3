#include "Logic/Engine/ZDLogicEngine_SecurityUrl.h"

#include <algorithm>

#include "Assist/NSStringEX.h"
#include "Assist/ZDConfig.h"
#include "Logic/Engine/ZDSecurityUrlResponse.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"
#include "net/UrlParts.h"

namespace {

constexpr double kPageTimeoutSeconds = 20;

}  // namespace

std::shared_ptr<ZDLogicEngine_SecurityUrl> ZDLogicEngine_SecurityUrl::sharedEngine() {
    return singleton<ZDLogicEngine_SecurityUrl>();
}

bool ZDLogicEngine_SecurityUrl::isAppServerAddress(const std::string& address) {
    const net::UrlParts page = net::splitUrl(address);
    if (page.host.empty()) return false;
    std::vector<std::string> hosts;
    if (std::optional<std::string> server = ZDConfig::stringValue("ZC_URL_DAREV_SERVER"))
        hosts.push_back(net::splitUrl(*server).host);
    if (std::optional<base::Json> listed = ZDConfig::arrayValue("ZC_APP_SERVER_HOSTS"))
        for (const base::Json& host : *listed)
            if (host.is_string()) hosts.push_back(base::asciiLowercase(host.get<std::string>()));
    if (std::find(hosts.begin(), hosts.end(), page.host) == hosts.end()) return false;
    return page.scheme == "https" || (page.scheme == "http" && net::isLoopbackHost(page.host));
}

bool ZDLogicEngine_SecurityUrl::signatureMatches(const std::string& header, const std::string& body,
                                                 const std::string& secret) {
    const size_t markup = body.find('<');
    const std::string expected = NSStringEX::md5Value(
        secret + (markup == std::string::npos ? body : body.substr(markup)) + secret);
    const std::string given = base::asciiLowercase(header);
    if (given.size() != expected.size()) return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
    return difference == 0;
}

bool ZDLogicEngine_SecurityUrl::getSecurityUrl(
    const std::string& url, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    std::shared_ptr<ZDURLRequest> request;
    const std::vector<std::string> pieces = base::split(url, "?");
    const std::string address = pieces.front();
    if (isAppServerAddress(address)) {
        base::Json params = base::Json::object();
        if (pieces.size() > 1) {
            for (const std::string& part : base::split(pieces[1], "&")) {
                const std::vector<std::string> pair = base::split(part, "=");
                if (pair.size() == 2) params[pair[0]] = pair[1];
            }
        }
        std::optional<std::string> api;
        if (params.contains("api")) {
            api = base::stringValue(params["api"]);
            params.erase("api");
        }
        request = requestWithUrl(address, api, params);
    } else {
        // Not the app server's: the page as it is, without the session or a sign.
        request = ZDURLRequest::create(url);
        request->timeOutSeconds = kPageTimeoutSeconds;
        request->requestMethod = "GET";
        request->needSid = false;
        request->delegate = weak_from_this();
    }
    request->publicCMDID = kSecurityUrl;
    request->setResponseDelegate(delegate);
    return ZDURLNetworkQueue::sharedQueue()->sendRequest(request);
}

void ZDLogicEngine_SecurityUrl::requestFinished(net::HttpRequest& http) {
    auto* made = dynamic_cast<ZDURLRequest*>(&http);
    if (!made) return;
    auto request = std::static_pointer_cast<ZDURLRequest>(made->shared_from_this());
    ZDURLNetworkQueue::sharedQueue()->removeRequestBySeq(request->tag);
    if (request->retryStatus == 1)
        std::erase_if(retryRequests, [&](const auto& member) { return member == request; });

    const std::string body = request->responseString().value_or("");
    std::shared_ptr<ZDResponseError> error;
    if (std::optional<base::Json> document = base::parseJson(body)) error = retError(*document);
    if (body.empty()) {
        error = std::make_shared<ZDResponseError>();
        error->errorCode = ZDResponseError::kUnknownErrorCode;
        error->errorString = base::Bundle::localizedString("ZDURL_UNKNOWN_ERROR");
    }
    auto delegate = request->responseDelegate();
    if (error) {
        error->publicCMDID = request->publicCMDID;
        if (delegate) delegate->zdLogicEngineFail(*this, *request, error);
        return;
    }
    if (request->publicCMDID != kSecurityUrl) return;
    auto response = std::make_shared<ZDSecurityUrlResponse>();
    response->publicCMDID = kSecurityUrl;
    response->responseData = body;
    // Only a page fetched with the app-server form may prove to be the server's.
    const bool signedForm = !request->postValues().empty();
    const net::Headers& headers = request->responseHeaders();
    response->canCallJS =
        signedForm && headers.has("secSign") &&
        signatureMatches(headers.get("secSign"), body,
                         ZDConfig::stringValue("ZP_DAREV_APP_SECRET").value_or(""));
    if (delegate) delegate->zdLogicEngineSuccess(*this, *request, response);
}
