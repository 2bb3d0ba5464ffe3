#include "Logic/Engine/Followee.h"

#include "base/NotificationCenter.h"

DAREV_REGISTER(Followee, DAREV_PROPERTY(followeeId), DAREV_PROPERTY(followeeType),
               DAREV_PROPERTY(followeeRawId), DAREV_PROPERTY(avatar), DAREV_PROPERTY(name),
               DAREV_PROPERTY(description), DAREV_PROPERTY(followNumber),
               DAREV_PROPERTY(feedNumber), DAREV_PROPERTY(hash), DAREV_PROPERTY(isFollow));
DAREV_REGISTER(FolloweeGroup, DAREV_PROPERTY(groupId), DAREV_PROPERTY(name), DAREV_PROPERTY(avatar));
DAREV_REGISTER(ZDFollowOpParam, DAREV_PROPERTY(followeeId), DAREV_PROPERTY(followeeType),
               DAREV_PROPERTY(followeeRawId), DAREV_PROPERTY(follow), DAREV_PROPERTY(code));

void Followee::setup() {
    followeeId = 0;
    followeeType = 0;
    name = "未知帐号";
    followNumber = -1;
    feedNumber = -1;
    hash = 0;
    isFollow = 0;
}

void Followee::setIsFollow(int32_t value) {
    isFollow = value;
    // The sender is the record's address; the notification does not keep the record alive.
    base::NotificationCenter::defaultCenter().postNotificationName(
        kIsFollowChanged, std::shared_ptr<const void>(std::shared_ptr<const void>(), this), base::Json{{"new", value}});
}

const KVModel::KeyMap* Followee::keyMapDictionary() const {
    static const KeyMap map = {{"id", "followeeId"}};
    return &map;
}

std::vector<std::string> Followee::keys() const {
    return {"followeeId", "followeeType", "followeeRawId", "avatar",    "name",
            "description", "isFollow",    "followNumber",  "feedNumber"};
}

const KVModel::KeyMap* FolloweeGroup::keyMapDictionary() const {
    static const KeyMap map = {{"id", "groupId"}};
    return &map;
}

std::vector<std::string> ZDFollowOpParam::keys() const {
    return {"followeeId", "followeeType", "followeeRawId", "follow", "code"};
}

base::Json ZDFollowOpParam::toDictionary() const {
    base::Json dictionary = KVModel::toDictionary();
    // An empty raw id stands for none: the operation names the account by its id alone.
    if (followeeRawId.empty()) dictionary.erase("followeeRawId");
    return dictionary;
}
