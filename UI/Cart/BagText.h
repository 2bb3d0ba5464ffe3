// The cart's texts: a localized string, and the platform's format strings filled in order
// (%@ a text; %d, %ld, %lld an integer; %f with its flags and precision a number; %% a
// percent sign). An argument of the wrong kind, or a missing one, fills in nothing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>

namespace bag_text {

using Arg = std::variant<std::string, int64_t, double>;

std::string localized(const std::string& key);
std::string format(const std::string& format, std::initializer_list<Arg> args);
// The currency sign ("common_coin_type").
std::string coin();

}  // namespace bag_text
