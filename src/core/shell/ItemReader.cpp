#include "core/shell/ItemReader.h"

#include "core/shell/FileReadError.h"
#include "core/shell/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace vorda {

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;
// Free bytes kept ahead of a number by the fast path, so that a block end never cuts a number in two.
constexpr std::size_t kMargin = 512;

enum : unsigned { kBlank = 1, kEol = 2, kComma = 4, kQuote = 8 };
constexpr unsigned kSpace = kBlank | kEol;
constexpr unsigned kDelim = kBlank | kEol | kComma;

constexpr std::array<unsigned char, 256> makeClasses() {
    std::array<unsigned char, 256> t{};
    t[' '] = kBlank;
    t['\t'] = kBlank;
    t['\r'] = kEol;
    t['\n'] = kEol;
    t[','] = kComma;
    t['"'] = kQuote;
    return t;
}
constexpr auto kClasses = makeClasses();

inline unsigned cls(char c) { return kClasses[static_cast<unsigned char>(c)]; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string shortened(std::string_view text) {
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown) return std::string(text);
    return std::string(text.substr(0, kShown)) + "...";
}

template <typename T>
bool fitsType(double v) {
    if constexpr (std::is_same_v<T, float>) return std::fabs(v) <= std::numeric_limits<float>::max();
    return true;
}

// The common cell "-123.45": at most 15 digits, no exponent. The digits make an exact integer and the
// power of ten is exact, so one division gives the correctly rounded value, the same as from_chars.
// Returns the end of the number, or nullptr when the text needs the general parser.
const char* parsePlainDecimal(const char* p, const char* end, double& value) {
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const bool negative = *p == '-';
    if (negative) ++p;
    std::uint64_t m = 0;
    int digits = 0, fraction = 0;
    for (; p < end && isDigit(*p) && digits <= 15; ++p, ++digits) m = m * 10 + static_cast<unsigned>(*p - '0');
    if (p < end && *p == '.') {
        for (++p; p < end && isDigit(*p) && digits <= 15; ++p, ++digits, ++fraction)
            m = m * 10 + static_cast<unsigned>(*p - '0');
    }
    if (digits == 0 || digits > 15 || (p < end && (isDigit(*p) || *p == 'e' || *p == 'E'))) return nullptr;
    double v = static_cast<double>(m);
    if (fraction > 0) v /= kPow10[fraction];
    value = negative ? -v : v;
    return p;
}

}  // namespace

bool startsLikeNumber(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (i < t.size() && isDigit(t[i])) return true;
    return i + 1 < t.size() && t[i] == '.' && isDigit(t[i + 1]);
}

// The block of the last reader closed on this thread, kept for the next one: grids are read one after
// another (one per factor and time step), and memory the program has not touched yet costs a page fault
// per page when it is first written, which for a block is as much as parsing a good part of it.
thread_local std::vector<char> spareBlock;

// A small file gets a buffer of its own size: readers are opened often, fuzz targets thousands of times.
ItemReader::ItemReader(const std::string& path) : source_(path) {
    const auto size = static_cast<std::size_t>(std::clamp<std::uint64_t>(source_.size() + 1, 2 * kMargin, kBlock));
    if (size == kBlock && spareBlock.capacity() == kBlock) {
        buf_ = std::move(spareBlock);
        buf_.clear();
    }
    buf_.resize(size);
}

ItemReader::~ItemReader() {
    if (buf_.capacity() == kBlock && spareBlock.capacity() == 0) spareBlock = std::move(buf_);
}

void ItemReader::rewind() {
    pending_ = false;
    if (base_ == 0) {  // the start of the file is still in the buffer
        pos_ = 0;
        return;
    }
    source_.seek(0);
    base_ = 0;
    pos_ = len_ = 0;
    eof_ = false;
}

void ItemReader::seek(const Mark& mark) {
    if (mark.offset >= base_ && mark.offset <= base_ + len_) {  // still in the buffer
        pos_ = static_cast<std::size_t>(mark.offset - base_);
    } else {
        source_.seek(mark.offset);
        base_ = mark.offset;
        pos_ = len_ = 0;
        eof_ = false;
    }
    pending_ = mark.pending;
}

void ItemReader::failTooLong() const {
    throw FileReadError("The file \"" + path() + "\" is not a text file this program reads: it holds a line of more than " +
                        std::to_string(kLongestItem) + " characters.");
}

bool ItemReader::fill() {
    if (eof_) return false;
    if (pos_ > 0) {
        std::memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
        base_ += pos_;
        len_ -= pos_;
        pos_ = 0;
    }
    if (len_ == buf_.size()) {  // one item longer than the buffer
        // Room for the longest item with its line end and the lookahead past it; never more.
        if (buf_.size() >= 2 * kLongestItem) failTooLong();
        buf_.resize(std::min(buf_.size() * 2, 2 * kLongestItem));
    }
    std::size_t got = source_.read(buf_.data() + len_, buf_.size() - len_);
    if (got == 0) {
        eof_ = true;
        return false;
    }
    len_ += got;
    return true;
}

bool ItemReader::ensure(std::size_t n) {
    while (len_ - pos_ < n)
        if (!fill()) return false;
    return true;
}

// Offset from pos_ of the first byte at or after from whose class is in mask; the bytes left when none;
// limit when there is none within limit bytes.
std::size_t ItemReader::scanTo(std::size_t from, unsigned mask, std::size_t limit) {
    for (;;) {
        const char* b = buf_.data();
        const std::size_t stop = std::min(len_, pos_ + limit);
        for (std::size_t i = pos_ + from; i < stop; ++i)
            if (cls(b[i]) & mask) return i - pos_;
        from = stop - pos_;
        if (from >= limit) return limit;
        if (!fill()) return from;
    }
}

void ItemReader::skip(unsigned mask) {
    for (;;) {
        while (pos_ < len_ && (cls(buf_[pos_]) & mask)) ++pos_;
        if (pos_ < len_ || !fill()) return;
    }
}

void ItemReader::finishPrevious() {
    if (!pending_) return;
    pending_ = false;
    skip(kBlank);
    if (ensure(1) && buf_[pos_] == ',') ++pos_;
}

bool ItemReader::nextItem(Item& item, std::size_t limit) {
    finishPrevious();
    skip(kSpace);
    if (!ensure(1)) return false;
    item = Item{};
    const char first = buf_[pos_];
    if (first == ',') {  // empty item
        ++pos_;
        return true;
    }
    limit = std::min(limit, kLongestItem);
    if (first == '"') {
        std::size_t close = scanTo(1, kQuote, limit);
        item.text = std::string_view(buf_.data() + pos_ + 1, close - 1);
        item.quoted = true;
        item.tooLong = close == limit;
        if (item.tooLong && limit == kLongestItem) failTooLong();
        pos_ += (pos_ + close < len_) ? close + 1 : close;
        pending_ = true;
        return true;
    }
    ensure(3);  // lookahead for the sign, point and digit of a number
    item.numeric = startsLikeNumber(std::string_view(buf_.data() + pos_, std::min<std::size_t>(3, len_ - pos_)));
    std::size_t end = scanTo(0, item.numeric ? kDelim : (kEol | kComma), limit);
    item.text = std::string_view(buf_.data() + pos_, end);
    item.tooLong = end == limit;
    if (item.tooLong && limit == kLongestItem) failTooLong();
    pos_ += end;
    pending_ = true;
    return true;
}

bool ItemReader::nextLine(std::string_view& line) {
    bool tooLong = false;
    return nextLine(line, kLongestItem, tooLong);
}

bool ItemReader::nextLine(std::string_view& line, std::size_t limit, bool& tooLong) {
    pending_ = false;
    if (!ensure(1)) return false;
    limit = std::min(limit, kLongestItem);
    std::size_t end = scanTo(0, kEol, limit);
    tooLong = end == limit;
    if (tooLong && limit == kLongestItem) failTooLong();
    std::size_t consumed = end;
    if (!tooLong && pos_ + end < len_) {
        consumed = end + 1;
        if (buf_[pos_ + end] == '\r' && ensure(end + 2) && buf_[pos_ + end + 1] == '\n') consumed = end + 2;
    }
    line = std::string_view(buf_.data() + pos_, end);
    pos_ += consumed;
    return true;
}

bool ItemReader::atEnd() {
    finishPrevious();
    skip(kSpace);
    return !ensure(1);
}

template <typename T>
bool ItemReader::takeSlowItem(T& value, NumberRun& run, bool strict) {
    Item item;
    if (!nextItem(item)) {
        run.stop = NumberRun::Stop::End;
        return false;
    }
    double v = 0;
    if (strict && (item.quoted || !isNumber(item.text))) {
        run.stop = leadingNumberChecked(item.text) ? NumberRun::Stop::NotANumber : NumberRun::Stop::OutOfRange;
        run.item = shortened(item.text);
        return false;
    }
    v = leadingNumber(item.text);
    if (!fitsType<T>(v)) {
        run.stop = NumberRun::Stop::OutOfRange;
        run.item = shortened(item.text);
        return false;
    }
    value = static_cast<T>(v);
    return true;
}

template <typename T>
NumberRun ItemReader::readNumbers(T* out, std::size_t count, bool strict) {
    NumberRun run;
    std::size_t n = 0;
    while (n < count) {
        if (len_ - pos_ <= kMargin) fill();
        const char* const base = buf_.data();
        const char* const end = base + len_;
        // A number starting before safeEnd cannot run past the bytes held, unless it is longer than kMargin.
        const char* const safeEnd = eof_ ? end : end - std::min(kMargin, len_);
        const char* p = base + pos_;
        bool slow = false;
        while (n < count) {
            if (pending_) {
                while (p < end && (cls(*p) & kBlank)) ++p;
                if (p < end) {
                    if (*p == ',') ++p;
                    pending_ = false;
                }
            }
            while (p < end && (cls(*p) & kSpace)) ++p;
            if (p >= safeEnd) break;
            const char c = *p;
            if (isDigit(c) || (c == '-' && p + 1 < end && (isDigit(p[1]) || p[1] == '.'))) {
                double v;
                if (const char* q = parsePlainDecimal(p, end, v); q && (q == end ? eof_ : (cls(*q) & kDelim) != 0)) {
                    out[n++] = static_cast<T>(v);  // within float range: at most 15 digits before the point
                    p = q;
                    pending_ = true;
                    continue;
                }
                auto r = std::from_chars(p, end, v);
                if (r.ec == std::errc() && (r.ptr == end ? eof_ : (cls(*r.ptr) & kDelim) != 0) && fitsType<T>(v)) {
                    out[n++] = static_cast<T>(v);
                    p = r.ptr;
                    pending_ = true;
                    continue;
                }
            }
            slow = true;
            break;
        }
        pos_ = static_cast<std::size_t>(p - base);
        if (n == count) break;
        if (slow) {
            if (!takeSlowItem(out[n], run, strict)) break;
            ++n;
            continue;
        }
        if (!eof_) continue;  // the next number lies in the margin: read on
        run.stop = NumberRun::Stop::End;
        break;
    }
    run.count = n;
    return run;
}

template NumberRun ItemReader::readNumbers<float>(float*, std::size_t, bool);
template NumberRun ItemReader::readNumbers<double>(double*, std::size_t, bool);

}  // namespace vorda
