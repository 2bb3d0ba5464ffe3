#include "Logic/Gateway/KVItem.h"

#include "Logic/Gateway/KVUser.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVItem, DAREV_PROPERTY(location));

KVItem::Text KVItem::textOf(const base::Json& value) {
    if (value.is_null())
        return std::nullopt;
    return base::stringValue(value);
}

void KVItem::setNum_iid(const base::Json& value) {
    // A numeric id only: a text keeps its digits as a number, anything else is no id.
    if (value.is_number_integer() || value.is_number_unsigned())
        num_iid_ = value;
    else if (value.is_number_float())
        num_iid_ = base::int64Value(value);
    else if (value.is_string() && !value.get_ref<const std::string&>().empty())
        num_iid_ = base::int64Value(value);
    else
        num_iid_ = nullptr;
}

std::vector<std::string> KVItem::keys() const {
    return {"pic_url", "num_iid", "title", "nick", "price", "type"};
}

void KVItem::setFromDictionary(const base::Json& dictionary) {
    KVModel::setFromDictionary(dictionary);
    if (dictionary.is_object())
        if (auto found = dictionary.find("location"); found != dictionary.end() && found->is_string())
            locationText = found->get<std::string>();
}

void KVItem::setValueForUndefinedKey(const base::Json& value, std::string_view key) {
    if (key == "num_iid") setNum_iid(value);
    else if (key == "pic_url") setPic_url(textOf(value));
    else if (key == "price") setPrice(textOf(value));
    else if (key == "post_fee") setPost_fee(textOf(value));
    else if (key == "promoted_service") setPromoted_service(textOf(value));
    else if (key == "title") title = textOf(value);
    else if (key == "nick") nick = textOf(value);
    else if (key == "type") type = textOf(value);
}

base::Json KVItem::valueForUndefinedKey(std::string_view key) const {
    if (key == "num_iid") return num_iid();
    if (key == "pic_url") return jsonOf(pic_url());
    if (key == "price") return jsonOf(price());
    if (key == "post_fee") return jsonOf(post_fee());
    if (key == "promoted_service") return jsonOf(promoted_service());
    if (key == "title") return jsonOf(title);
    if (key == "nick") return jsonOf(nick);
    if (key == "type") return jsonOf(type);
    return nullptr;
}
