// URL helpers: server text made into a URL, queries built and read.
//
// Contract: pure functions, callable from any thread. URLs are their text; "nil" results are
// std::nullopt. Warnings (a query value that is not text) go to the app log.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Json.h"

namespace NSURLEX {

// The text without leading and trailing white space and line ends, with every character
// that may not stand in a URL percent-escaped in UTF-8; nullopt when nothing is left.
// The way server text becomes a URL.
std::optional<std::string> URLWithStringAddingPercentEscapes(std::string_view string);

// `base` with the dictionary's entries appended as "key=value" pairs, in the dictionary's
// order, after "&" when `base` already has a query and "?" otherwise. Values are escaped
// (everything but letters, digits and "-._~"); keys are taken as they stand. A value that is
// not text is logged and written as its text. An empty dictionary leaves the bare separator.
std::string urlWith(std::string_view base, const base::Json& queryParams);

// The URL's query as a dictionary of text: split at "&", then at the first "="; values are
// percent-decoded (kept as they stand when that fails); a part without "=" maps to "";
// a later key wins. nullopt when the URL has no query.
std::optional<base::Json> queryParams(std::string_view url);

}  // namespace NSURLEX
