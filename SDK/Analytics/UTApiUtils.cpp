#include "SDK/Analytics/UTApiUtils.h"

#include "base/Json.h"

bool UTApiUtils::isSuccessResponse(const std::optional<std::string>& body) {
    if (!body)
        return false;
    auto parsed = base::parseJson(*body);
    if (!parsed || !parsed->is_object())
        return false;
    auto found = parsed->find("success");
    return found != parsed->end() && found->is_string() && found->get<std::string>() == "success";
}
