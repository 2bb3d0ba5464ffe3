// Property lists on libplist. Values are base::Json: dictionaries (key order kept), arrays,
// strings, integers, reals, booleans, and data and dates as the binary values of Json.h.
// Reading accepts XML and binary lists; writing gives XML. JSON null has no plist form and
// is left out of dictionaries and arrays (a top-level null fails to write).
#pragma once

#include <optional>
#include <string>

#include "base/Json.h"

namespace base {

class Plist final {
public:
    static std::optional<Json> read(const Data& data);
    static std::optional<Data> writeXml(const Json& value);
    static std::optional<Data> writeBinary(const Json& value);

    static std::optional<Json> readFile(const std::string& path);
    // Writes XML atomically.
    static bool writeFile(const std::string& path, const Json& value);
};

}  // namespace base
