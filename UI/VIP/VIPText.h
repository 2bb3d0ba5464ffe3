// Text helpers of the member-club and red-packet screens: filling a format of the string
// table, and attributed texts whose colour and size ranges are cut at the end of the text.
//
// Contract: pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ui/AttributedString.h"
#include "ui/Color.h"
#include "ui/Font.h"

// `format` with each "%@", "%d" or "%ld" filled by the next argument, in order; a format
// with fewer places drops the rest, one with more leaves them empty.
std::string vipFormat(const std::string& format, const std::vector<std::string>& args);
// The localised format of `key` filled with `args`.
std::string vipLocalized(const std::string& key, const std::vector<std::string>& args = {});

// Sets font and colour over [location, location + length) of `text`, cut at its end.
void vipStyleRange(ui::AttributedString& text, std::size_t location, std::size_t length, const ui::Font& font,
                   const ui::Color& colour);
// A left-aligned, tail-truncated text in one font and colour.
ui::AttributedString vipPlainText(const std::string& text, const ui::Font& font, const ui::Color& colour);
