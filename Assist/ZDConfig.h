// The process-wide configuration store: string keys to JSON values (text, numbers, booleans,
// dictionaries, arrays), filled once at launch by the project configuration and read by every
// subsystem for endpoints, identifiers, switches and time-outs.
//
// Contract:
// - Class operations only. Any thread may call; one lock guards the store, and every read
//   answers a copy, so a reader never sees a half-written value.
// - The store does not exist until the first value is stored (set..., add). Before that,
//   get() throws base::Exception "ConfigNotInitialize" ("config not initialize"); every other
//   getter answers an empty value. clear() empties an existing store; it never removes it.
// - A missing key answers null / nullopt / 0 / false; get() also logs
//   "InvaildKeyValue <key> is nil".
// - Typed getters convert the way the platform does: numeric text reads as a number
//   ("2" → 2), numbers and booleans convert into each other.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/Json.h"

class ZDConfig final {
public:
    ZDConfig() = delete;

    // The stored value; null (with a log line) when the key is missing. Throws base::Exception
    // "ConfigNotInitialize" when the store was never filled.
    static base::Json get(const std::string& key);

    // The value as text: text as stored, numbers and booleans as their decimal text;
    // nullopt when missing, null, a dictionary or an array.
    static std::optional<std::string> stringValue(const std::string& key);
    // The value only when it is a dictionary (an array); else nullopt.
    static std::optional<base::Json> dictionaryValue(const std::string& key);
    static std::optional<base::Json> arrayValue(const std::string& key);
    static int64_t integerValue(const std::string& key);
    static double floatValue(const std::string& key);
    static bool boolValue(const std::string& key);
    static bool has(const std::string& key);

    // Store a value (creating the store first when needed). A null value removes the key.
    static void setValue(const std::string& key, const base::Json& value);
    static void setBoolValue(const std::string& key, bool flag);
    static void setIntegerValue(const std::string& key, int64_t value);
    // Merges every entry of a dictionary into the store, overwriting existing keys;
    // a value that is not a dictionary is ignored (the store is still created).
    static void add(const base::Json& dictionary);

    // A copy of the whole store; nullopt before it was created.
    static std::optional<base::Json> getAll();
    // Removes every entry; does nothing before the store was created.
    static void clear();
};
