// Reply checks of the analytics endpoints. Stateless; any thread.
#pragma once

#include <optional>
#include <string>

class UTApiUtils final {
public:
    UTApiUtils() = delete;

    // True for a JSON object whose "success" is the text "success"; false for anything else,
    // a missing or unparsable body included.
    static bool isSuccessResponse(const std::optional<std::string>& body);
};
