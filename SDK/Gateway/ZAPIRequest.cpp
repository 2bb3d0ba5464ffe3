#include "SDK/Gateway/ZAPIRequest.h"

#include <string_view>

#include "base/JsonRead.h"

std::string ZAPIRequest::responseMemberName(const std::string& method) {
    constexpr std::string_view kPrefix = "virivo.";
    std::string name;
    for (size_t i = 0; i < method.size();) {
        if (method.compare(i, kPrefix.size(), kPrefix) == 0) {
            i += kPrefix.size();
            continue;
        }
        name += method[i] == '.' ? '_' : method[i];
        ++i;
    }
    return name + "_response";
}

std::optional<base::Json> ZAPIRequest::responseJSON() const {
    auto whole = KVSDKZAPIServer::responseJSON();
    if (!whole || !whole->is_object()) return std::nullopt;
    // The method as sent; params() is not const because it makes the data source on demand.
    const std::string method =
        base::jsonString(const_cast<ZAPIRequest*>(this)->params(), "method");
    const std::string member = responseMemberName(method);
    if (!whole->contains(member)) return std::nullopt;
    return (*whole)[member];
}
