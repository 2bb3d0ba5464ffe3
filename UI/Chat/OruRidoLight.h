// The seller id lookup: before a chat with a seller opens, a light service of the messenger
// names the contact that really receives the seller's messages (often a sub-account).
// OruRidoLightRequest asks it ("getRealCid.aw" with toId, fromId and charset=utf-8, each id with
// the "derodizu" site prefix); OruRidoLightResponse parses its "k=v;k='v'" reply.
//
// Contract:
// - startSynchronousRequest blocks the calling thread until the reply or the request's time-out
//   (the caller sets request()->timeOutSeconds; the chat screen uses 2 seconds).
// - Each id is percent-encoded on its own, so an id holding "&" or "=" cannot add or change a
//   query parameter.
// - The service's address is the host's messenger web services when the app runs against its
//   own servers ("sandboxEndpoints"."messengerWeb"), else the setting "messenger"."lightServiceHost".
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace net {
class HttpRequest;
}

class OruRidoLightRequest final {
public:
    static constexpr char kSitePrefix[] = "derodizu";
    // nullptr when either id is missing.
    static std::shared_ptr<OruRidoLightRequest> initWithFromId(const std::optional<std::string>& fromId,
                                                              const std::optional<std::string>& toId);
    // The reply body, or nullopt without one (no network, a time-out, an error status, empty).
    std::optional<std::string> startSynchronousRequest();
    const std::shared_ptr<net::HttpRequest>& request() const { return request_; }
    // The service's base address (no trailing "/").
    static std::string serviceAddress();

private:
    std::shared_ptr<net::HttpRequest> request_;
};

class OruRidoLightResponse final {
public:
    explicit OruRidoLightResponse(const std::optional<std::string>& responseString);
    static std::map<std::string, std::string> parserResponseString(const std::optional<std::string>& responseString);
    // The nick to chat with for `sellerNick`: the "realcid" after the site prefix when it is the
    // seller itself or one of its sub-accounts ("seller:sub"); nullopt otherwise, so a reply
    // cannot turn the chat to somebody else.
    std::optional<std::string> realSellerNick(const std::string& sellerNick) const;

    std::map<std::string, std::string> paramsDict;
};
