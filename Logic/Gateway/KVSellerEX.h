// The parts of the gateway item detail that describe the seller (KVSellerEX with its rating
// lines KVEvaluateEX), the guarantee badges (KVGuaranteeEX), the group buy (KVFkbInfoEX) and
// the mass group buy or pre-sale with its deposit and price steps (KVMassBuyEX).
//
// Contract: plain models on the main thread, filled by field name, then reading their own
// keys. Step i of a mass buy is reached at buyerSteps[i] buyers and then costs priceSteps[i].
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class KVUser;
class KVUserCredit;

class KVEvaluateEX : public KVModel {
    DAREV_OBJECT(KVEvaluateEX, KVModel);

    std::string title;
    std::string score;
    std::string highGap;
    std::string evaluatorCount;
};

class KVSellerEX : public KVModel {
    DAREV_OBJECT(KVSellerEX, KVModel);

    std::optional<std::string> userNumId;
    std::string location;
    std::string nick;
    std::string shopTitle;
    std::string type;
    std::string phone;
    std::string mobile;
    std::string certify;
    std::shared_ptr<KVUserCredit> credit;
    std::string goodRatePercent;  // "goodRatePercentage"
    std::string userRegDate;
    std::vector<std::shared_ptr<KVEvaluateEX>> evaluateinfo;  // "evaluateInfo"

    bool initWithDictionary(const base::Json& dictionary) override;
    // A user with the seller's id (as a number, only when set), nick, type, credit and date.
    std::shared_ptr<KVUser> toKVUser() const;
};

class KVGuaranteeEX : public KVModel {
    DAREV_OBJECT(KVGuaranteeEX, KVModel);

    std::string title;
    std::string icon;
};

class KVFkbInfoEX : public KVModel {
    DAREV_OBJECT(KVFkbInfoEX, KVModel);

    std::string activityPrice;
    std::string discount;
    std::string groupId;
    std::string soldCount;
    std::string limitNum;
    std::string onlineStartTime;
    std::string onlineEndTime;
    std::string fkbItemStatus;
};

class KVMassBuyEX : public KVModel {
    DAREV_OBJECT(KVMassBuyEX, KVModel);

    int deposit = 0;  // "price", not divided
    int remainTime = 0;
    int status = 0;
    std::string groupCount;  // "groupUC"
    std::string maxAmount;
    std::string purchasedAmount;
    base::Json priceSteps;  // "msbLevelFinalPrices"
    base::Json buyerSteps;  // "msbLevelNeedCounts"
    std::optional<std::string> fullPayment;

    bool initWithDictionary(const base::Json& dictionary) override;
};
