// The page-tracking record a screen carries and hands on to the screens it opens: which list,
// which position, which campaign brought the shopper here. A value object: copies are
// independent.
//
// Contract: main thread only (no shared state). A copy (copy()) carries the list type and the
// three parameter collections; its action, object type and object id start empty again.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

class UserTrackRecordV2 {
public:
    UserTrackRecordV2() = default;
    // From the dictionary form (texts or collections per key, see the .cpp); nullptr for a
    // value that is not an object.
    static std::shared_ptr<UserTrackRecordV2> initWithDictionary(const base::Json& dictionary);
    std::shared_ptr<UserTrackRecordV2> copy() const;

    std::string listType;
    std::vector<std::string> listParam;
    std::map<std::string, std::string> midParam;
    std::map<std::string, std::string> otherParam;
    std::string action;
    std::string objectType;
    std::string objectID;

    // {"list_type", "list_param", "middle_param", "other_param", "action", "object_type",
    // "object_id"} with the collections in their text forms and "," and "=" escaped.
    base::Json convertToDictionary() const;
    base::Json proxyForJson() const { return convertToDictionary(); }
    std::string description() const;

    // Entries joined by "_" ("_" inside written "%5F", empty entries "0"); "0" when empty.
    static std::string convertArrayToString(const std::vector<std::string>& list);
    // "key:value" joined by ";"; "0" when empty.
    static std::string convertDictionaryToString(const std::map<std::string, std::string>& map);
    void applyStringTolistParam(const std::string& text);
    void applyStringToMidParam(const std::string& text);
    void applyStringToOtherParam(const std::string& text);

    void clearListParam() { listParam.clear(); }
    // An empty or missing text adds "0".
    void addListParam(const std::optional<std::string>& text);
    // Pads with "0" up to the index, then replaces the entry there (a missing text is "0").
    void setListParam(const std::optional<std::string>& text, size_t index);
    // Only for a non-empty key; an empty value is stored as "0".
    void setMidParam(const std::string& value, const std::string& key);
    void setOtherParam(const std::string& key, const std::string& value);
};
