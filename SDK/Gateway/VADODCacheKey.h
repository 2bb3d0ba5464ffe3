// The file-name form of a gateway cache key, shared by the reply-text cache and the download
// cache: letters, digits, "-", "_" and "." stay; every other byte, and a leading ".", becomes
// "%XX" (upper-case hex). The form is one-to-one and never holds "/", so a key cannot name a
// path outside its folder. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

std::string vadodFileNameForCacheKey(std::string_view key);
