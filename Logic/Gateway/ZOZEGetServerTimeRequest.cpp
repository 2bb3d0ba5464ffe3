#include "Logic/Gateway/ZOZEGetServerTimeRequest.h"

#include <charconv>
#include <string>

std::shared_ptr<ZOZEGetServerTimeRequest> ZOZEGetServerTimeRequest::create() {
    std::shared_ptr<ZOZEGetServerTimeRequest> request(new ZOZEGetServerTimeRequest);
    request->initWithMethod(kApiName);
    return request;
}

std::optional<int64_t> ZOZEGetServerTimeRequest::buildSince1970() const {
    const std::optional<base::Json> data = responseJSON();
    if (!data || !data->is_object()) return std::nullopt;
    auto found = data->find("t");
    if (found == data->end()) return std::nullopt;
    int64_t millis = 0;
    if (found->is_number_integer()) {
        millis = found->get<int64_t>();
    } else if (found->is_string()) {
        const std::string text = found->get<std::string>();
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), millis);
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    return millis / 1000;
}
