#include "Logic/Gateway/ZAPIOrderFormRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "Logic/Gateway/KVUser.h"
#include "base/DateFormatter.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVOrderFormResultEX, DAREV_PROPERTY(total_results), DAREV_PROPERTY(trades));

const char* const ZAPIOrderFormRequestEX::kDefaultFields =
    "vurero_no,seller_nick,buyer_nick,title,type,created,sid,tid,seller_rate,buyer_rate,status,payment,"
    "discount_fee,adjust_fee,post_fee,total_fee,pay_time,end_time,modified,consign_time,buyer_obtain_point_fee,"
    "point_fee,real_point_fee,received_payment,commission_fee,pic_path,num_iid,num_iid,num,price,cod_fee,"
    "cod_status,shipping_type,receiver_name,receiver_state,receiver_city,receiver_district,receiver_address,"
    "receiver_zip,receiver_mobile,receiver_phone,has_yfx,yfx_fee,yfx_id,orders.title,orders.pic_path,"
    "orders.price,orders.num,orders.iid,orders.num_iid,orders.sku_id,orders.refund_status,orders.status,"
    "orders.oid,orders.total_fee,orders.payment,orders.discount_fee,orders.adjust_fee,"
    "orders.sku_properties_name,orders.item_meal_name,orders.buyer_rate,orders.seller_rate,orders.outer_iid,"
    "orders.outer_sku_id,orders.refund_id,orders.seller_type";

bool KVOrderFormResultEX::initWithDictionary(const base::Json& dictionary) {
    total_results = static_cast<uint32_t>(base::jsonInt64(dictionary, "total_results"));
    if (total_results != 0)
        trades = KVModel::modelArrayWithJSON<KVTrade>(base::jsonArray(base::jsonObject(dictionary, "trades"), "trade"));
    return true;
}

std::shared_ptr<ZAPIOrderFormRequestEX> ZAPIOrderFormRequestEX::create() {
    std::shared_ptr<ZAPIOrderFormRequestEX> request(new ZAPIOrderFormRequestEX);
    request->initWithMethod(kMethod);
    request->fields = kDefaultFields;
    return request;
}

std::string ZAPIOrderFormRequestEX::statusText(int32_t status) {
    return KVTrade::statusCodeForNumber(status);
}

void ZAPIOrderFormRequestEX::sendRequest() {
    // Dates travel as the platform's own time texts.
    auto dateText = [](const std::optional<base::Date>& date) -> std::optional<std::string> {
        if (!date) return std::nullopt;
        return base::formatDate(*date, "yyyy-MM-dd HH:mm:ss");
    };
    gateway::addFormText(*this, fields, "fields");
    gateway::addFormText(*this, dateText(start_created), "start_created");
    gateway::addFormText(*this, dateText(end_created), "end_created");
    addParam(statusText(status), "status");
    gateway::addFormText(*this, seller_nick, "seller_nick");
    gateway::addFormText(*this, type, "type");
    gateway::addFormText(*this, ext_type, "ext_type");
    addParam(gateway::intText(static_cast<int32_t>(page_no)), "page_no");
    addParam(gateway::intText(static_cast<int32_t>(page_size)), "page_size");
    gateway::addFormText(*this, rate_status, "rate_status");
    addParam(gateway::boolText(show_deleted), "show_deleted");
    ZAPIRequest::sendRequest();
}

std::shared_ptr<KVOrderFormResultEX> ZAPIOrderFormRequestEX::buildOrderFormResult() const {
    return gateway::buildModel<KVOrderFormResultEX>(*this);
}

std::shared_ptr<ZAPIGetUserInfoRequestEX> ZAPIGetUserInfoRequestEX::create() {
    std::shared_ptr<ZAPIGetUserInfoRequestEX> request(new ZAPIGetUserInfoRequestEX);
    request->initWithMethod(kMethod);
    return request;
}

void ZAPIGetUserInfoRequestEX::sendRequest() {
    gateway::addFormText(*this, fields, "fields");
    if (nick) addParam(*nick, "nick");
    ZAPIRequest::sendRequest();
}

std::shared_ptr<KVUser> ZAPIGetUserInfoRequestEX::buildUserInfo() const {
    const auto json = responseJSON();
    if (!json) return nullptr;
    const base::Json& user = base::jsonObject(*json, "user");
    if (!json->contains("user") || !user.is_object()) return nullptr;
    return KVModel::modelWithJSON<KVUser>(user);
}

std::shared_ptr<ZAPIQueryItemDescRequestEX> ZAPIQueryItemDescRequestEX::create() {
    std::shared_ptr<ZAPIQueryItemDescRequestEX> request(new ZAPIQueryItemDescRequestEX);
    request->initWithMethod(kMethod);
    return request;
}

void ZAPIQueryItemDescRequestEX::sendRequest() {
    addParam("num_iid,desc", "fields");
    gateway::addFormText(*this, itemNumId, "num_iid");
    ZAPIRequest::sendRequest();
}

std::optional<std::string> ZAPIQueryItemDescRequestEX::getDescription() const {
    const auto json = responseJSON();
    if (!json) return std::nullopt;
    return base::jsonOptionalString(base::jsonObject(*json, "item"), "desc");
}
