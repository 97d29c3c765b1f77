#include "core/shell/ItemReader.h"

#include "core/shell/FileReadError.h"
#include "core/shell/LargePages.h"
#include "core/shell/NumberText.h"
#include "core/shell/ParallelFor.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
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

// Takes plain numbers (see parsePlainDecimal; others through from_chars) from p into out[n..count) while
// each starts before safeEnd; returns where it stopped. A number that reaches end counts only when end is
// the end of the file. slow is set when the item at the returned place needs the general reader. pending
// says that the blanks and comma that may end the previous number are not yet passed, as the reader's
// own flag.
template <typename T>
inline const char* takePlainNumbers(const char* p, const char* safeEnd, const char* end, bool endIsFileEnd,
                                    bool& pending, T* out, std::size_t& n, std::size_t count, bool& slow) {
    while (n < count) {
        if (pending) {
            while (p < end && (cls(*p) & kBlank)) ++p;
            if (p < end) {
                if (*p == ',') ++p;
                pending = false;
            }
        }
        while (p < end && (cls(*p) & kSpace)) ++p;
        if (p >= safeEnd) break;
        const char c = *p;
        if (isDigit(c) || (c == '-' && p + 1 < end && (isDigit(p[1]) || p[1] == '.'))) {
            double v;
            if (const char* q = parsePlainDecimal(p, end, v); q && (q == end ? endIsFileEnd : (cls(*q) & kDelim) != 0)) {
                out[n++] = static_cast<T>(v);  // within float range: at most 15 digits before the point
                p = q;
                pending = true;
                continue;
            }
            auto r = std::from_chars(p, end, v);
            if (r.ec == std::errc() && (r.ptr == end ? endIsFileEnd : (cls(*r.ptr) & kDelim) != 0) && fitsType<T>(v)) {
                out[n++] = static_cast<T>(v);
                p = r.ptr;
                pending = true;
                continue;
            }
        }
        slow = true;
        break;
    }
    return p;
}

}  // namespace

bool startsLikeNumber(std::string_view t) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (i < t.size() && isDigit(t[i])) return true;
    return i + 1 < t.size() && t[i] == '.' && isDigit(t[i + 1]);
}

// The buffer of the last reader closed on this thread (up to a block), kept for the next one: grids are
// read one after another (one per factor and time step, three for a run), and memory the program has
// not touched yet costs a page fault per page when it is first written, which for a block is as much
// as parsing a good part of it.
thread_local std::vector<char> spareBlock;

// Keeps buffer as the spare when it is larger than the spare and no larger than a block.
void keepSpare(std::vector<char>& buffer) {
    if (buffer.capacity() <= kBlock && buffer.capacity() > spareBlock.capacity()) spareBlock = std::move(buffer);
}

// A small file gets a buffer of its own size (readers are opened often, fuzz targets thousands of
// times), in the spare's memory when that is large enough.
ItemReader::ItemReader(const std::string& path) : source_(path) {
    const auto size = static_cast<std::size_t>(std::clamp<std::uint64_t>(source_.size() + 1, 2 * kMargin, kBlock));
    if (spareBlock.capacity() >= size) {
        buf_ = std::move(spareBlock);
        buf_.clear();
    }
    buf_.resize(size);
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
        bool slow = false;
        bool pending = pending_;
        const char* p = takePlainNumbers(base + pos_, safeEnd, end, eof_, pending, out, n, count, slow);
        pending_ = pending;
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

namespace {

// Text read ahead by readManyNumbers at most, and the blocks it is cut into: several per thread, so that
// a thread slowed by others on the machine holds up little.
constexpr std::size_t kWindow = std::size_t{8} << 20;
constexpr std::size_t kMinBlock = std::size_t{16} << 10;
constexpr std::size_t kBlocksPerThread = 4;
// Runs shorter than this are not worth splitting; nor is text ahead without a line end.
constexpr std::size_t kManyNumbers = 4096;
// Nor is less text than this left in the file: handing it out costs more than its parse on this thread
// saves (bench BM_ReadSmallGrid: a 100 x 100 grid of 58 kB 114 us alone against 196 us in blocks, even
// at 130 kB, in blocks ahead from 230 kB).
constexpr std::uint64_t kManyBytes = std::uint64_t{128} << 10;
constexpr std::size_t kAloneChunk = std::size_t{1} << 16;
constexpr std::uint64_t kGuessedNumberLength = 8;  // with its blank

// A stretch of the window from just after a line end to just after a later one (or the file's end).
// Past a line end no item of a previous line is pending, so a block whose items are all plain numbers
// reads the same on its own as in a run from the start, unless an earlier block holds what is not a
// plain number (a quoted item may span lines): the blocks are therefore taken in order, up to that one.
struct TextBlock {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
    bool startsPending = false;
    bool endIsFileEnd = false;
    // Runs of characters between blanks, line ends and commas: in a block of plain numbers, one each.
    std::size_t words = 0;
    // Where its numbers go (counting the words of the blocks before it) and how many fit there.
    std::size_t destination = 0;
    std::size_t capacity = 0;
    // What the parse found: numbers taken, where it stopped and whether an item there is no plain number.
    std::size_t count = 0;
    std::uint64_t stop = 0;
    bool stopPending = false;
    bool slow = false;
};

inline unsigned isDelimiter(char c) { return (c == ' ') | (c == '\t') | (c == '\r') | (c == '\n') | (c == ','); }

// Sixteen bytes at a time (the compiler's vector types: one instruction per comparison).
using Bytes16 = std::int8_t __attribute__((vector_size(16)));
inline Bytes16 delimiters(Bytes16 v) { return (v == ' ') | (v == '\t') | (v == '\r') | (v == '\n') | (v == ','); }

// The words of text[0, n), as defined above: each starts where the text does, or where a delimiter is
// followed by another character.
std::size_t countWords(const char* text, std::size_t n) {
    if (n == 0) return 0;
    std::size_t words = isDelimiter(text[0]) ^ 1u;
    std::size_t i = 1;
    while (n - i >= sizeof(Bytes16)) {
        Bytes16 starts = {};  // per lane at most 127, so the lanes cannot overflow
        for (int k = 0; k < 127 && n - i >= sizeof(Bytes16); ++k, i += sizeof(Bytes16)) {
            Bytes16 before, here;
            std::memcpy(&before, text + i - 1, sizeof before);
            std::memcpy(&here, text + i, sizeof here);
            starts -= delimiters(before) & ~delimiters(here);
        }
        for (std::size_t lane = 0; lane < sizeof(Bytes16); ++lane) words += static_cast<std::uint8_t>(starts[lane]);
    }
    for (; i < n; ++i) words += isDelimiter(text[i - 1]) & (isDelimiter(text[i]) ^ 1u);
    return words;
}

}  // namespace

// The window buffer of the last reader closed on this thread that read in parallel, kept for the next
// one, as spareBlock is.
thread_local std::vector<char> spareWindow;

struct ItemReader::Parallel {
    explicit Parallel(unsigned threads) : pool(threads), window(std::move(spareWindow)) {}
    LentPool pool;
    std::vector<TextBlock> blocks;
    std::vector<char> window;  // a closed reader's buffer
    // Text and numbers taken so far, for the length of text a run of numbers will take.
    std::uint64_t bytesTaken = 0;
    std::uint64_t numbersTaken = 0;

    std::uint64_t textFor(std::size_t numbers) const {
        const std::uint64_t perNumber = numbersTaken > 0 ? bytesTaken / numbersTaken + 1 : kGuessedNumberLength;
        return numbers * perNumber + numbers / 8 * perNumber + kMinBlock;
    }
};

ItemReader::~ItemReader() {
    if (parallel_) {
        if (buf_.size() > parallel_->window.size()) parallel_->window = std::move(buf_);
        if (parallel_->window.size() > spareWindow.size()) spareWindow = std::move(parallel_->window);
    }
    keepSpare(buf_);
}

// Fills the buffer to hold up to most bytes ahead; returns the file offset just after the last line end
// among them (the end of the file when they reach it), or position() when there is none.
std::uint64_t ItemReader::lineWindowEnd(Parallel& parallel, std::size_t most) {
    if (buf_.size() < most + kMargin) {
        if (parallel.window.size() >= most + kMargin) {
            std::copy_n(buf_.data(), len_, parallel.window.data());
            std::swap(buf_, parallel.window);
            keepSpare(parallel.window);
            parallel.window = {};
        } else {
            buf_.reserve(most + kMargin);
            adviseLargePages(buf_.data(), buf_.capacity());  // before the new part is first written
            buf_.resize(most + kMargin);
        }
    }
    while (len_ - pos_ < most && fill()) {
    }
    const std::size_t stop = std::min(len_, pos_ + most);
    if (eof_ && stop == len_) return base_ + len_;
    for (std::size_t i = stop; i > pos_; --i)
        if (cls(buf_[i - 1]) & kEol) return base_ + i;
    return position();
}

// Reads on from where the reader stands to blockEnd in this thread: plain numbers directly, any other
// item through readNumbers. Returns false when the run stopped (run then tells why); true when count is
// reached, the block's end is, or an item ran past it.
template <typename T>
bool ItemReader::readBlockAlone(std::uint64_t blockEnd, bool blockEndIsFileEnd, T* out, std::size_t count, bool strict,
                                std::size_t& done, NumberRun& run) {
    for (;;) {
        if (done == count) return true;
        if (!ensure(static_cast<std::size_t>(blockEnd - position()))) {
            // The file is shorter than when the block was cut: read on as readNumbers does.
            const NumberRun tail = readNumbers(out + done, count - done, strict);
            done += tail.count;
            if (tail.stop == NumberRun::Stop::Full) return true;
            run = tail;
            return false;
        }
        const char* const text = buf_.data();
        const char* const stop = text + (blockEnd - base_);
        bool slow = false;
        bool pending = pending_;
        std::size_t n = done;
        const char* p = takePlainNumbers(text + pos_, stop, stop, blockEndIsFileEnd, pending, out, n, count, slow);
        done = n;
        pending_ = pending;
        pos_ = static_cast<std::size_t>(p - text);
        if (!slow) return true;
        NumberRun one = readNumbers(out + done, 1, strict);
        if (one.count == 0) {
            run = std::move(one);
            return false;
        }
        ++done;
        if (position() > blockEnd) return true;
    }
}

// One window of readManyNumbers. The words of each block give where its numbers go, so each block is
// parsed straight into out; a block is then taken as parsed when it starts where the run stands, and
// read on alone from where its parse stopped. Returns false when the run stopped (run then tells why).
template <typename T>
bool ItemReader::readBlocks(Parallel& parallel, T* out, std::size_t count, bool strict, std::size_t& done, NumberRun& run) {
    const std::uint64_t begin = position();
    const std::uint64_t ahead = fileSize() > begin ? fileSize() - begin : 0;
    const std::uint64_t most = std::min({std::uint64_t{kWindow}, ahead, parallel.textFor(count - done)});
    const std::uint64_t end = lineWindowEnd(parallel, static_cast<std::size_t>(most));
    if (end - begin < 2 * kMinBlock) {
        const NumberRun some = readNumbers(out + done, std::min(count - done, kAloneChunk), strict);
        done += some.count;
        if (some.stop == NumberRun::Stop::Full) return true;
        run = some;
        return false;
    }

    const std::size_t blockSize =
        std::max(kMinBlock, static_cast<std::size_t>(end - begin) / (parallel.pool->threads() * kBlocksPerThread) + 1);
    std::vector<TextBlock>& blocks = parallel.blocks;
    blocks.clear();
    for (std::uint64_t from = begin; from < end;) {
        std::uint64_t to = std::min<std::uint64_t>(end, from + blockSize);
        while (to < end && !(cls(buf_[static_cast<std::size_t>(to - 1 - base_)]) & kEol)) ++to;
        TextBlock b;
        b.begin = from;
        b.end = to;
        b.startsPending = blocks.empty() && pending_;
        b.endIsFileEnd = eof_ && to == base_ + len_;
        blocks.push_back(b);
        from = to;
    }

    const char* const text = buf_.data();
    const std::uint64_t textBase = base_;
    parallel.pool->parallelFor(blocks.size(), [&](std::size_t i) {
        TextBlock& b = blocks[i];
        b.words = countWords(text + (b.begin - textBase), static_cast<std::size_t>(b.end - b.begin));
    });
    std::size_t at = done;
    for (TextBlock& b : blocks) {
        b.destination = at;
        b.capacity = std::min(b.words, count - at);
        at += b.capacity;
    }
    parallel.pool->parallelFor(blocks.size(), [&](std::size_t i) {
        TextBlock& b = blocks[i];
        if (b.capacity == 0) return;
        const char* const last = text + (b.end - textBase);
        bool pending = b.startsPending;
        bool slow = false;
        std::size_t n = 0;  // a local, kept in a register
        const char* p = takePlainNumbers(text + (b.begin - textBase), last, last, b.endIsFileEnd, pending,
                                         out + b.destination, n, b.capacity, slow);
        b.count = n;
        b.stop = textBase + static_cast<std::uint64_t>(p - text);
        b.stopPending = pending;
        b.slow = slow;
    });

    for (const TextBlock& b : blocks) {
        if (done == count) return true;
        if (b.destination == done && b.capacity > 0) {
            // Its numbers stand where they belong, up to where its parse stopped.
            done += b.count;
            seek(Mark{b.stop, b.stopPending});
        } else {
            seek(Mark{b.begin, b.startsPending});
        }
        if (!readBlockAlone(b.end, b.endIsFileEnd, out, count, strict, done, run)) return false;
        if (position() > b.end) return true;  // an item ran past the block: the later ones may not start clean
    }
    return true;
}

template <typename T>
NumberRun ItemReader::readManyNumbers(T* out, std::size_t count, bool strict, unsigned threads) {
    std::size_t done = 0;
    const std::uint64_t ahead = fileSize() > position() ? fileSize() - position() : 0;
    if (threads == 1 || (threads == 0 && allCores() == 1) || ahead < kManyBytes) return readNumbers(out, count, strict);
    while (count - done >= kManyNumbers) {
        if (!parallel_) parallel_ = std::make_unique<Parallel>(threads);
        NumberRun run;
        const std::uint64_t from = position();
        const std::size_t before = done;
        const bool more = readBlocks(*parallel_, out, count, strict, done, run);
        parallel_->bytesTaken += position() - from;
        parallel_->numbersTaken += done - before;
        if (!more) {
            run.count = done;
            return run;
        }
    }
    NumberRun rest = readNumbers(out + done, count - done, strict);
    rest.count += done;
    return rest;
}

template NumberRun ItemReader::readManyNumbers<float>(float*, std::size_t, bool, unsigned);
template NumberRun ItemReader::readManyNumbers<double>(double*, std::size_t, bool, unsigned);

}  // namespace vorda
