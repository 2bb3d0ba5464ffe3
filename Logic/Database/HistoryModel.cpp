#include "Logic/Database/HistoryModel.h"

#include "base/Clock.h"

namespace history_model {

int64_t wholeNumber(const base::Json& value) {
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) return static_cast<int64_t>(value.get<double>());
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) {
        try {
            return std::stoll(value.get<std::string>());
        } catch (...) {
            return 0;
        }
    }
    return 0;
}

std::string text(const base::Json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

int64_t nowSeconds() { return static_cast<int64_t>(base::Clock::now()); }

}  // namespace history_model

HistoryModel::HistoryModel() : timestamp(history_model::nowSeconds()) {}

HistoryModel HistoryModel::fromDictionary(const base::Json& dict) {
    HistoryModel record;
    if (!dict.is_object()) return record;
    auto field = [&dict](const char* key) { return dict.contains(key) ? dict.at(key) : base::Json(); };
    record.hid = static_cast<int>(history_model::wholeNumber(field("id")));
    record.type = static_cast<int>(history_model::wholeNumber(field("type")));
    record.name = history_model::text(field("name"));
    record.summary = history_model::text(field("summary"));
    record.image = history_model::text(field("image"));
    record.content = field("content");
    const base::Json extend = field("extend");
    if (extend.is_object()) record.extend = extend;
    const int64_t stamp = history_model::wholeNumber(field("timestamp"));
    if (stamp != 0) record.timestamp = stamp;
    record.dataId = history_model::wholeNumber(field("dataId"));
    return record;
}

base::Json HistoryModel::toDictionary() const {
    base::Json dict = base::Json::object();
    dict["id"] = hid;
    dict["type"] = type;
    dict["name"] = name;
    dict["summary"] = summary;
    dict["image"] = image;
    dict["content"] = content.is_null() ? base::Json("") : content;
    if (extend.is_object() && !extend.empty()) dict["extend"] = extend;
    dict["timestamp"] = timestamp;
    dict["dataId"] = dataId;
    return dict;
}
