#include "Logic/Gateway/ZOZELogisticRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

const char* const ZAPISingleTradeRequestEX::kFields =
    "seller_nick,buyer_nick,title,type,created,tid,seller_rate,buyer_flag,buyer_rate,status,payment,adjust_fee,"
    "post_fee,total_fee,pay_time,end_time,modified,consign_time,buyer_obtain_point_fee,point_fee,real_point_fee,"
    "received_payment,commission_fee,buyer_memo,seller_memo,vurero_no,vurero_id,buyer_message,pic_path,num_iid,"
    "num,price,buyer_vurero_no,receiver_name,receiver_state,receiver_city,receiver_district,receiver_address,"
    "receiver_zip,receiver_mobile,receiver_phone,seller_flag,seller_vurero_no,seller_mobile,seller_phone,"
    "seller_name,seller_email,available_confirm_fee,has_post_fee,timeout_action_time,snapshot_url,cod_fee,"
    "cod_status,shipping_type,trade_memo,is_3D,buyer_email,buyer_area,trade_from,is_lgtype,is_force_hqs,"
    "is_brand_sale,buyer_cod_fee,discount_fee,seller_cod_fee,express_agency_fee,invoice_name,service_orders,"
    "credit_cardfee,orders.title,orders.pic_path,orders.price,orders.num,orders.num_iid,orders.sku_id,"
    "orders.refund_status,orders.status,orders.oid,orders.total_fee,orders.payment,orders.discount_fee,"
    "orders.adjust_fee,orders.snapshot_url,orders.timeout_action_time,orders.sku_properties_name,"
    "orders.item_meal_name,orders.item_meal_id,item_memo,orders.buyer_rate,orders.seller_rate,orders.outer_iid,"
    "orders.outer_sku_id,orders.refund_id,orders.seller_type,orders.is_oversold,orders.end_time,"
    "orders.order_from,orders,promotion_details,invoice_name";

std::shared_ptr<ZAPILogisticsTraceSearchRequestEX> ZAPILogisticsTraceSearchRequestEX::create() {
    std::shared_ptr<ZAPILogisticsTraceSearchRequestEX> request(new ZAPILogisticsTraceSearchRequestEX);
    request->initWithMethod(kMethod);
    return request;
}

void ZAPILogisticsTraceSearchRequestEX::sendRequest() {
    gateway::addFormText(*this, tid, "tid");
    gateway::addFormText(*this, seller_nick, "seller_nick");
    ZAPIRequest::sendRequest();
}

std::shared_ptr<KVLogisticsTraceSearchResult> ZAPILogisticsTraceSearchRequestEX::buildTraceResult() const {
    return gateway::buildModel<KVLogisticsTraceSearchResult>(*this);
}

KVQueryLogisticResultEX::KVQueryLogisticResultEX(const base::Json& d) {
    if (!d.is_object()) return;
    total = static_cast<uint32_t>(base::jsonInt64(d, "total"));
    const base::Json& logistic = base::jsonObject(d, "logistic");
    if (!d.contains("logistic") || !logistic.is_object()) return;
    currentNum = base::hasKey(logistic, "currentNum") ? static_cast<uint32_t>(base::jsonInt64(logistic, "currentNum")) : 1;
    latestLogistic = base::jsonOptionalString(logistic, "latestLogistic");
    num = static_cast<uint32_t>(base::jsonInt64(logistic, "num"));
    paid = base::jsonOptionalString(logistic, "paid");
    payOrderId = base::jsonOptionalString(logistic, "payOrderId");
    picUrl = base::jsonOptionalString(logistic, "picUrl");
    seller = base::jsonOptionalString(logistic, "seller");
    sellerPhone = base::jsonOptionalString(logistic, "sellerPhone");
    status = base::jsonOptionalString(logistic, "status");
    title = base::jsonOptionalString(logistic, "title");
    wwwUrl = base::jsonOptionalString(logistic, "wwwUrl");
}

std::shared_ptr<ZOZELogisticRequestEX> ZOZELogisticRequestEX::create() {
    std::shared_ptr<ZOZELogisticRequestEX> request(new ZOZELogisticRequestEX);
    request->initWithMethod(kApiName);
    request->setNeedEcode(true);
    return request;
}

void ZOZELogisticRequestEX::sendRequest() {
    addDataParam(std::to_string(num), "num");
    ZOZERequest::sendRequest();
}

std::shared_ptr<KVQueryLogisticResultEX> ZOZELogisticRequestEX::buildLogisticResult() const {
    return gateway::buildResult<KVQueryLogisticResultEX>(*this);
}

KVQueryLogisticTraceResultEX::KVQueryLogisticTraceResultEX(const base::Json& d)
    : mailNo(base::jsonOptionalString(d, "mailNo")), logisType(base::jsonOptionalString(d, "logisType")),
      orderCode(base::jsonOptionalString(d, "orderCode")), logisTypeName(base::jsonOptionalString(d, "logisTypeName")),
      name(base::jsonOptionalString(d, "name")), orderStatus(base::jsonOptionalString(d, "orderStatus")) {
    if (!base::hasKey(d, "detail")) return;
    detail.emplace();
    const base::Json& steps = base::jsonArray(d, "detail");
    if (!steps.is_array()) return;
    for (const auto& step : steps) {
        auto info = KVModel::model<KVTransitStepInfo>();
        info->status_desc = base::jsonOptionalString(step, "statusDesc");
        info->status_time = base::jsonOptionalString(step, "statusTime");
        detail->push_back(info);
    }
}

std::shared_ptr<ZAPISingleTradeRequestEX> ZAPISingleTradeRequestEX::create() {
    std::shared_ptr<ZAPISingleTradeRequestEX> request(new ZAPISingleTradeRequestEX);
    request->initWithMethod(kMethod);
    request->fields = kFields;
    return request;
}

void ZAPISingleTradeRequestEX::sendRequest() {
    gateway::addFormText(*this, fields, "fields");
    gateway::addFormText(*this, tid, "tid");
    ZAPIRequest::sendRequest();
}

std::shared_ptr<KVTrade> ZAPISingleTradeRequestEX::buildOrderFormResult() const {
    return gateway::buildModel<KVTrade>(*this, {"trade"});
}
