// Decoding of HTML character entities in server text.
//
// Contract: a pure function, callable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace NSStringKVSDKHTMLEntities {

// The text with "&amp;", "&apos;", "&quot;", "&lt;", "&gt;", "&nbsp;", "&cap;", "&middot;"
// and numeric entities ("&#65;", "&#x41;", the ";" optional) replaced by their characters.
// Any other "&" passes through unchanged. A numeric entity that does not read as a character
// is kept as it stands and logged. Text without "&" comes back unchanged.
std::string stringByDecodingHTMLEntities(std::string_view self);

}  // namespace NSStringKVSDKHTMLEntities
