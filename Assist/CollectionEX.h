// Tolerant reads of JSON arrays and dictionaries, and small dictionary helpers.
//
// Contract: pure functions, callable from any thread. JSON null stands for the platform's
// null object and for "nil": a read that finds null, a missing key, an index out of range or
// a value of the other container kind answers null.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/Json.h"

namespace NSArrayEX {

// The element at the index; null when it is null, out of range, or `self` is no array.
base::Json safeObjectAtIndex(const base::Json& self, std::size_t index);
// Always null: code that expects a dictionary and holds an array reads nothing.
base::Json safeValueForKey(const base::Json& self, const std::string& key);

}  // namespace NSArrayEX

namespace NSDictionaryEX {

// The value for the key; null when it is null, missing, or `self` is no dictionary.
base::Json safeValueForKey(const base::Json& self, const std::string& key);
// Always null, the mirror of the array case.
base::Json safeObjectAtIndex(const base::Json& self, std::size_t index);

// A set held as a dictionary: every string maps to true.
base::Json dictionaryWithArray(const std::vector<std::string>& keys);
// True when every key has a value in `self`, null included (true for no keys).
bool arrayIsKeys(const base::Json& self, const std::vector<std::string>& keys);
// The SKU properties as one line: "key：value" pairs (full-width colon) in the dictionary's
// order, joined by the full-width comma "，"; "" for an empty dictionary.
std::string skuDictionaryToDescription(const base::Json& self);

}  // namespace NSDictionaryEX
