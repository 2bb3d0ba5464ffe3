#include "store/Value.h"

#include <cmath>
#include <cstdio>

namespace store {

int64_t Value::toInt64() const {
    if (auto* n = std::get_if<int64_t>(&v_)) return *n;
    if (auto* d = std::get_if<double>(&v_)) return std::isfinite(*d) ? static_cast<int64_t>(*d) : 0;
    if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
    if (auto* t = std::get_if<base::Date>(&v_)) return static_cast<int64_t>(t->seconds);
    return 0;
}

double Value::toDouble() const {
    if (auto* n = std::get_if<int64_t>(&v_)) return static_cast<double>(*n);
    if (auto* d = std::get_if<double>(&v_)) return *d;
    if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
    if (auto* t = std::get_if<base::Date>(&v_)) return t->seconds;
    return 0;
}

bool Value::toBool() const { return toDouble() != 0; }

std::string Value::toString() const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    if (auto* n = std::get_if<int64_t>(&v_)) return std::to_string(*n);
    if (auto* b = std::get_if<bool>(&v_)) return *b ? "1" : "0";
    if (auto* d = std::get_if<double>(&v_)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", *d);
        return text;
    }
    return "";
}

base::Date Value::toDate() const {
    if (auto* t = std::get_if<base::Date>(&v_)) return *t;
    return base::Date(toDouble());
}

base::Data Value::toData() const {
    if (auto* d = std::get_if<base::Data>(&v_)) return *d;
    if (auto* s = std::get_if<std::string>(&v_)) return base::dataFromString(*s);
    return {};
}

}  // namespace store
