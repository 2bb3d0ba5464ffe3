// Date formatting for the scanner with one formatter per thread: a format that is empty means
// "HH:mm:ss"; a locale given to the parsing form stays set on that thread's formatter.
//
// Contract: any thread (each thread has its own formatter).
#pragma once

#include <optional>
#include <string>

#include "base/Date.h"

namespace LMFormatString {

std::string stringWithFormat_LM(base::Date date, const std::string& format);
std::optional<base::Date> dateFromString_LM(const std::string& text, const std::string& format);
std::optional<base::Date> dateFromString_LM(const std::string& text, const std::string& format,
                                            const std::optional<std::string>& locale);

}  // namespace LMFormatString
