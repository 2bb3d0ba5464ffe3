#include "Logic/Database/PersonalFeed.h"

DAREV_REGISTER(PersonalFeedComponent, DAREV_PROPERTY(content), DAREV_PROPERTY(feed_id));
DAREV_REGISTER(PersonalFeed, DAREV_PROPERTY(feed_id), DAREV_PROPERTY(followee_id), DAREV_PROPERTY(followee_type),
               DAREV_PROPERTY(feed_type), DAREV_PROPERTY(template_id), DAREV_PROPERTY(feed_desc),
               DAREV_PROPERTY(followee_avatar), DAREV_PROPERTY(followee_name), DAREV_PROPERTY(content),
               DAREV_PROPERTY(title), DAREV_PROPERTY(action), DAREV_PROPERTY(ext), DAREV_PROPERTY(timestamp),
               DAREV_PROPERTY(pics));

std::vector<std::shared_ptr<PersonalFeed>> PersonalFeed::modelArrayWithJSON(const base::Json& list) {
    return KVModel::modelArrayWithJSON<PersonalFeed>(list);
}

int PersonalFeed::styleForFeedType(int feedType) {
    switch (feedType) {
        case 100:
        case 101:
        case 102:
            return 1;
        case 200:
            return 3;
        case 201:
            return 5;
        case 300:
            return 4;
        default:
            return 2;
    }
}

const KVModel::KeyMap* PersonalFeed::keyMapDictionary() const {
    static const KeyMap map = {
        {"id", "feed_id"},           {"followeeId", "followee_id"},
        {"followeeType", "followee_type"}, {"type", "feed_type"},
        {"templateId", "template_id"}, {"feedDesc", "feed_desc"},
        {"followeeAvatar", "followee_avatar"}, {"followeeName", "followee_name"},
    };
    return &map;
}

const base::ClassInfo* PersonalFeed::classForKey(std::string_view key) const {
    return key == "pics" ? &PersonalFeedComponent::staticClassInfo() : ZDSQLiteEntity::classForKey(key);
}

void PersonalFeed::setFromDictionary(const base::Json& dictionary) {
    ZDSQLiteEntity::setFromDictionary(dictionary);
    if (!dictionary.is_object())
        return;
    if (auto ext = dictionary.find("ext"); ext != dictionary.end() && !ext->is_string() && !ext->is_null())
        this->ext = ext->dump();
    if (auto picts = dictionary.find("picts"); picts != dictionary.end() && picts->is_array()) {
        pics.clear();
        for (const auto& url : *picts) {
            if (!url.is_string())
                continue;
            auto picture = std::make_shared<PersonalFeedComponent>();
            picture->content = url.get<std::string>();
            pics.push_back(std::move(picture));
        }
    }
    if (template_id < 1 || template_id > 5)
        template_id = styleForFeedType(feed_type);
}
