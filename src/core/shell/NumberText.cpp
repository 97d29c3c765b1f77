#include "core/shell/NumberText.h"
#include "core/shell/PointNumberText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <limits>
#include <system_error>

namespace vorda {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the longest leading decimal number of s (which starts at the sign or first digit).
size_t numberExtent(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) { ++i; ++digits; }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) { ++i; ++digits; }
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j])) ++j;
            i = j;
        }
    }
    return i;
}

struct Parsed {
    double value = 0;
    bool overflow = false;
    size_t end = 0;  // characters consumed from the start of the text, 0 when no number
};

Parsed parseLeading(std::string_view text) {
    Parsed p;
    size_t start = 0;
    while (start < text.size() && isBlank(text[start])) ++start;
    std::string_view s = text.substr(start);
    size_t n = numberExtent(s);
    if (n == 0) return p;
    std::string_view num = s.substr(0, n);
    bool negative = false;
    if (num.front() == '+' || num.front() == '-') {
        negative = num.front() == '-';
        num.remove_prefix(1);
    }
    double v = 0;
    auto r = std::from_chars(num.data(), num.data() + num.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars reports underflow the same way; a tiny number reads as zero, a huge one overflows.
        bool huge = false;
        auto e = num.find_first_of("eE");
        std::string_view mant = num.substr(0, e);
        int exp10 = 0;
        if (e != std::string_view::npos) {
            std::string_view ex = num.substr(e + 1);
            bool eneg = !ex.empty() && ex.front() == '-';
            if (!ex.empty() && (ex.front() == '+' || ex.front() == '-')) ex.remove_prefix(1);
            long long x = 0;
            for (char c : ex) { x = x * 10 + (c - '0'); if (x > 100000) break; }
            exp10 = static_cast<int>(eneg ? -x : x);
        }
        auto dot = mant.find('.');
        size_t intDigits = dot == std::string_view::npos ? mant.size() : dot;
        size_t lead = mant.find_first_not_of("0.");
        if (lead != std::string_view::npos) {
            long long magnitude = static_cast<long long>(intDigits) - static_cast<long long>(lead < intDigits ? lead : intDigits) + exp10;
            huge = magnitude > 300;
        }
        if (huge) { p.overflow = true; p.end = start + n; return p; }
        v = 0;
    }
    p.value = negative ? -v : v;
    p.end = start + n;
    return p;
}

char* copyText(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

using number_text_detail::kPow10;
using number_text_detail::nearestWhole;
constexpr int kExactPow10 = 22;  // 10^22 is the largest power of ten a double holds exactly

// x times 10^power rounded to a whole number, halves to even, on the exact value of the product (or
// quotient, for a negative power); false when 10^|power| is not exact or the result is too large.
bool scaledWhole(double x, int power, double& whole) {
    if (power > kExactPow10 || power < -kExactPow10) return false;
    const double scale = kPow10[power < 0 ? -power : power];
    const double p = power >= 0 ? x * scale : x / scale;
    if (!(std::fabs(p) < 0x1p52)) return false;
    double r = nearestWhole(p);
    // p is the exact result rounded, so only a p on a half can round otherwise than the exact result;
    // what the rounding dropped (exact in an fma) tells on which side of the half the exact result lies.
    if (std::fabs(p - r) == 0.5) {
        const double dropped = power >= 0 ? std::fma(x, scale, -p) : -std::fma(p, scale, -x);
        if (dropped > 0)
            r = p + 0.5;
        else if (dropped < 0)
            r = p - 0.5;
    }
    whole = r;
    return true;
}

// The %g form of a finite, non-zero value with precision significant digits, worked out in doubles
// for the decimal exponents whose powers of ten are exact; nullptr for the others.
char* writeSignificantQuick(char* first, double value, int precision) {
    const double x = std::fabs(value);
    const int binary = static_cast<int>(std::bit_cast<std::uint64_t>(x) >> 52) - 1023;
    if (binary < -1000) return nullptr;  // subnormal doubles
    // Decimal exponent of x: floor(binary x log10(2)) (78913 / 2^18 is log10(2) closely enough for
    // every double's exponent) is it or one below it.
    int exponent = (binary * 78913) >> 18;
    // Which of the two, told apart by the power of ten between them where it is at hand (a borderline
    // misjudged by the rounding of x times a power is put right below).
    if (const int next = exponent + 1; next >= 0 && next <= kExactPow10) {
        if (x >= kPow10[next]) exponent = next;
    } else if (next < 0 && next >= -kExactPow10) {
        if (x * kPow10[-next] >= 1) exponent = next;
    }
    const double low = kPow10[precision - 1], high = kPow10[precision];
    double digits = 0;
    for (int tries = 0;; ++tries) {
        if (tries == 3 || !scaledWhole(x, precision - 1 - exponent, digits)) return nullptr;
        if (digits < low)
            --exponent;
        else if (digits > high)
            ++exponent;
        else
            break;
    }
    if (digits == high) {  // rounded up to the next power of ten
        digits = low;
        ++exponent;
    }
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // The digits with room behind them: the parts of the text below are copied 16 bytes at a time
    // (two moves, where a copy of the exact length is a call), the output having room for that.
    char text[32] = {};
    char* last = text + precision;
    if (precision == 7) {
        // Seven digits fit 32 bits, whose divisions by constants are cheaper: one digit and three pairs.
        const auto whole = static_cast<std::uint32_t>(digits);
        const std::uint32_t high = whole / 10000, low = whole % 10000;
        text[0] = static_cast<char>('0' + high / 100);
        std::memcpy(text + 1, kPairs + high % 100 * 2, 2);
        std::memcpy(text + 3, kPairs + low / 100 * 2, 2);
        std::memcpy(text + 5, kPairs + low % 100 * 2, 2);
    } else {
        // The precision digits, two at a time from the last.
        auto whole = static_cast<std::uint64_t>(digits);
        char* d = last;
        while (d - text >= 2) {
            const auto pair = static_cast<std::size_t>(whole % 100) * 2;
            whole /= 100;
            *--d = kPairs[pair + 1];
            *--d = kPairs[pair];
        }
        if (d > text) *--d = static_cast<char>('0' + whole);
    }
    // Their end without trailing zeros.
    while (last[-1] == '0') --last;
    auto copy = [](const char* from, const char* to, char* out) {
        std::memcpy(out, from, 16);
        return out + (to - from);
    };
    char* out = first;
    if (value < 0) *out++ = '-';
    if (exponent >= precision || exponent < -4) {
        *out++ = text[0];
        if (last > text + 1) {
            *out++ = '.';
            out = copy(text + 1, last, out);
        }
        *out++ = 'E';
        *out++ = exponent < 0 ? '-' : '+';
        const int e = exponent < 0 ? -exponent : exponent;
        if (e >= 100) *out++ = static_cast<char>('0' + e / 100);
        *out++ = static_cast<char>('0' + e / 10 % 10);
        *out++ = static_cast<char>('0' + e % 10);
    } else if (exponent >= 0) {
        char* const point = text + exponent + 1;
        out = copy(text, point, out);
        if (last > point) {
            *out++ = '.';
            out = copy(point, last, out);
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int i = -1; i > exponent; --i) *out++ = '0';
        out = copy(text, last, out);
    }
    return out;
}

template <typename T>
char* writeShortestImpl(char* first, T value, int precision) {
    if (value == 0) return copyText(first, "0");
    if (std::isnan(value)) return copyText(first, "NaN");
    if (std::isinf(value)) return copyText(first, value > 0 ? "Infinity" : "-Infinity");
    // A whole number of at most precision digits (a day's sum, a count) is its digits.
    if (const double x = static_cast<double>(value); std::fabs(x) < kPow10[precision]) {
        const auto whole = static_cast<std::int64_t>(x);
        if (static_cast<double>(whole) == x) return std::to_chars(first, first + kNumberTextCapacity, whole).ptr;
    }
    if (char* quick = writeSignificantQuick(first, static_cast<double>(value), precision)) return quick;
    char* end = std::to_chars(first, first + kNumberTextCapacity, value, std::chars_format::general, precision).ptr;
    // "1e+15" -> "1E+15", "1e-05" -> "1E-05" (two exponent digits at least)
    char* e = std::find(first, end, 'e');
    if (e == end) return end;
    *e = 'E';
    char* digits = e + 2;
    if (end - digits < 2) {
        digits[1] = digits[0];
        digits[0] = '0';
        ++end;
    }
    return end;
}

}  // namespace

double leadingNumber(std::string_view text) {
    Parsed p = parseLeading(text);
    return p.overflow ? 0.0 : p.value;
}

std::optional<double> leadingNumberChecked(std::string_view text) {
    Parsed p = parseLeading(text);
    if (p.overflow) return std::nullopt;
    return p.value;
}

std::optional<double> leadingNumberIfAny(std::string_view text) {
    Parsed p = parseLeading(text);
    if (p.end == 0 || p.overflow) return std::nullopt;
    return p.value;
}

namespace {

// The text without blanks, tabs and line feeds; text itself (no copy) when it holds none.
std::string_view withoutBlanks(std::string_view text, std::string& storage) {
    if (text.find_first_of(" \t\n") == std::string_view::npos) return text;
    storage.clear();
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') storage.push_back(c);
    return storage;
}

}  // namespace

double leadingNumber(std::string_view text, BlankRule rule) {
    if (rule == BlankRule::Leading) return leadingNumber(text);
    std::string storage;
    return leadingNumber(withoutBlanks(text, storage));
}

std::optional<double> leadingNumberChecked(std::string_view text, BlankRule rule) {
    if (rule == BlankRule::Leading) return leadingNumberChecked(text);
    std::string storage;
    return leadingNumberChecked(withoutBlanks(text, storage));
}

std::optional<double> leadingNumberIfAny(std::string_view text, BlankRule rule) {
    if (rule == BlankRule::Leading) return leadingNumberIfAny(text);
    std::string storage;
    return leadingNumberIfAny(withoutBlanks(text, storage));
}

char* writeShortestText(char* first, double value) { return writeShortestImpl(first, value, 15); }
char* writeShortestText(char* first, float value) { return writeShortestImpl(first, value, 7); }

namespace {

// Rounds value x 10^decimals to an integer exactly as the fixed form would (halves to even on the exact
// binary value). Returns false when the product is too large for the quick way.
bool scaledInteger(double value, int decimals, long long& n) {
    double whole = 0;
    if (decimals > 15 || !scaledWhole(value, decimals, whole)) return false;
    n = static_cast<long long>(whole);
    return true;
}

}  // namespace

char* writeRoundedText(char* first, double value, int decimals) {
    if (!std::isfinite(value)) return writeShortestText(first, value);
    decimals = std::clamp(decimals, 0, 60);
    char* end;
    long long n;
    if (scaledInteger(value, decimals, n)) {
        if (n == 0) return copyText(first, "0");
        char* out = first;
        if (n < 0) *out++ = '-';
        char digits[24];
        char* dend = std::to_chars(digits, digits + sizeof digits, n < 0 ? -n : n).ptr;
        const auto count = static_cast<int>(dend - digits);
        if (count <= decimals) {  // "0." and the leading zeros of the fraction
            *out++ = '0';
            *out++ = '.';
            for (int i = count; i < decimals; ++i) *out++ = '0';
            out = std::copy(digits, dend, out);
        } else {
            out = std::copy(digits, dend - decimals, out);
            if (decimals > 0) {
                *out++ = '.';
                out = std::copy(dend - decimals, dend, out);
            }
        }
        end = out;
    } else {
        // to_chars with a fixed precision rounds the exact binary value; exact ties go to even.
        end = std::to_chars(first, first + kNumberTextCapacity, value, std::chars_format::fixed, decimals).ptr;
    }
    if (decimals > 0) {
        while (end[-1] == '0') --end;
        if (end[-1] == '.') --end;
    }
    if (end - first == 2 && first[0] == '-' && first[1] == '0') {
        first[0] = '0';
        end = first + 1;
    }
    return end;
}

std::string shortestText(double value) {
    char buf[kNumberTextCapacity];
    return std::string(buf, writeShortestText(buf, value));
}

std::string shortestText(float value) {
    char buf[kNumberTextCapacity];
    return std::string(buf, writeShortestText(buf, value));
}

std::string plainText(double value) {
    std::string s = shortestText(value);
    return (s.front() == '-') ? s : " " + s;
}

std::string plainText(float value) {
    std::string s = shortestText(value);
    return (s.front() == '-') ? s : " " + s;
}

std::string roundedText(double value, int decimals) {
    char buf[kNumberTextCapacity];
    return std::string(buf, writeRoundedText(buf, value, decimals));
}

double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    // n and the power of ten are exact, so one division gives the double nearest the rounded text.
    if (long long n; decimals >= 0 && scaledInteger(value, decimals, n)) return static_cast<double>(n) / kPow10[decimals];
    std::string s = roundedText(value, decimals);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

long long roundToInteger(double value) {
    // 2^63 is exact as a double; every double below it is already whole once past 2^52, so the rounded
    // value of anything in [-2^63, 2^63) fits.
    constexpr double kEnd = 9223372036854775808.0;
    if (std::isnan(value)) return std::numeric_limits<long long>::min();
    if (value >= kEnd) return std::numeric_limits<long long>::max();
    if (value < -kEnd) return std::numeric_limits<long long>::min();
    return static_cast<long long>(std::nearbyint(value));  // default rounding mode: halves to even
}

bool isNumber(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    std::string_view t = text.substr(b, e - b);
    if (t.empty()) return false;
    Parsed p = parseLeading(t);
    return p.end == t.size() && !p.overflow;
}

}  // namespace vorda
