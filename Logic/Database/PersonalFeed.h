// The followee feed's stored entries (per-user database): `PersonalFeed`, one entry, and
// `PersonalFeedComponent`, one picture of an entry.
//
// Contract: plain entities (see ZDSQLiteEntity.h). Built from the server's JSON with
// modelWithJSON<PersonalFeed>: the server keys map to the fields below, "ext" keeps the JSON
// text of its value, "picts" (picture URLs) become `pics`, and a template id outside 1 to 5
// is replaced by the layout of the entry's type. `pics` is not a column.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Database/ZDSQLiteEntity.h"

class PersonalFeedComponent : public ZDSQLiteEntity {
    DAREV_OBJECT(PersonalFeedComponent, ZDSQLiteEntity);
    std::string content;                // picture URL
    std::optional<double> feed_id;      // rowID of the owning PersonalFeed row
};

class PersonalFeed : public ZDSQLiteEntity {
    DAREV_OBJECT(PersonalFeed, ZDSQLiteEntity);
    // The entries of a page of the server's "list" (elements that are not objects are left out).
    static std::vector<std::shared_ptr<PersonalFeed>> modelArrayWithJSON(const base::Json& list);

    int64_t feed_id = 0;      // ids are held in 64 bits (the server's ids outgrow 32)
    int64_t followee_id = 0;
    int followee_type = 0;
    int feed_type = 0;
    int template_id = 0;
    std::string feed_desc;
    std::string followee_avatar;
    std::string followee_name;
    std::string content;
    std::string title;
    std::string action;
    std::string ext;
    int64_t timestamp = 0;
    std::vector<std::shared_ptr<PersonalFeedComponent>> pics;

    // The cell layout of a feed type: 100-102 → 1, 200 → 3, 201 → 5, 300 → 4, else 2.
    static int styleForFeedType(int feedType);

    const KeyMap* keyMapDictionary() const override;
    const base::ClassInfo* classForKey(std::string_view key) const override;
    void setFromDictionary(const base::Json& dictionary) override;
};
