#include "SDK/Gateway/VADODRequestDataSource.h"

#include <string_view>
#include <utility>

#include "SDK/Gateway/VADODJSON.h"
#include "base/TextEncoding.h"

namespace {

// Strings travel as they are; every other value as its JSON text.
std::string wireText(const base::Json& value) {
    return value.is_string() ? value.get<std::string>() : kvJSONString(value);
}

// Appends the object's members as a query ("k=v&k2=v2"), each key and value percent-encoded,
// in the object's order; the member named `leftOut`, if any, is not in it.
void appendQuery(std::string& query, const base::Json& dictionary, std::string_view leftOut = {}) {
    if (!dictionary.is_object()) return;
    const size_t start = query.size();
    for (const auto& [key, value] : dictionary.items()) {
        if (!leftOut.empty() && key == leftOut) continue;
        if (query.size() != start) query += '&';
        // The unreserved set leaves "!*'();:@&=+$,/?%#[]" and everything outside a URL escaped.
        base::appendPercentEncoded(query, key);
        query += '=';
        if (value.is_string())
            base::appendPercentEncoded(query, value.get_ref<const std::string&>());
        else
            base::appendPercentEncoded(query, kvJSONString(value));
    }
}

std::string queryOf(const base::Json& dictionary, std::string_view leftOut = {}) {
    std::string query;
    appendQuery(query, dictionary, leftOut);
    return query;
}

}  // namespace

void VADODRequestDataSource::addParam(base::Json value, const std::string& key) {
    signedDataText_.reset();
    if (key.empty()) return;
    paramDict_[key] = value.is_null() ? base::Json(std::string()) : std::move(value);
}

base::Json VADODRequestDataSource::getParamForKey(const std::string& key) const {
    if (key.empty()) return nullptr;
    auto it = paramDict_.find(key);
    return it == paramDict_.end() ? base::Json(nullptr) : *it;
}

void VADODRequestDataSource::removeParamForKey(const std::string& key) {
    signedDataText_.reset();
    if (!key.empty()) paramDict_.erase(key);
}

void VADODRequestDataSource::addOperationParam(const base::Json& value, const std::string& key,
                                               const std::string& operationKey) {
    signedDataText_.reset();
    if (value.is_null() || key.empty() || operationKey.empty()) return;
    base::Json& inner = paramDict_[operationKey];
    if (!inner.is_object()) inner = base::Json::object();
    inner[key] = value;
}

base::Json VADODRequestDataSource::getOperationParamByParamKey(
    const std::string& key, const std::string& operationKey) const {
    if (key.empty() || operationKey.empty()) return nullptr;
    auto outer = paramDict_.find(operationKey);
    if (outer == paramDict_.end() || !outer->is_object()) return nullptr;
    auto it = outer->find(key);
    return it == outer->end() ? base::Json(nullptr) : *it;
}

void VADODRequestDataSource::removeOperationParamByParamKey(const std::string& key,
                                                            const std::string& operationKey) {
    signedDataText_.reset();
    if (key.empty() || operationKey.empty()) return;
    auto outer = paramDict_.find(operationKey);
    if (outer != paramDict_.end() && outer->is_object()) outer->erase(key);
}

void VADODRequestDataSource::addRequestHeader(const std::string& name, const std::string& value) {
    if (name.empty() || value.empty()) return;
    for (auto& [existing, text] : headers_) {
        if (existing == name) {
            text = value;
            return;
        }
    }
    headers_.emplace_back(name, value);
}

std::string VADODRequestDataSource::dictToQueryString(const base::Json& dictionary) {
    return queryOf(dictionary);
}

std::optional<std::string> VADODRequestDataSource::requestURL() {
    std::string_view leftOut;
    if (!usePost) {
    } else if (serverKind == Gateway) {
        leftOut = "data";  // the business data goes in the form, not the URL
    } else if (serverKind == OpenPlatform) {
        return mainURL;
    } else {
        return std::nullopt;
    }
    // The query is written straight after the endpoint and its separator, in one buffer.
    std::string url;
    url.reserve(mainURL.size() + 1 + 48 * paramDict_.size());  // most members take less
    url += mainURL;
    url += mainURL.find('?') == std::string::npos ? '?' : '&';
    const size_t queryStart = url.size();
    appendQuery(url, paramDict_, leftOut);
    if (url.size() == queryStart) return mainURL;
    return url;
}

std::optional<bool> VADODRequestDataSource::reuquestIsPost() {
    return !files_.empty() || usePost;
}

std::optional<std::vector<std::pair<std::string, std::string>>>
VADODRequestDataSource::httpRequestHeader() {
    return headers_;
}

std::optional<std::vector<std::pair<std::string, std::string>>>
VADODRequestDataSource::requestPostValue() {
    std::optional<std::string> signedText = std::exchange(signedDataText_, std::nullopt);
    std::vector<std::pair<std::string, std::string>> fields;
    if (!usePost) return fields;
    if (serverKind == Gateway) {
        auto data = paramDict_.find("data");
        if (data != paramDict_.end())
            fields.emplace_back("data", signedText ? std::move(*signedText) : kvJSONString(*data));
    } else if (serverKind == OpenPlatform) {
        for (const auto& [key, value] : paramDict_.items()) fields.emplace_back(key, wireText(value));
    }
    return fields;
}

std::optional<std::vector<VADODSendFileObject>> VADODRequestDataSource::requestPostData() {
    return files_;
}
