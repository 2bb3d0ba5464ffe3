// The properties of an analytics event as its record line carries them: the "k=v,k=v" text of
// the map (UTStringUtils::getDictDescribe: the map's key order, empty keys skipped, each value
// in its text form), made once when the event is committed instead of keeping a copy of the
// map. The record needs nothing else of the map: the field checks and escapes give the same
// result on the joined text as on each key and value, since the separators '=' and ',' can
// neither form nor split a line feed, "||", "dep", "idx" or "_cp". Where the map has a key
// "_cp", the place of its value is kept, so that a sampled event sets it as the map would.
//
// Contract: a value; assign() reuses the room the text already has.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/Json.h"

class UTEventProperties final {
public:
    UTEventProperties() = default;
    explicit UTEventProperties(const base::Json& map) { assign(map); }

    // A map's description; anything but a map has no properties.
    void assign(const base::Json& map);
    void clear();

    // The description; empty when the map wrote no pair.
    const std::string& text() const { return text_; }
    bool empty() const { return text_.empty(); }
    // The description of the map with "_cp" set to `cp`: the map's own "_cp" value replaced
    // where it stands, else the pair added last.
    std::string textWithCp(std::string_view cp) const;

private:
    std::string text_;
    size_t cpValueAt_ = std::string::npos;  // where the value of a key "_cp" starts
    size_t cpValueLength_ = 0;
};
