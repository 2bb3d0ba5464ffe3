#include "UI/Kit/UserTrackRecordV2.h"

#include <string_view>

#include "base/StringUtil.h"

namespace {

// Splits like the platform's component splitting: "" gives one empty part, "a;" gives "a", "".
std::vector<std::string> splitTrackText(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

void readMap(const std::string& text, std::map<std::string, std::string>& map) {
    for (const std::string& piece : splitTrackText(text, ';')) {
        std::vector<std::string> pair = splitTrackText(piece, ':');
        if (pair.size() == 2)
            map[pair[0]] = pair[1];
    }
}

// Copies the text values of a JSON object; values of other kinds are skipped.
void copyMap(const base::Json& object, std::map<std::string, std::string>& map) {
    map.clear();
    for (const auto& [key, value] : object.items())
        if (value.is_string())
            map[key] = value.get<std::string>();
}

// The collected values travel inside "key=value,..." argument texts, so those two are escaped.
std::string escapeSeparators(const std::string& text) {
    return base::replaceAll(base::replaceAll(text, ",", "%2C"), "=", "%3D");
}

}  // namespace

std::shared_ptr<UserTrackRecordV2> UserTrackRecordV2::initWithDictionary(const base::Json& dictionary) {
    if (!dictionary.is_object())
        return nullptr;
    auto record = std::make_shared<UserTrackRecordV2>();
    auto text = [&](const char* key, std::string& field) {
        auto found = dictionary.find(key);
        if (found != dictionary.end() && found->is_string())
            field = found->get<std::string>();
    };
    text("list_type", record->listType);
    text("action", record->action);
    text("object_type", record->objectType);
    text("object_id", record->objectID);

    if (auto list = dictionary.find("list_param"); list != dictionary.end()) {
        if (list->is_string()) {
            record->applyStringTolistParam(list->get<std::string>());
        } else if (list->is_array()) {
            record->listParam.clear();
            for (const base::Json& entry : *list)
                if (entry.is_string())
                    record->listParam.push_back(entry.get<std::string>());
        }
    }
    auto map = [&](const char* key, std::map<std::string, std::string>& field) {
        auto found = dictionary.find(key);
        if (found == dictionary.end())
            return;
        if (found->is_string())
            readMap(found->get<std::string>(), field);
        else if (found->is_object())
            copyMap(*found, field);
    };
    map("middle_param", record->midParam);
    map("other_param", record->otherParam);
    return record;
}

std::shared_ptr<UserTrackRecordV2> UserTrackRecordV2::copy() const {
    auto record = std::make_shared<UserTrackRecordV2>();
    record->listType = listType;
    record->listParam = listParam;
    record->midParam = midParam;
    record->otherParam = otherParam;
    return record;
}

base::Json UserTrackRecordV2::convertToDictionary() const {
    return base::Json{
        {"list_type", escapeSeparators(listType)},
        {"list_param", escapeSeparators(convertArrayToString(listParam))},
        {"middle_param", escapeSeparators(convertDictionaryToString(midParam))},
        {"other_param", escapeSeparators(convertDictionaryToString(otherParam))},
        {"action", escapeSeparators(action)},
        {"object_type", escapeSeparators(objectType)},
        {"object_id", escapeSeparators(objectID)},
    };
}

std::string UserTrackRecordV2::description() const {
    return base::dumpJson(convertToDictionary(), 2);
}

std::string UserTrackRecordV2::convertArrayToString(const std::vector<std::string>& list) {
    if (list.empty())
        return "0";
    std::string text;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += '_';
        text += list[i].empty() ? "0" : base::replaceAll(list[i], "_", "%5F");
    }
    return text;
}

std::string UserTrackRecordV2::convertDictionaryToString(const std::map<std::string, std::string>& map) {
    if (map.empty())
        return "0";
    std::string text;
    for (const auto& [key, value] : map) {
        if (!text.empty())
            text += ';';
        text += key + ":" + value;
    }
    return text;
}

void UserTrackRecordV2::applyStringTolistParam(const std::string& text) {
    listParam = splitTrackText(text, '_');
}

void UserTrackRecordV2::applyStringToMidParam(const std::string& text) {
    readMap(text, midParam);
}

void UserTrackRecordV2::applyStringToOtherParam(const std::string& text) {
    readMap(text, otherParam);
}

void UserTrackRecordV2::addListParam(const std::optional<std::string>& text) {
    listParam.push_back(text && !text->empty() ? *text : "0");
}

void UserTrackRecordV2::setListParam(const std::optional<std::string>& text, size_t index) {
    if (listParam.size() < index + 1)
        listParam.resize(index + 1, "0");
    listParam[index] = text.value_or("0");
}

void UserTrackRecordV2::setMidParam(const std::string& value, const std::string& key) {
    if (!key.empty())
        midParam[key] = value.empty() ? "0" : value;
}

void UserTrackRecordV2::setOtherParam(const std::string& key, const std::string& value) {
    if (!key.empty())
        otherParam[key] = value.empty() ? "0" : value;
}
