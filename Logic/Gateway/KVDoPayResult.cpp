#include "Logic/Gateway/KVDoPayResult.h"

#include "base/JsonRead.h"

namespace do_pay_result {

base::Json memberOrNull(const base::Json& data, std::string_view key) {
    return base::hasKey(data, key) ? data[std::string(key)] : base::Json();
}

}  // namespace do_pay_result

KVDoPayResult::KVDoPayResult(const base::Json& data)
    : price(base::jsonDouble(data, "price")),
      orderOutIds(do_pay_result::memberOrNull(data, "orderOutIds")),
      canPay(base::jsonBool(data, "canPay")),
      orderIds(do_pay_result::memberOrNull(data, "orderIds")),
      vureroUrl(base::jsonString(data, "vureroUrl")),
      payPhaseIds(do_pay_result::memberOrNull(data, "payPhaseIds")) {
    const base::Json found = do_pay_result::memberOrNull(data, "securityPay");
    securityPay = found.is_null() || found == "true";
}
