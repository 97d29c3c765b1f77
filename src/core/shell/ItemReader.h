#pragma once
// Reads a text file in large blocks as the stream of items that grid, constraint and palette files are
// made of. Blanks (spaces and tabs) and line ends (CR LF, LF or CR alone) before an item are skipped.
// An item that starts like a number ends at the next blank, comma or line end; an item in double quotes
// is the text up to the closing quote; any other item ends at the next comma or line end, so a header
// line such as "ncols 4" is one item. A comma right after an item (blanks allowed between) belongs to it;
// a comma where an item should start is an empty item.
#include "core/shell/ByteSource.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

struct Item {
    std::string_view text;  // inside the quotes for a quoted item; valid until the next read
    bool quoted = false;
    bool numeric = false;  // starts like a number and is not quoted
    bool tooLong = false;  // longer than the limit asked for: text is its start, and the reader is lost
};

// The longest item or line any reader takes (a grid row of 32767 long numbers fits): a longer one is no
// text this program reads, and the reader's memory does not grow with it.
inline constexpr std::size_t kLongestItem = std::size_t{4} << 20;

// Optional sign, then a digit, or "." and a digit.
bool startsLikeNumber(std::string_view text);

// Result of reading a run of numbers.
struct NumberRun {
    enum class Stop { Full, End, NotANumber, OutOfRange };
    std::size_t count = 0;  // numbers stored
    Stop stop = Stop::Full;
    std::string item;  // the item that stopped the run (NotANumber, OutOfRange)
};

class ItemReader {
public:
    // Reads through ByteSource (a file, or a memory file of that path). Throws FileReadError when the file
    // cannot be opened.
    explicit ItemReader(const std::string& path);
    ~ItemReader();
    ItemReader(const ItemReader&) = delete;
    ItemReader& operator=(const ItemReader&) = delete;

    const std::string& path() const { return source_.path(); }
    std::uint64_t fileSize() const { return source_.size(); }
    bool changedSinceOpen() const { return source_.changedSinceOpen(); }
    // The size of a buffer for runs of numbers, at most most: about the count of numbers a file of this
    // length can hold (n / 2 + 1), so that small files (and fuzz inputs) get small buffers. A file with
    // more items (empty ones between commas) just takes further runs.
    std::size_t numberBufferSize(std::size_t most) const {
        return static_cast<std::size_t>(std::clamp<std::uint64_t>(fileSize() / 2 + 1, 256, most));
    }
    // Offset in the file of the next unread byte.
    std::uint64_t position() const { return base_ + pos_; }
    void rewind();

    // Where the reader stands, to go on from there in another reader of the same file, so that a
    // caller that reads many files in turn need not keep them all open.
    struct Mark {
        std::uint64_t offset = 0;
        bool pending = false;
    };
    Mark mark() const { return Mark{position(), pending_}; }
    void seek(const Mark& mark);

    // The next item; false at the end of the file. An item longer than limit is cut there and marked
    // tooLong; one longer than kLongestItem throws FileReadError, as do read failures.
    bool nextItem(Item& item, std::size_t limit = kLongestItem);
    // The next line without its line end; false at the end of the file. A line longer than limit is cut
    // there and tooLong set (the reader then stands inside it); errors as nextItem.
    bool nextLine(std::string_view& line, std::size_t limit, bool& tooLong);
    bool nextLine(std::string_view& line);
    // No item is left (only blanks and line ends).
    bool atEnd();

    // Reads up to count items as numbers into out (T is float or double). An item is taken by its
    // leading number (text that does not start with a number reads 0); with strict, an item that is
    // not wholly a number stops the run instead. A value beyond the range of T stops it too.
    template <typename T>
    NumberRun readNumbers(T* out, std::size_t count, bool strict);
    // As readNumbers, with a long run parsed on up to threads threads (0: all cores): the text ahead is
    // cut at line ends into blocks read side by side. Whatever is not plainly a number, and the end of
    // the run, is left to readNumbers, so the numbers, the item that stops the run and where the reader
    // then stands are the same as readNumbers gives. The text ahead is held in a window of fixed size.
    template <typename T>
    NumberRun readManyNumbers(T* out, std::size_t count, bool strict, unsigned threads = 0);

private:
    struct Parallel;
    template <typename T>
    bool readBlocks(Parallel& parallel, T* out, std::size_t count, bool strict, std::size_t& done, NumberRun& run);
    template <typename T>
    bool readBlockAlone(std::uint64_t blockEnd, bool blockEndIsFileEnd, T* out, std::size_t count, bool strict,
                        std::size_t& done, NumberRun& run);
    std::uint64_t lineWindowEnd(Parallel& parallel, std::size_t most);

    bool fill();
    [[noreturn]] void failTooLong() const;
    bool ensure(std::size_t n);
    std::size_t scanTo(std::size_t from, unsigned mask, std::size_t limit = kLongestItem);
    void skip(unsigned mask);
    void finishPrevious();
    template <typename T>
    bool takeSlowItem(T& value, NumberRun& run, bool strict);

    ByteSource source_;
    std::vector<char> buf_;
    std::size_t pos_ = 0;   // next unread byte in buf_
    std::size_t len_ = 0;   // bytes held in buf_
    std::uint64_t base_ = 0;  // file offset of buf_[0]
    bool eof_ = false;
    bool pending_ = false;  // the blanks and comma that may end the previous item are not yet consumed
    std::unique_ptr<Parallel> parallel_;  // threads and window of readManyNumbers, made on first use
};

}  // namespace vorda
