#include "Logic/Gateway/KVDealRecordRequest.h"

#include "Assist/NSStringEX.h"
#include "Logic/Gateway/DetailReading.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/AppSettings.h"
#include "base/Device.h"
#include "base/JsonRead.h"

DAREV_REGISTER(DealRecord, DAREV_PROPERTY(buyer), DAREV_PROPERTY(rank), DAREV_PROPERTY(vipImg),
               DAREV_PROPERTY(title), DAREV_PROPERTY(skuInfo), DAREV_PROPERTY(price),
               DAREV_PROPERTY(quantity), DAREV_PROPERTY(time), DAREV_PROPERTY(status));

namespace {

constexpr char kStarts[] = "1308580762000";

base::Json settings() { return base::AppSettings::value("dealRecord"); }

}  // namespace

void KVDealRecordRequest::init() { initWithMethod(base::jsonString(settings(), "url")); }

std::string KVDealRecordRequest::signature(const std::string& itemID, const std::string& sellID) {
    return NSStringEX::md5Value(itemID + base::jsonString(settings(), "salt") + sellID);
}

void KVDealRecordRequest::sendRequest() {
    // The corrected time in whole seconds, cut to 32 bits as the service takes it.
    const auto ends = static_cast<int32_t>(static_cast<int64_t>(ZAPI::timestamp().timeIntervalSince1970()));
    addParam(std::to_string(page), "bid_page");
    addParam(std::to_string(pageSize), "page_size");
    addParam("b", "item_type");
    addParam(std::to_string(ends), "ends");
    addParam(kStarts, "starts");
    addParam(detail_reading::jsonOf(itemID), "item_id");
    addParam(detail_reading::jsonOf(sellID), "seller_num_id");
    addParam("y", "wap");
    addParam(signature(itemID.value_or(""), sellID.value_or("")), "sbn");
    const bool tablet = base::Device::userInterfaceIdiom() == base::UserInterfaceIdiom::Tablet;
    addRequestHeader("Referer", std::string("Darev-") + (tablet ? "iPad" : "vEdoru") + "-Client");
    ZDSRequest::sendRequest();
}

std::shared_ptr<KVDealRecordResponse> KVDealRecordRequest::buildResponse() {
    const auto& json = responseJSON();
    if (!json || !json->is_object()) return nullptr;
    auto data = json->find("data");
    if (data == json->end() || !data->is_object()) return nullptr;
    auto response = std::make_shared<KVDealRecordResponse>();
    auto list = data->find("list");
    if (list != data->end() && list->is_array()) response->recordList = KVModel::modelArrayWithJSON<DealRecord>(*list);
    auto endPage = data->find("endPage");
    response->endPage = endPage != data->end() && endPage->is_string() && endPage->get<std::string>() != "false";
    return response;
}
