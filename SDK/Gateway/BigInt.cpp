#include "SDK/Gateway/BigInt.h"

#include <algorithm>
#include <array>
#include <new>

namespace rsa {

namespace {

constexpr uint32_t kDefaultCapacity = 10;
// Leading digits used for a quotient estimate: the value of nine digits fits 32 bits.
constexpr uint32_t kEstimateDigits = 9;
constexpr size_t kHexBytes = 512;

// acc = acc * factor + addend, in base 256, least significant byte first; carries past the
// top byte are lost.
void destructiveMulAdd(std::array<uint8_t, kHexBytes>& acc, uint32_t factor, uint32_t addend) {
    uint32_t carry = 0;
    for (uint8_t& byte : acc) {
        uint32_t product = byte * factor + carry;
        byte = static_cast<uint8_t>(product & 0xFF);
        carry = product >> 8;
    }
    carry = addend;
    for (size_t i = 0; i < acc.size() && carry != 0; ++i) {
        uint32_t sum = acc[i] + carry;
        acc[i] = static_cast<uint8_t>(sum & 0xFF);
        carry = sum >> 8;
    }
}

}  // namespace

uint32_t BigInt::capacityFor(uint32_t length) {
    return std::max<uint32_t>(static_cast<uint32_t>(length * 1.6 + 1), length);
}

void BigInt::allocate(uint32_t capacity, const char* errorText) {
    try {
        digits_.assign(capacity, 0);
    } catch (const std::bad_alloc&) {
        throw BigIntException(errorText);
    } catch (const std::length_error&) {
        throw BigIntException(errorText);
    }
    capacity_ = capacity;
}

BigInt::BigInt() {
    allocate(kDefaultCapacity, "Error BIGINT02: BigInt creation error (out of memory?).");
}

BigInt::BigInt(uint32_t value) {
    uint32_t count = 0;
    for (uint32_t rest = value; rest != 0; rest /= 10) ++count;
    length_ = std::max<uint32_t>(count, 1);
    allocate(capacityFor(length_), "Error BIGINT06: BigInt creation error (out of memory?).");
    for (uint32_t i = 0; i < count; ++i, value /= 10) digits_[i] = static_cast<uint8_t>(value % 10);
}

BigInt::BigInt(std::string_view text) {
    if (text.empty()) throw BigIntException("Error BIGINT03: Input string empty.");
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
        if (text.empty()) throw BigIntException("Error BIGINT03: Input string empty.");
    }
    for (char c : text)
        if (c < '0' || c > '9')
            throw BigIntException("Error BIGINT04: Input string contains characters other than digits.");
    size_t firstNonZero = text.find_first_not_of('0');
    std::string_view significant = firstNonZero == std::string_view::npos ? std::string_view("0")
                                                                          : text.substr(firstNonZero);
    length_ = static_cast<uint32_t>(significant.size());
    allocate(capacityFor(length_), "Error BIGINT05: BigInt creation error (out of memory?).");
    for (uint32_t i = 0; i < length_; ++i)
        digits_[i] = static_cast<uint8_t>(significant[length_ - 1 - i] - '0');
    positive_ = !negative || isZero();
}

BigInt::BigInt(const BigInt& other) : length_(other.length_), positive_(other.positive_) {
    uint32_t capacity = other.capacity_;
    if (length_ + 2 >= capacity || length_ * 4 < capacity) capacity = capacityFor(length_);
    allocate(capacity, "Error BIGINT08: BigInt creation error (out of memory?).");
    std::copy_n(other.digits_.begin(), length_, digits_.begin());
}

BigInt& BigInt::operator=(const BigInt& other) {
    if (this == &other) return *this;
    if (other.length_ + 2 >= capacity_ || other.length_ * 4 < capacity_)
        allocate(capacityFor(other.length_), "Error BIGINT09: BigInt assignment error (out of memory?).");
    else
        std::fill(digits_.begin(), digits_.end(), 0);
    std::copy_n(other.digits_.begin(), other.length_, digits_.begin());
    length_ = other.length_;
    positive_ = other.positive_;
    return *this;
}

void BigInt::expandTo(uint32_t newCapacity) {
    if (newCapacity < length_) return;  // the digits in use are always kept
    try {
        digits_.resize(newCapacity, 0);
    } catch (const std::exception&) {
        throw BigIntException("Error BIGINT01: BigInt creation error (out of memory?).");
    }
    capacity_ = newCapacity;
}

void BigInt::ensureCapacity(uint32_t needed) {
    if (needed > capacity_) expandTo(capacityFor(needed));
}

void BigInt::trim() {
    while (length_ > 1 && digits_[length_ - 1] == 0) --length_;
    if (isZero()) positive_ = true;
}

uint32_t BigInt::leadingDigits(uint32_t count) const {
    uint32_t value = 0;
    for (uint32_t i = 0; i < count; ++i) value = value * 10 + digits_[length_ - 1 - i];
    return value;
}

int BigInt::compareNumbers(const uint8_t* a, uint32_t lengthA, const uint8_t* b, uint32_t lengthB,
                           bool positiveA, bool positiveB) {
    if (lengthA > lengthB) return 1;
    if (lengthA < lengthB) return 2;
    if (positiveA && !positiveB) return 1;
    if (!positiveA && positiveB) return 2;
    for (uint32_t i = lengthA; i-- > 0;) {
        if (a[i] > b[i]) return 1;
        if (a[i] < b[i]) return 2;
    }
    return 0;
}

int BigInt::compareMagnitude(const BigInt& other) const {
    return compareNumbers(digits_.data(), length_, other.digits_.data(), other.length_, true, true);
}

BigInt BigInt::addMagnitudes(const BigInt& a, const BigInt& b) {
    const BigInt& longer = a.length_ >= b.length_ ? a : b;
    const BigInt& shorter = a.length_ >= b.length_ ? b : a;
    BigInt sum;
    sum.ensureCapacity(longer.length_ + 1);
    uint8_t carry = 0;
    for (uint32_t i = 0; i < longer.length_; ++i) {
        uint8_t digit = longer.digits_[i] + (i < shorter.length_ ? shorter.digits_[i] : 0) + carry;
        carry = digit >= 10;
        sum.digits_[i] = carry ? digit - 10 : digit;
    }
    sum.length_ = longer.length_;
    if (carry) sum.digits_[sum.length_++] = 1;
    return sum;
}

BigInt BigInt::subtractMagnitudes(const BigInt& larger, const BigInt& smaller) {
    BigInt difference;
    difference.ensureCapacity(larger.length_);
    int borrow = 0;
    for (uint32_t i = 0; i < larger.length_; ++i) {
        int digit = larger.digits_[i] - (i < smaller.length_ ? smaller.digits_[i] : 0) - borrow;
        borrow = digit < 0;
        difference.digits_[i] = static_cast<uint8_t>(borrow ? digit + 10 : digit);
    }
    difference.length_ = larger.length_;
    difference.trim();
    return difference;
}

BigInt operator+(const BigInt& a, const BigInt& b) {
    if (a.positive_ == b.positive_) {
        BigInt sum = BigInt::addMagnitudes(a, b);
        sum.positive_ = a.positive_;
        sum.trim();
        return sum;
    }
    // Opposite signs: the larger magnitude gives the sign.
    if (a.compareMagnitude(b) == 2) {
        BigInt difference = BigInt::subtractMagnitudes(b, a);
        difference.positive_ = b.positive_;
        difference.trim();
        return difference;
    }
    BigInt difference = BigInt::subtractMagnitudes(a, b);
    difference.positive_ = a.positive_;
    difference.trim();
    return difference;
}

BigInt operator-(const BigInt& a, const BigInt& b) { return a + (-b); }

BigInt operator*(const BigInt& a, const BigInt& b) {
    if (a.isZero() || b.isZero()) return BigInt();
    std::vector<uint32_t> columns(a.length_ + b.length_, 0);
    for (uint32_t i = 0; i < a.length_; ++i) {
        if (a.digits_[i] == 0) continue;
        for (uint32_t j = 0; j < b.length_; ++j) columns[i + j] += a.digits_[i] * b.digits_[j];
    }
    BigInt product;
    product.ensureCapacity(static_cast<uint32_t>(columns.size()));
    uint32_t carry = 0;
    for (size_t k = 0; k < columns.size(); ++k) {
        uint32_t value = columns[k] + carry;
        product.digits_[k] = static_cast<uint8_t>(value % 10);
        carry = value / 10;
    }
    product.length_ = static_cast<uint32_t>(columns.size());
    product.positive_ = a.positive_ == b.positive_;
    product.trim();
    return product;
}

BigInt& BigInt::operator+=(const BigInt& other) { return *this = *this + other; }
BigInt& BigInt::operator*=(const BigInt& other) { return *this = *this * other; }
BigInt& BigInt::operator--() { return *this = *this - BigInt(1u); }

BigInt BigInt::operator-() const {
    BigInt negated(*this);
    if (!negated.isZero()) negated.positive_ = !negated.positive_;
    return negated;
}

bool operator==(const BigInt& a, const BigInt& b) {
    return a.positive_ == b.positive_ && a.compareMagnitude(b) == 0;
}

BigInt BigInt::Abs() const {
    BigInt magnitude(*this);
    magnitude.positive_ = true;
    return magnitude;
}

void BigInt::shiftLeft(uint32_t n) {
    if (isZero() || n == 0) return;
    ensureCapacity(length_ + n);
    std::copy_backward(digits_.begin(), digits_.begin() + length_, digits_.begin() + length_ + n);
    std::fill_n(digits_.begin(), n, 0);
    length_ += n;
}

void BigInt::shiftRight(uint32_t n) {
    if (n >= length_) throw BigIntException("Error BIGINT00: Overflow on shift right.");
    std::copy(digits_.begin() + n, digits_.begin() + length_, digits_.begin());
    std::fill(digits_.begin() + (length_ - n), digits_.begin() + length_, 0);
    length_ -= n;
    trim();
}

void BigInt::divide(const BigInt& dividend, const BigInt& divisor, BigInt& quotient, BigInt& remainder) {
    if (divisor.isZero()) throw BigIntException("Error BIGINT: Division by zero.");
    const BigInt d = divisor.Abs();
    BigInt r = dividend.Abs();
    BigInt q;
    while (r.compareMagnitude(d) != 2) {
        // Estimate a quotient term from the leading digits, then line it up with the remainder.
        uint32_t remainderDigits = std::min(kEstimateDigits, r.length_);
        uint32_t divisorDigits = std::min(kEstimateDigits, d.length_);
        uint32_t leadR = r.leadingDigits(remainderDigits);
        uint32_t leadD = d.leadingDigits(divisorDigits);
        if (leadR < leadD && divisorDigits > 1) {
            --divisorDigits;
            leadD /= 10;
        }
        uint32_t term = std::max<uint32_t>(leadR / leadD, 1);
        uint32_t scale = (r.length_ - remainderDigits) - (d.length_ - divisorDigits);
        // The estimate may exceed the true term, since the divisor's low digits were left out.
        BigInt product;
        for (;;) {
            product = d * BigInt(term);
            product.shiftLeft(scale);
            if (product.compareMagnitude(r) != 1) break;
            if (scale > 0)
                --scale;
            else if (term >= 10)
                term /= 10;
            else
                --term;
        }
        r = subtractMagnitudes(r, product);
        BigInt step(term);
        step.shiftLeft(scale);
        q = addMagnitudes(q, step);
    }
    quotient = q;
    remainder = r;
}

void BigInt::SetPowerMod(const BigInt& exponent, const BigInt& modulus) {
    if (!exponent.positive_) throw BigIntException("Error BIGINT14: Negative exponent not supported.");
    std::vector<uint8_t> bits;  // least significant first
    BigInt rest = exponent;
    const BigInt two(2u);
    while (!rest.isZero()) {
        BigInt half, bit;
        divide(rest, two, half, bit);
        bits.push_back(bit.digits_[0]);
        rest = half;
    }
    const BigInt base = *this;
    BigInt value(1u);
    BigInt quotient;
    for (size_t i = bits.size(); i-- > 0;) {
        divide(value * value, modulus, quotient, value);
        if (bits[i]) divide(value * base, modulus, quotient, value);
    }
    *this = value;
}

std::string BigInt::ToString() const {
    std::string text;
    text.reserve(length_ + 1);
    if (!positive_) text.push_back('-');
    for (uint32_t i = length_; i-- > 0;) text.push_back(static_cast<char>('0' + digits_[i]));
    return text;
}

std::string BigInt::ToHexString() const {
    std::array<uint8_t, kHexBytes> acc{};
    acc[0] = digits_[length_ - 1];
    for (uint32_t i = length_ - 1; i-- > 0;) destructiveMulAdd(acc, 10, digits_[i]);
    size_t top = kHexBytes - 1;
    while (top > 0 && acc[top] == 0) --top;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve((top + 1) * 2);
    for (size_t i = top + 1; i-- > 0;) {
        text.push_back(kHex[acc[i] >> 4]);
        text.push_back(kHex[acc[i] & 0x0F]);
    }
    return text;
}

}  // namespace rsa
