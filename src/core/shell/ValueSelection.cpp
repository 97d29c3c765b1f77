#include "core/shell/ValueSelection.h"

#include "core/shell/Calendar.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointCsv.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace vorda {

namespace {

constexpr std::size_t kBlock = 1 << 20;
constexpr int kProgressLines = 30;

// Reads a text file line by line in large blocks; a line ends at CR LF, LF or CR. A line longer
// than a point line may be is skipped whole without being kept in memory.
class LineReader {
public:
    explicit LineReader(const std::string& path) : file_(std::fopen(path.c_str(), "rb"), &std::fclose) {
        buffer_.reserve(kBlock);
    }
    bool isOpen() const { return file_ != nullptr; }
    bool failed() const { return failed_; }
    std::uint64_t bytesRead() const { return consumed_; }

    enum class Status { Line, TooLong, End };

    // The view stays valid until the next call.
    Status next(std::string_view& line) {
        bool tooLong = false;
        while (true) {
            const std::string_view rest(buffer_.data() + pos_, buffer_.size() - pos_);
            auto end = rest.find_first_of("\r\n");
            // A CR at the end of the block may be the first half of CR LF.
            if (end != std::string_view::npos && rest[end] == '\r' && end + 1 == rest.size() && !atEnd_) end = rest.npos;
            if (end != std::string_view::npos) {
                std::size_t after = end + 1;
                if (rest[end] == '\r' && after < rest.size() && rest[after] == '\n') ++after;
                line = rest.substr(0, end);
                pos_ += after;
                consumed_ += after;
                if (tooLong) return Status::TooLong;
                return line.size() > MaxCsvLineLength ? Status::TooLong : Status::Line;
            }
            if (atEnd_) {
                if (rest.empty()) return tooLong ? Status::TooLong : Status::End;
                line = rest;
                pos_ = buffer_.size();
                consumed_ += rest.size();
                if (tooLong) return Status::TooLong;
                return line.size() > MaxCsvLineLength ? Status::TooLong : Status::Line;
            }
            if (rest.size() > MaxCsvLineLength && rest.back() != '\r') {
                // Drop what is kept of an overlong line; its end is still to come.
                consumed_ += rest.size();
                buffer_.clear();
                pos_ = 0;
                tooLong = true;
            }
            fill();
        }
    }

private:
    void fill() {
        buffer_.erase(0, pos_);
        pos_ = 0;
        const std::size_t old = buffer_.size();
        buffer_.resize(old + kBlock);
        const std::size_t got = std::fread(buffer_.data() + old, 1, kBlock, file_.get());
        buffer_.resize(old + got);
        if (got < kBlock) {
            atEnd_ = true;
            failed_ = std::ferror(file_.get()) != 0;
        }
    }

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::uint64_t consumed_ = 0;
    bool atEnd_ = false;
    bool failed_ = false;
};

// The quicksort of the dialog's Sort: Hoare partition around the middle item's key. The two
// ranges left after a partition are disjoint, so sorting the smaller one first (and the larger
// one in the loop) gives the same order as plain recursion with a bounded depth.
template <class Key, class Before>
void quickSort(std::vector<ListItem>& items, std::vector<Key>& keys, long lo, long hi, Before before) {
    auto key = [&](long i) -> const Key& { return keys[static_cast<std::size_t>(i)]; };
    while (lo < hi) {
        const Key pivot = key((lo + hi) / 2);
        long i = lo;
        long j = hi;
        while (i <= j) {
            while (before(key(i), pivot)) ++i;
            while (before(pivot, key(j))) --j;
            if (i <= j) {
                std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
                std::swap(keys[static_cast<std::size_t>(i)], keys[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        }
        // Left part lo..j, right part i..hi.
        if (j - lo < hi - i) {
            quickSort(items, keys, lo, j, before);
            lo = i;
        } else {
            quickSort(items, keys, i, hi, before);
            hi = j;
        }
    }
}

template <class Key>
void sortByKeys(std::vector<ListItem>& items, std::vector<Key> keys, bool ascending) {
    const long last = static_cast<long>(items.size()) - 1;
    if (ascending)
        quickSort(items, keys, 0, last, [](const Key& a, const Key& b) { return a < b; });
    else
        quickSort(items, keys, 0, last, [](const Key& a, const Key& b) { return b < a; });
}

}  // namespace

bool DistinctValues::add(std::string_view value) {
    auto [it, inserted] = seen_.emplace(value);
    if (inserted) values_.push_back(*it);
    return inserted;
}

std::string missingColumnMessage(std::string_view column, std::string_view path) {
    return "The column header " + std::string(column) + " was not found in " + std::string(path);
}

ColumnRead collectColumnValues(const std::string& path, std::string_view column, DistinctValues& values,
                               const std::function<void(double)>& progress) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return ColumnRead::Unreadable;
    const auto length = std::filesystem::file_size(path, ec);
    LineReader reader(path);
    if (!reader.isOpen() || ec) return ColumnRead::Unreadable;

    std::string_view line;
    const auto first = reader.next(line);
    if (reader.failed()) return ColumnRead::Unreadable;
    if (first == LineReader::Status::TooLong) return ColumnRead::ColumnMissing;
    const int position = CsvFieldIndex(first == LineReader::Status::Line ? line : std::string_view{}, column);
    if (position < 0) return ColumnRead::ColumnMissing;

    long records = 0;
    for (auto status = reader.next(line); status != LineReader::Status::End; status = reader.next(line)) {
        if (status == LineReader::Status::Line) {
            if (auto field = CsvField(line, position)) values.add(*field);
        }
        if (++records % kProgressLines == 0 && progress && length > 0)
            progress(static_cast<double>(reader.bytesRead()) / static_cast<double>(length));
    }
    return reader.failed() ? ColumnRead::Unreadable : ColumnRead::Read;
}

StoredChoice storeChoice(const std::vector<ListItem>& items, int rowType) {
    std::size_t selected = 0;
    for (const auto& item : items) selected += item.selected ? 1 : 0;
    // An exact half stores the selected side.
    const bool storeSelected = 2 * selected <= items.size();
    StoredChoice choice;
    for (const auto& item : items)
        if (item.selected == storeSelected) choice.values.push_back(item.text);
    choice.passWhenListed = rowType == OneOfRowType ? storeSelected : !storeSelected;
    return choice;
}

std::vector<bool> reselectStoredChoice(const std::vector<std::string>& items, const StoredChoice& choice,
                                       int rowType) {
    const std::unordered_set<std::string_view> stored(choice.values.begin(), choice.values.end());
    const bool selectListed = (choice.passWhenListed && rowType == OneOfRowType) ||
                              (!choice.passWhenListed && rowType == NoneOfRowType);
    std::vector<bool> selection;
    selection.reserve(items.size());
    for (const auto& item : items) selection.push_back(stored.contains(item) == selectListed);
    return selection;
}

void sortListItems(std::vector<ListItem>& items, bool ascending) {
    if (items.size() < 2) return;
    if (isDate(items.front().text)) {
        std::vector<std::int64_t> keys;
        keys.reserve(items.size());
        for (const auto& item : items) {
            const auto when = parseDateTime(item.text);
            keys.push_back(when ? when->timePoint().time_since_epoch().count()
                                : std::numeric_limits<std::int64_t>::min());
        }
        sortByKeys(items, std::move(keys), ascending);
    } else {
        std::vector<double> keys;
        keys.reserve(items.size());
        for (const auto& item : items) keys.push_back(leadingNumber(item.text));
        sortByKeys(items, std::move(keys), ascending);
    }
}

}  // namespace vorda
