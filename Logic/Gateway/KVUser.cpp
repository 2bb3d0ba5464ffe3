#include "Logic/Gateway/KVUser.h"

#include <algorithm>
#include <array>

DAREV_REGISTER(KVUserCredit, DAREV_PROPERTY(level), DAREV_PROPERTY(score),
               DAREV_PROPERTY(total_num), DAREV_PROPERTY(good_num));
DAREV_REGISTER(KVLocation, DAREV_PROPERTY(zip), DAREV_PROPERTY(address), DAREV_PROPERTY(city),
               DAREV_PROPERTY(state), DAREV_PROPERTY(country), DAREV_PROPERTY(district));
DAREV_REGISTER(KVUser, DAREV_PROPERTY(user_id), DAREV_PROPERTY(nick), DAREV_PROPERTY(sex),
               DAREV_PROPERTY(created), DAREV_PROPERTY(last_visit), DAREV_PROPERTY(birthday),
               DAREV_PROPERTY(type), DAREV_PROPERTY(has_more_pic),
               DAREV_PROPERTY(vurero_account), DAREV_PROPERTY(vurero_no),
               DAREV_PROPERTY(buyer_credit), DAREV_PROPERTY(seller_credit),
               DAREV_PROPERTY(location), DAREV_PROPERTY(uid), DAREV_PROPERTY(item_img_num),
               DAREV_PROPERTY(item_img_size), DAREV_PROPERTY(prop_img_num),
               DAREV_PROPERTY(prop_img_size), DAREV_PROPERTY(promoted_type),
               DAREV_PROPERTY(auto_repost), DAREV_PROPERTY(status), DAREV_PROPERTY(vurero_bind),
               DAREV_PROPERTY(consumer_protection), DAREV_PROPERTY(email),
               DAREV_PROPERTY(magazine_subscribe), DAREV_PROPERTY(vertical_market),
               DAREV_PROPERTY(avatar));

int KVUserCredit::gradeOfScore(int score) {
    static constexpr std::array<int, 19> kThresholds = {
        4,     11,    91,     151,    251,    501,     1001,    2001,    5001,    10001,
        20001, 50001, 100001, 200001, 500001, 1000001, 2000001, 5000001, 10000001};
    int grade = 0;
    for (int threshold : kThresholds) {
        if (threshold > score)
            break;
        ++grade;
    }
    return grade;
}

std::string KVUserCredit::gradeImage(int level, bool isBuyer) {
    const int group = level / 5, rank = level % 5;
    const bool fullGroup = level > 4 && rank == 0;
    return std::string(isBuyer ? "buyer" : "seller") + "-" +
           std::to_string(fullGroup ? group : group + 1) + "-" + std::to_string(fullGroup ? 5 : rank);
}

float KVUserCredit::goodScoreRadio() const {
    if (total_num == 0)
        return 0;
    return static_cast<float>(good_num) / static_cast<float>(total_num);
}

std::vector<std::string> KVUser::keys() const {
    return {"user_id",  "has_more_pic", "nick", "sex",           "created",
            "last_visit", "birthday",   "type", "vurero_account", "vurero_no"};
}
