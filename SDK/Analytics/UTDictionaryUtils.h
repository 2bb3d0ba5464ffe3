// Dictionary helpers of the analytics SDK. Stateless; any thread.
#pragma once

#include "base/Json.h"

class UTDictionaryUtils final {
public:
    UTDictionaryUtils() = delete;

    // Null for a non-object; otherwise a copy in which each entry whose value is a text has
    // its key and value percent-encoded (UTURLUtils::encodeURL); other entries stay.
    static base::Json convertUrlEncodeFormat(const base::Json& dict);
    // Both objects: a copy of the base with every entry of the overriding one that has a
    // non-empty key and a non-null value written over. One object: that one. Neither: null.
    static base::Json mergeDictionary(const base::Json& base, const base::Json& newDict);
};
