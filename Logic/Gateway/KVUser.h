// A buyer or seller account (KVUser) with its credit records (KVUserCredit) and postal
// location (KVLocation), read from replies by field name.
//
// Contract: plain models on the main thread. Decimal fields (user_id) keep the reply's JSON
// value as it came (a number, or a text until a caller converts it), so ids of any size pass
// through unchanged; null means absent. KVUser archives and exports ten keys (keys()).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class KVUserCredit : public KVModel {
    DAREV_OBJECT(KVUserCredit, KVModel);

    int level = 0;
    int score = 0;
    int total_num = 0;
    int good_num = 0;

    // The grade 0 to 19 of a credit score: how many of the thresholds 4, 11, 91, ...,
    // 10000001 it reaches.
    static int gradeOfScore(int score);
    // The badge picture of a level: "buyer-<group>-<rank>" or "seller-...", five levels a
    // group ("seller-1-5" for 5, "seller-2-1" for 6; level 0 gives "-1-0").
    static std::string gradeImage(int level, bool isBuyer);
    std::string gradeImage(bool isBuyer) const { return gradeImage(level, isBuyer); }
    // good_num / total_num; 0 when there are no ratings (rather than a division by zero).
    float goodScoreRadio() const;
};

class KVLocation : public KVModel {
    DAREV_OBJECT(KVLocation, KVModel);

    std::string zip;
    std::string address;
    std::string city;
    std::string state;  // province
    std::string country;
    std::string district;
};

class KVUser : public KVModel {
    DAREV_OBJECT(KVUser, KVModel);

    base::Json user_id;  // decimal
    std::string nick;
    std::string sex;
    std::string created;
    std::string last_visit;
    std::string birthday;
    std::string type;
    bool has_more_pic = false;
    std::string vurero_account;
    std::string vurero_no;
    std::shared_ptr<KVUserCredit> buyer_credit;
    std::shared_ptr<KVUserCredit> seller_credit;
    std::shared_ptr<KVLocation> location;
    std::string uid;
    uint32_t item_img_num = 0;
    uint32_t item_img_size = 0;
    uint32_t prop_img_num = 0;
    uint32_t prop_img_size = 0;
    std::string promoted_type;
    std::string auto_repost;
    std::string status;
    std::string vurero_bind;
    std::string consumer_protection;
    std::string email;
    bool magazine_subscribe = false;
    std::string vertical_market;
    std::string avatar;

    // "user_id", "has_more_pic", "nick", "sex", "created", "last_visit", "birthday", "type",
    // "vurero_account", "vurero_no".
    std::vector<std::string> keys() const override;
};
