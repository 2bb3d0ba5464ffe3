#include "SDK/Analytics/UTEventProperties.h"

#include "SDK/Analytics/UTStringUtils.h"

void UTEventProperties::assign(const base::Json& map) {
    clear();
    if (!map.is_object())
        return;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::string& key = it.key();
        if (key.empty())
            continue;
        if (!text_.empty())
            text_ += ',';
        text_ += key;
        text_ += '=';
        const size_t valueAt = text_.size();
        const base::Json& value = it.value();
        if (value.is_string())
            text_ += value.get_ref<const std::string&>();
        else
            text_ += UTStringUtils::textForm(value);
        if (key == "_cp") {
            cpValueAt_ = valueAt;
            cpValueLength_ = text_.size() - valueAt;
        }
    }
}

void UTEventProperties::clear() {
    text_.clear();
    cpValueAt_ = std::string::npos;
    cpValueLength_ = 0;
}

std::string UTEventProperties::textWithCp(std::string_view cp) const {
    std::string out;
    out.reserve(text_.size() + cp.size() + 5);
    if (cpValueAt_ != std::string::npos) {
        out.append(text_, 0, cpValueAt_);
        out += cp;
        out.append(text_, cpValueAt_ + cpValueLength_);
        return out;
    }
    out = text_;
    if (!out.empty())
        out += ',';
    out += "_cp=";
    out += cp;
    return out;
}
