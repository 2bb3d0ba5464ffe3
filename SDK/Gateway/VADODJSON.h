// The gateway client's JSON and MD5 helpers: thin names over the platform's JSON reader and
// writer and its digests, used by every part of the library.
//
// Contract: pure; any thread. A text or byte buffer that is not JSON reads as nullopt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Data.h"
#include "base/Json.h"

// Compact JSON text of a value. A string is written as a JSON string value (quotes and
// escapes), and so is a number on its own: 5 becomes "\"5\"". Numbers inside containers stay
// numbers. Null writes "null".
std::string kvJSONString(const base::Json& value);
base::Data kvJSONData(const base::Json& value);
// The parsed value; containers are always mutable in C++, so the two readers agree.
std::optional<base::Json> kvObjectFromJSONString(std::string_view text);
std::optional<base::Json> kvMutableObjectFromJSONString(std::string_view text);
std::optional<base::Json> kvObjectFromJSONData(const base::Data& data);
std::optional<base::Json> kvMutableObjectFromJSONData(const base::Data& data);

// 32 upper-case hexadecimal digits of the MD5 of the text's UTF-8 bytes.
std::string vadodMd5(std::string_view text);
// The same over bytes.
std::string vadodMd5ForString(const base::Data& bytes);
// The 16 raw digest bytes.
base::Data vadodMd5ForData(const base::Data& bytes);
