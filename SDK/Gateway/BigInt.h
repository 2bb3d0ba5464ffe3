// Arbitrary-precision signed integers kept as decimal digits, just enough for the login's
// RSA step: sums, differences, products, long division, modular powers, decimal and
// hexadecimal text.
//
// Contract: plain values, any thread, no shared state. Failures (bad input text, shifting
// past the digits, a negative exponent, running out of memory) throw rsa::BigIntException
// with the error text; the password encryption catches them all, nothing leaves it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rsa {

// A failure of the big-integer or RSA code, carrying its "Error ..." text.
class BigIntException : public std::runtime_error {
public:
    explicit BigIntException(const std::string& text) : std::runtime_error(text) {}
};

class BigInt final {
public:
    BigInt();  // zero, room for 10 digits
    BigInt(uint32_t value);  // NOLINT: implicit, as small constants are used in arithmetic
    // Optional "-" or "+", then decimal digits; leading zeros are dropped ("-0" is zero).
    explicit BigInt(std::string_view text);
    BigInt(const BigInt& other);
    BigInt& operator=(const BigInt& other);
    // A moved-from BigInt may only be assigned to or destroyed.
    BigInt(BigInt&&) noexcept = default;
    BigInt& operator=(BigInt&&) noexcept = default;

    friend BigInt operator+(const BigInt& a, const BigInt& b);
    friend BigInt operator-(const BigInt& a, const BigInt& b);
    friend BigInt operator*(const BigInt& a, const BigInt& b);
    BigInt& operator+=(const BigInt& other);
    BigInt& operator*=(const BigInt& other);
    BigInt& operator--();          // value minus one
    BigInt operator-() const;      // negation; zero stays positive
    friend bool operator==(const BigInt& a, const BigInt& b);

    BigInt Abs() const;
    // Quotient and remainder of |dividend| / |divisor| (both non-negative).
    static void divide(const BigInt& dividend, const BigInt& divisor, BigInt& quotient,
                       BigInt& remainder);
    void shiftLeft(uint32_t n);   // value × 10^n; zero stays zero
    void shiftRight(uint32_t n);  // drops the n lowest digits; n must be below the digit count
    void expandTo(uint32_t newCapacity);  // room for that many digits, value kept
    // value = value^exponent mod modulus.
    void SetPowerMod(const BigInt& exponent, const BigInt& modulus);

    std::string ToString() const;
    // Lower-case hexadecimal of the magnitude, two digits per byte ("00" for zero). Only the
    // low 512 bytes are kept.
    std::string ToHexString() const;

    // 0 when equal, 1 when the first is greater, 2 when smaller. A longer digit array counts
    // as greater before the signs are looked at; with equal lengths the signs decide, then
    // the digits from the most significant. Meant for non-negative values.
    static int compareNumbers(const uint8_t* a, uint32_t lengthA, const uint8_t* b,
                              uint32_t lengthB, bool positiveA, bool positiveB);

    uint32_t length() const { return length_; }
    uint32_t capacity() const { return capacity_; }
    bool isPositive() const { return positive_; }
    bool isZero() const { return length_ == 1 && digits_[0] == 0; }

private:
    static uint32_t capacityFor(uint32_t length);
    void allocate(uint32_t capacity, const char* errorText);
    void ensureCapacity(uint32_t needed);
    void trim();  // drops leading zero digits; zero becomes positive
    int compareMagnitude(const BigInt& other) const;
    static BigInt addMagnitudes(const BigInt& a, const BigInt& b);
    static BigInt subtractMagnitudes(const BigInt& larger, const BigInt& smaller);
    // Value of the `count` most significant digits.
    uint32_t leadingDigits(uint32_t count) const;

    std::vector<uint8_t> digits_;  // least significant first; size() is the capacity
    uint32_t capacity_ = 0;
    uint32_t length_ = 1;
    bool positive_ = true;
};

}  // namespace rsa
