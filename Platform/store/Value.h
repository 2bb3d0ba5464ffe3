// A stored value: nothing (null), a whole number, a double, a boolean, a text, bytes or a date.
//
// Contract: a plain value type, copied freely between threads. Whole numbers of every width
// are held as int64_t; a value converts to the other number kinds when read as one, and a
// text is never read as a number (toInt64 of a text is 0).
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "base/Data.h"
#include "base/Date.h"

namespace store {

class Value {
public:
    using Storage = std::variant<std::monostate, int64_t, double, bool, std::string, base::Data,
                                 base::Date>;

    Value() = default;
    Value(std::nullptr_t) {}
    template <std::integral T>
    Value(T number) {
        if constexpr (std::is_same_v<T, bool>)
            v_ = number;
        else
            v_ = static_cast<int64_t>(number);
    }
    template <std::floating_point T>
    Value(T number) : v_(static_cast<double>(number)) {}
    Value(const char* text) : v_(std::string(text ? text : "")) {}
    Value(std::string text) : v_(std::move(text)) {}
    Value(std::string_view text) : v_(std::string(text)) {}
    Value(base::Data bytes) : v_(std::move(bytes)) {}
    Value(base::Date date) : v_(date) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isNumber() const {  // a whole number, a double or a boolean
        return std::holds_alternative<int64_t>(v_) || std::holds_alternative<double>(v_) ||
               std::holds_alternative<bool>(v_);
    }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isDate() const { return std::holds_alternative<base::Date>(v_); }
    bool isData() const { return std::holds_alternative<base::Data>(v_); }

    int64_t toInt64() const;
    double toDouble() const;  // a date reads as its seconds since 1970
    bool toBool() const;
    std::string toString() const;  // the text; numbers in decimal; "" for the rest
    base::Date toDate() const;
    base::Data toData() const;

    const Storage& storage() const { return v_; }
    friend bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

private:
    Storage v_;
};

}  // namespace store
