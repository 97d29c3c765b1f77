#include "core/shell/NumberText.h"

#include <charconv>
#include <cmath>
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

std::string tidyExponent(std::string s) {
    // "1e+15" -> "1E+15", "1e-05" -> "1E-05" (two exponent digits at least)
    auto e = s.find('e');
    if (e == std::string::npos) return s;
    s[e] = 'E';
    std::string mant = s.substr(0, e);
    char sign = s[e + 1];
    std::string digits = s.substr(e + 2);
    while (digits.size() < 2) digits.insert(digits.begin(), '0');
    return mant + 'E' + sign + digits;
}

template <typename T>
std::string shortestTextImpl(T value, int precision) {
    if (value == 0) return "0";
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    return tidyExponent(std::string(buf, r.ptr));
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

std::string shortestText(double value) { return shortestTextImpl(value, 15); }
std::string shortestText(float value) { return shortestTextImpl(value, 7); }

std::string plainText(double value) {
    std::string s = shortestText(value);
    return (s.front() == '-') ? s : " " + s;
}

std::string plainText(float value) {
    std::string s = shortestText(value);
    return (s.front() == '-') ? s : " " + s;
}

std::string roundedText(double value, int decimals) {
    if (!std::isfinite(value)) return shortestText(value);
    if (decimals < 0) decimals = 0;
    // to_chars with a fixed precision rounds the exact binary value; exact ties go to even.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string s(buf, r.ptr);
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value)) return value;
    std::string s = roundedText(value, decimals);
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

long long roundToInteger(double value) {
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
