#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"

#include "Logic/Gateway/DetailReading.h"
#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

namespace {

ZOZEQueryShopInfoResultEX::Value member(const base::Json& object, std::string_view key) {
    const base::Json* found = detail_reading::presentMember(object, key);
    return found ? ZOZEQueryShopInfoResultEX::Value(*found) : std::nullopt;
}

}  // namespace

ZOZEQueryShopInfoResultEX::ZOZEQueryShopInfoResultEX(const base::Json& d)
    : shopId(member(d, "id")), title(member(d, "title")), isMall(member(d, "isMall")),
      sellerNick(member(d, "nick")), sellerId(member(d, "sellerId")),
      wapIcon(member(d, "wapIcon")), rankType(member(d, "rankType")),
      rankNum(member(d, "rankNum")), prov(member(d, "prov")), city(member(d, "city")),
      phone(member(d, "phone")), phoneExt(member(d, "phoneExt")),
      collectorCount(member(d, "collectorCount")), starts(member(d, "starts")),
      productCount(member(d, "productCount")) {
    if (auto pic = member(d, "picUrl"); pic && !(pic->is_string() && pic->get_ref<const std::string&>().empty()))
        picUrl = pic;
    const base::Json& scores = base::jsonObject(d, "shopDSRScore");
    merchandisScore = member(scores, "merchandisScore");
    mg = member(scores, "mg");
    serviceScore = member(scores, "serviceScore");
    sg = member(scores, "sg");
    consignmentScore = member(scores, "consignmentScore");
    cg = member(scores, "cg");
    sellerGoodPercent = member(scores, "sellerGoodPercent");
}

std::shared_ptr<ZOZEShopInfoSearchRequestEX> ZOZEShopInfoSearchRequestEX::create() {
    std::shared_ptr<ZOZEShopInfoSearchRequestEX> request(new ZOZEShopInfoSearchRequestEX);
    request->initWithMethod(kApiName);
    return request;
}

void ZOZEShopInfoSearchRequestEX::sendRequest() {
    gateway::addDataTextWhenSet(*this, sellerId, "sellerId");
    gateway::addDataTextWhenSet(*this, shopId, "shopId");
    gateway::addDataTextWhenSet(*this, sellerNick, "userNick");
    addParam("1.0", "v");
    ZOZERequest::sendRequest();
}

std::shared_ptr<ZOZEQueryShopInfoResultEX> ZOZEShopInfoSearchRequestEX::buildShopInfoResult() const {
    return std::make_shared<ZOZEQueryShopInfoResultEX>(responseJSON().value_or(base::Json()));
}
