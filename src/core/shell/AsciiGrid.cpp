/*
 * Reads text grids: some header lines, then the cell values row by row. readGridHeader counts the
 * header by looking for the first numeric item, then goes back and takes those lines as text,
 * which leaves the ItemReader at the cells; the readers here go on from that position.
 * checkedGridHeader and AsciiGridReader refuse a faulty header with a FileReadError that names the
 * grid, while ReadRasterWithHeader, ReadRasterToArray and RasterRange work with the header as
 * read. AsciiGridReader holds a stream position and a count of rows read that must move together,
 * so its rows come in file order until toFirstCell starts again.
 */
#include "core/shell/AsciiGrid.h"

#include "core/shell/FileReadError.h"
#include "core/shell/ItemReader.h"
#include "core/shell/LargePages.h"
#include "core/shell/NumberText.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace vorda {

namespace {

constexpr std::size_t kChunk = 1 << 16;  // cells per pass of the range scan

// A header number held as a 16-bit integer (halves to even); nullopt when it does not fit.
std::optional<int> dimension16(std::string_view text) {
    double v = leadingNumber(text);
    // Written as a negated comparison so that NaN is refused too. It also keeps the value small
    // enough to round: 40000 passes here and is refused by the 16-bit test below.
    if (!(std::fabs(v) < 1e6)) return std::nullopt;
    long long r = roundToInteger(v);
    if (r < std::numeric_limits<std::int16_t>::min() || r > std::numeric_limits<std::int16_t>::max()) return std::nullopt;
    return static_cast<int>(r);
}

// The numbers of the lines read, as every reader takes them before the grid rule.
void setNumbersAsRead(GridHeader& h) {
    // A dimension that does not fit becomes 0, which ReadRasterWithHeader takes as a grid without
    // cells and checkedGridHeader replaces.
    h.ncols = dimension16(h.value(0)).value_or(0);
    h.nrows = dimension16(h.value(1)).value_or(0);
    const int count = h.lineCount();
    if (count >= 3) h.xllcorner = h.number(2);
    if (count >= 4) h.yllcorner = h.number(3);
    if (count >= 5) h.cellsize = h.number(4);
    // The number of lines held is tested as well as the count, since a file can end before all the
    // lines asked for are there. Without a sixth line the header has no no-data value.
    if (count >= 6 && h.lines.size() >= 6) {
        h.nodataText = std::string(h.value(5));
        h.nodata = h.number(5);
    }
}

[[noreturn]] void failLongHeaderLine(const std::string& path) {
    throw FileReadError("The file \"" + path + "\" is not a grid: a line of its header is longer than " +
                        std::to_string(kHeaderLineLimit) + " characters.");
}

std::string headerLinesText(int count) {
    return std::to_string(count) + (count == 1 ? " header line" : " header lines");
}

double finiteCorner(const std::string& path, const char* name, std::string_view text) {
    // Both a text the parser refuses and an infinite or NaN result end in the same error, which
    // quotes the text as it stands in the header.
    const std::optional<double> v = leadingNumberChecked(text);
    if (!v || !std::isfinite(*v))
        throw FileReadError("The grid \"" + path + "\" gives " + name + " as \"" + std::string(text) +
                            "\"; it must be a finite number.");
    return *v;
}

int gridDimension(const std::string& path, const char* name, const std::string& text) {
    const std::optional<int> d = roundedGridDimension(leadingNumber(text));
    if (!d)
        throw FileReadError("The grid \"" + path + "\" gives " + name + " as \"" + text +
                            "\"; it must be a whole number from 1 to " + std::to_string(kMaxGridDimension) + ".");
    return *d;
}

// Bytes after the header: every cell needs one at least.
std::uint64_t bytesLeft(const ItemReader& in) {
    // The sizes are unsigned, so a position past the end must give 0 here and not a wrapped
    // difference.
    return in.fileSize() > in.position() ? in.fileSize() - in.position() : 0;
}

std::uint64_t cellCount(const GridHeader& h) {
    // Widened before multiplying: 65536 x 65536 is 4294967296, which 32 bits cannot hold.
    return static_cast<std::uint64_t>(h.ncols) * static_cast<std::uint64_t>(h.nrows);
}

// Puts a value read as double into the cell type, or returns false and leaves out unchanged when
// it does not fit. NaN is refused for integer cells but passes for float and double.
template <typename T>
bool convertCell(double v, T& out) {
    if constexpr (std::is_integral_v<T>) {
        if (!(std::fabs(v) < 1e18)) return false;
        // Rounded before the range test, so for 8-bit unsigned cells 255.4 is stored as 255 while
        // 256 and -1 are refused.
        long long r = roundToInteger(v);
        if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max()) return false;
        out = static_cast<T>(r);
    } else if constexpr (std::is_same_v<T, float>) {
        // Also refuses infinity, whose magnitude is above the largest float.
        if (std::fabs(v) > std::numeric_limits<float>::max()) return false;
        out = static_cast<float>(v);
    } else {
        out = v;
    }
    return true;
}

// The range of every item from where in stands to the end of the file, but the no-data value.
RasterValueRange rangeOfItems(ItemReader& in, std::optional<double> headerNoData, const std::function<void()>& yield) {
    const bool hasNoData = headerNoData.has_value();
    const double nodata = headerNoData.value_or(0.0);

    // Needed because 0 is a valid value: lo and hi may only be compared with once a first cell has
    // set them.
    bool any = false;
    double lo = 0, hi = 0;
    std::vector<double> chunk(in.numberBufferSize(kChunk));
    for (;;) {
        NumberRun run = in.readNumbers(chunk.data(), chunk.size(), false);
        for (std::size_t i = 0; i < run.count; ++i) {
            const double x = chunk[i];
            // Compared exactly, with both numbers as doubles. Without a no-data value in the
            // header every number counts.
            if (hasNoData && x == nodata) continue;
            if (!any) {
                lo = hi = x;
                any = true;
            } else {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        }
        if (yield) yield();
        // A run shorter than the buffer means that reading has stopped, at the end of the file or
        // at an item that is no number; the range then covers what came before.
        if (run.count < chunk.size()) break;
    }
    RasterValueRange range;
    range.Min = lo;
    range.Max = hi;
    // Tested before the range is widened below, on the values actually found.
    range.Scaled = lo == 0 && hi == 255;
    // Keeps the range from being empty: a grid of 7 throughout gives 7 to 7.1, and a file with no
    // values gives 0 to 0.1.
    if (range.Min == range.Max) range.Max = range.Min + 0.1;
    return range;
}

}  // namespace

// Searches from the end of the line, so the keyword and the number of blanks do not matter:
// "cellsize   30 " gives "30". A line of one word gives that word, a blank line an empty view. The
// view points into line and must not outlive it.
std::string_view headerLineValue(std::string_view line) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t end = line.size();
    while (end > 0 && isBlank(line[end - 1])) --end;
    std::size_t begin = end;
    while (begin > 0 && !isBlank(line[begin - 1])) --begin;
    return line.substr(begin, end - begin);
}

// An index past the last line gives an empty view, so callers need not test the line count. The
// view points into lines and ends with them.
std::string_view GridHeader::value(std::size_t i) const {
    return i < lines.size() ? headerLineValue(lines[i]) : std::string_view();
}

double GridHeader::number(std::size_t i) const { return leadingNumber(value(i)); }

GridGeometry GridHeader::geometry() const {
    // Passes on the dimension before rounding: a first line of "ncols 10.4" gives 10 as the whole
    // number and 10.4 as written. A missing text falls back to the whole number.
    const auto asWritten = [&](std::size_t i, int whole) {
        return value(i).empty() ? static_cast<double>(whole) : number(i);
    };
    return {ncols, nrows, xllcorner, yllcorner, cellsize, asWritten(0, ncols), asWritten(1, nrows)};
}

// Returns the positions of the lines that differ, so a result holding just 4 means that only the
// cellsize does. The texts are compared as numbers, so "30" and "30.0" agree; the no-data line is
// left out.
std::vector<int> GridHeader::mismatches(const GridHeader& reference) const {
    std::vector<int> differing;
    for (std::size_t j = 0; j < 5; ++j)
        if (number(j) != reference.number(j)) differing.push_back(static_cast<int>(j));
    return differing;
}

GridHeader readGridHeader(ItemReader& in, int minLines, int maxItems) {
    GridHeader h;
    // Two passes: the first goes item by item to find where the numbers begin, the second takes
    // the same stretch line by line.
    in.rewind();
    Item item;
    // Cleared only by a numeric item or by reaching maxItems, so it stays true for an empty file
    // and for one whose items run out before a number.
    h.endsInHeader = true;
    while (h.counted < maxItems) {
        if (!in.nextItem(item, kHeaderLineLimit)) break;
        if (item.tooLong) failLongHeaderLine(in.path());
        if (item.numeric) {
            h.endsInHeader = false;
            break;
        }
        ++h.counted;
    }
    // The loop stops at the limit without looking at the next item, so nothing is known yet about
    // the end of the file.
    if (h.counted == maxItems) h.endsInHeader = false;
    in.rewind();
    // The counted lines hold items no longer than the limit (several of them, between commas, on one
    // line at most); a line asked for past them may be a long row of cells, and is then taken as missing.
    std::string_view line;
    bool tooLong = false;
    for (int i = 0; i < h.counted && in.nextLine(line); ++i) h.lines.emplace_back(line);
    for (int i = h.counted; i < minLines && in.nextLine(line, kHeaderLineLimit, tooLong) && !tooLong; ++i)
        h.lines.emplace_back(line);
    setNumbersAsRead(h);
    return h;
}

// Takes the header by value, and h is a view of that same copy: the checks read its texts while
// the numbers beside them are replaced one by one.
GridHeader checkedGridHeader(const std::string& path, GridHeader header) {
    const GridHeader& h = header;
    // Comes first because an empty file has a count of 0 as well and should be reported as holding
    // no cells.
    if (h.endsInHeader) throw FileReadError("The grid \"" + path + "\" holds no cell values.");
    if (h.counted == 0) throw FileReadError("The file \"" + path + "\" is not a grid: it does not start with header lines.");
    // The count is of items, and several can share a line between commas, so the number of lines
    // is tested too; the five values below are taken by line.
    if (h.counted < 5 || h.lines.size() < 5)
        throw FileReadError("The file \"" + path + "\" is not a grid: it has " + headerLinesText(h.counted) +
                            ", and a grid needs five (ncols, nrows, xllcorner, yllcorner and cellsize).");
    // Replaces the 16-bit number set when the lines were read, now with kMaxGridDimension as the
    // upper limit and an error in place of 0.
    header.ncols = gridDimension(path, "ncols", std::string(h.value(0)));
    header.nrows = gridDimension(path, "nrows", std::string(h.value(1)));
    header.xllcorner = finiteCorner(path, "xllcorner", h.value(2));
    header.yllcorner = finiteCorner(path, "yllcorner", h.value(3));
    const std::optional<double> cellsize = leadingNumberChecked(h.value(4));
    // The negated comparison refuses NaN along with 0 and negative sizes.
    if (!cellsize || !(*cellsize > 0) || !std::isfinite(*cellsize))
        throw FileReadError("The grid \"" + path + "\" gives cellsize as \"" + std::string(h.value(4)) +
                            "\"; it must be a number above 0.");
    header.cellsize = *cellsize;
    return header;
}

// Looks at the header only; the cells are neither read nor counted, so a grid that is too short
// still passes.
GridHeader checkGrid(const std::string& path) {
    ItemReader in(path);
    return checkedGridHeader(path, readGridHeader(in));
}

std::optional<GridGeometry> readGridGeometry(const std::string& path) {
    try {
        return checkGrid(path).geometry();
    } catch (const FileReadError&) {
        return std::nullopt;
    }
}

// Makes a header as if five lines with these texts had been read, going through setNumbersAsRead
// so that the rounding and the 16-bit limit are the same. There is no sixth line, hence no no-data
// value.
GridHeader gridHeaderOfValues(std::string_view ncols, std::string_view nrows, std::string_view xllcorner,
                              std::string_view yllcorner, std::string_view cellsize) {
    GridHeader h;
    h.counted = 5;
    // An empty value becomes an empty line and is not left out, because the values are found by
    // position: the cellsize must stay at index 4.
    for (const auto& [key, value] : {std::pair{"ncols ", ncols}, std::pair{"nrows ", nrows}, std::pair{"xllcorner ", xllcorner},
                                     std::pair{"yllcorner ", yllcorner}, std::pair{"cellsize ", cellsize}})
        h.lines.push_back(value.empty() ? std::string() : key + std::string(value));
    setNumbersAsRead(h);
    return h;
}

GridHeader readGridHeader(const std::string& path, int minLines, int maxItems) {
    ItemReader in(path);
    return readGridHeader(in, minLines, maxItems);
}

// --- AsciiGridReader ---------------------------------------------------------------------------------

AsciiGridReader::AsciiGridReader(const std::string& path, GridReadOptions options)
    : in_(std::make_unique<ItemReader>(path)), options_(options) {
    header_ = checkedGridHeader(path, readGridHeader(*in_));
    // Must follow readGridHeader, which leaves the stream behind the header lines; toFirstCell
    // returns to this mark.
    firstCell_ = in_->mark();
    // Every cell takes at least one byte, so a header of 100 x 100 with 5000 bytes after it is
    // refused before a caller sets aside memory for the cells. A file size of 0 skips the test,
    // and so does readsShortFile.
    if (!options_.readsShortFile && in_->fileSize() > 0 && cellCount(header_) > bytesLeft(*in_))
        throw FileReadError("The grid \"" + path + "\" is too short to hold the " + std::to_string(cellCount(header_)) +
                            " cells its header gives.");
}

// Defined here and not in the class, because destroying the unique_ptr needs the complete
// ItemReader type.
AsciiGridReader::~AsciiGridReader() = default;
AsciiGridReader::AsciiGridReader(AsciiGridReader&&) noexcept = default;
AsciiGridReader& AsciiGridReader::operator=(AsciiGridReader&&) noexcept = default;

// Fills rows x ncols cells from the current position or throws. many selects the reading call that
// takes a thread count; the refill after an unreadable item uses the plain call path of the same
// lambda.
template <typename T>
void AsciiGridReader::readCells(T* out, int rows, bool many) {
    const auto ncols = static_cast<std::size_t>(header_.ncols);
    const std::size_t cells = ncols * static_cast<std::size_t>(rows);
    auto read = [&](T* to, std::size_t count) {
        return many ? in_->readManyNumbers(to, count, options_.strictNumbers, options_.threads) : in_->readNumbers(to, count, options_.strictNumbers);
    };
    NumberRun run = read(out, cells);
    std::size_t done = run.count;
    // With unreadableAsNaN, the cells "1 x 3 4" give a first run of 1, NaN in the second cell,
    // then a run of 2. Any other stop, such as the end of the file, leaves the loop and is
    // reported below.
    while (done < cells && options_.unreadableAsNaN &&
           (run.stop == NumberRun::Stop::NotANumber || run.stop == NumberRun::Stop::OutOfRange)) {
        // The reader has passed the item that stopped it: mark the cell and read on.
        out[done++] = std::numeric_limits<T>::quiet_NaN();
        if (done == cells) break;
        run = read(out + done, cells - done);
        done += run.count;
    }
    if (done < cells) {
        // done counts cells of this call: with 4 columns, 2 rows read before and done = 6, row is
        // 2 + 1 = 3, and the message says column 3 of row 4.
        const int row = rowsRead_ + static_cast<int>(done / ncols);
        rowsRead_ = row;
        const std::string where = " at column " + std::to_string(done % ncols + 1) + " of row " + std::to_string(row + 1);
        const std::string& path = in_->path();
        switch (run.stop) {
        case NumberRun::Stop::NotANumber:
            throw FileReadError("The grid \"" + path + "\" holds \"" + run.item + "\"" + where + ", which is not a number.");
        case NumberRun::Stop::OutOfRange:
            throw FileReadError("The grid \"" + path + "\" holds \"" + run.item + "\"" + where + ", which is out of range.");
        default:
            throw FileReadError("The grid \"" + path + "\" ends after " +
                                std::to_string(static_cast<std::uint64_t>(row) * ncols + done % ncols) + " of its " +
                                std::to_string(cellCount(header_)) + " cells.");
        }
    }
    // Reached only when all cells are in; on an error the count was set above to the rows that are
    // complete.
    rowsRead_ += rows;
}

template <typename T>
bool AsciiGridReader::readRowImpl(std::span<T> row) {
    // The end of the grid is tested before the buffer, so a call after the last row returns false
    // whatever the size of row.
    if (rowsRead_ >= header_.nrows) return false;
    if (row.size() < static_cast<std::size_t>(header_.ncols)) throw std::invalid_argument("row buffer shorter than ncols");
    readCells(row.data(), 1, false);
    return true;
}

template <typename T>
int AsciiGridReader::readRowsImpl(std::span<T> rows) {
    // Only whole rows are read: a buffer of 25 values takes 2 rows of 10 columns, and the last 5
    // values stay untouched. Near the end the rows left set the limit, and 0 means that there are
    // none.
    const int count = std::min(static_cast<int>(rows.size() / static_cast<std::size_t>(header_.ncols)),
                               header_.nrows - rowsRead_);
    if (count > 0) readCells(rows.data(), count, true);
    return count;
}

bool AsciiGridReader::readRow(std::span<float> row) { return readRowImpl(row); }
bool AsciiGridReader::readRow(std::span<double> row) { return readRowImpl(row); }
int AsciiGridReader::readRows(std::span<float> rows) { return readRowsImpl(rows); }
int AsciiGridReader::readRows(std::span<double> rows) { return readRowsImpl(rows); }

const std::string& AsciiGridReader::path() const { return in_->path(); }

// Scans from where the reader stands, not from the first cell, so call it before reading rows to
// cover the whole grid. The position is put back afterwards, which keeps it in step with
// rowsRead_.
RasterValueRange AsciiGridReader::valueRange(const std::function<void()>& yield) {
    const ItemReader::Mark firstCell = in_->mark();
    const RasterValueRange range = rangeOfItems(*in_, header_.nodata, yield);
    in_->seek(firstCell);
    return range;
}

bool AsciiGridReader::toFirstCell() {
    // The mark and the header describe the file as it was opened; if it has changed since, the
    // position and the row count are left alone and the caller gets false.
    if (in_->changedSinceOpen()) return false;
    in_->seek(firstCell_);
    rowsRead_ = 0;
    return true;
}

// Moves the stream without counting in rowsRead_, as readValues does. Call toFirstCell before
// going back to the row methods, or their row count no longer fits the position.
bool AsciiGridReader::nextCell(Item& item) { return in_->nextItem(item); }

std::size_t AsciiGridReader::readValues(std::span<double> out) {
    return in_->readNumbers(out.data(), out.size(), false).count;
}

template <typename T>
AsciiGrid<T> readAsciiGrid(AsciiGridReader& reader) {
    AsciiGrid<T> grid{reader.header(), {}};
    assignInLargePages(grid.cells, reader.header().ncols, reader.header().nrows);
    // Reads on from the reader's current row into the top of the grid, so the reader must not have
    // handed out rows before if the grid is to be filled.
    reader.readRows(std::span<T>(grid.cells.cells()));
    return grid;
}

template <typename T>
AsciiGrid<T> readAsciiGrid(const std::string& path, GridReadOptions options) {
    AsciiGridReader reader(path, options);
    return readAsciiGrid<T>(reader);
}

// The template bodies are in this source file, so other sources can link only to the cell types
// listed here.
template AsciiGrid<float> readAsciiGrid<float>(AsciiGridReader&);
template AsciiGrid<double> readAsciiGrid<double>(AsciiGridReader&);
template AsciiGrid<float> readAsciiGrid<float>(const std::string&, GridReadOptions);
template AsciiGrid<double> readAsciiGrid<double>(const std::string&, GridReadOptions);

// --- The shared readers ------------------------------------------------------------------------------

GridHeader ReadRasterWithHeader(Grid<double>& cells, const std::string& path) {
    GridHeader h;
    // Emptied before the file is opened, so that after a failure the caller does not find the
    // cells of an earlier grid.
    cells = Grid<double>();
    try {
        ItemReader in(path);
        // Lines 1 and 2 give the dimensions even when fewer header lines were counted.
        h = readGridHeader(in, 2);
        if (h.endsInHeader) {
            // No header lines were counted: the cells are looked for after lines 1 and 2.
            in.rewind();
            std::string_view line;
            for (int i = 0; i < 2 && in.nextLine(line); ++i) {
            }
        }
        // The header is returned with an empty grid when there can be no full set of cells, for
        // example when an ncols of 40000 was held as 0.
        if (h.ncols < 1 || h.nrows < 1 || cellCount(h) > bytesLeft(in)) return h;
        cells.assign(h.ncols, h.nrows);
        auto& all = cells.cells();
        NumberRun run = in.readNumbers(all.data(), all.size(), false);
        if (run.count < all.size()) {
            // The rest is filled with the last value read: if 4 of 6 cells are read and the fourth
            // is 7, the last two become 7 as well. With nothing read they are 0.
            const double last = run.count > 0 ? all[run.count - 1] : 0.0;
            std::fill(all.begin() + static_cast<std::ptrdiff_t>(run.count), all.end(), last);
        }
    } catch (const FileReadError&) {
        // passed over: what was read stays
    }
    return h;
}

std::optional<double> ReadRasterWithNoData(Grid<double>& cells, const std::string& path) {
    return ReadRasterWithHeader(cells, path).nodata;
}

// The shape comes from cells, which the caller must have sized; the dimensions in the file's
// header are not compared with it, and values beyond that shape are not read.
template <typename T>
void ReadRasterToArray(const std::string& path, Grid<T>& cells) {
    // One error for all faults: an unreadable file, a value that does not fit the cell type and a
    // file with too few values cannot be told apart by the caller.
    const FileReadError bad("Bad Constraint!");
    try {
        ItemReader in(path);
        readGridHeader(in);
        const auto ncols = static_cast<std::size_t>(cells.ncols());
        std::vector<double> row(ncols);
        for (int r = 1; r <= cells.nrows(); ++r) {
            NumberRun run = in.readNumbers(row.data(), ncols, false);
            auto target = cells.row(r);
            // The values that did arrive are stored before a short row is refused, so after a
            // throw cells holds the part read so far.
            for (std::size_t c = 0; c < run.count; ++c)
                if (!convertCell(row[c], target[c])) throw bad;
            if (run.count < ncols) throw bad;
        }
    } catch (const FileReadError&) {
        throw bad;
    }
}

template void ReadRasterToArray<std::uint8_t>(const std::string&, Grid<std::uint8_t>&);
template void ReadRasterToArray<std::int16_t>(const std::string&, Grid<std::int16_t>&);
template void ReadRasterToArray<std::int32_t>(const std::string&, Grid<std::int32_t>&);
template void ReadRasterToArray<float>(const std::string&, Grid<float>&);
template void ReadRasterToArray<double>(const std::string&, Grid<double>&);

RasterValueRange RasterRange(const std::string& path, const std::function<void()>& yield) {
    ItemReader in(path);
    // The header is read while the arguments are evaluated, before the scan begins, and that
    // leaves in at the first cell. Its dimensions are not used: the scan runs to the end of the
    // file.
    return rangeOfItems(in, readGridHeader(in).nodata, yield);
}

std::string NoDataText(const std::string& path) {
    try {
        return readGridHeader(path).nodataText;
    } catch (const FileReadError&) {
        return "";
    }
}

// Sizes a batch to about 2^20 = 1048576 cells: 1000 columns give 1048 rows, fewer if the grid has
// fewer, and at least one however wide it is. rows_ is computed from ncols_ and held_ from both,
// so the members must be declared in this order. The buffer is not initialised, so its values must
// be written before they are read.
RowBatch::RowBatch(int ncols, int nrows)
    : ncols_(static_cast<std::size_t>(std::max(ncols, 0))),
      rows_(std::max(1, std::min(nrows, static_cast<int>((std::size_t{1} << 20) / std::max<std::size_t>(ncols_, 1))))),
      held_(std::make_unique_for_overwrite<double[]>(ncols_ * static_cast<std::size_t>(rows_))) {
    adviseLargePages(held_.get(), ncols_ * static_cast<std::size_t>(rows_) * sizeof(double));
}

}  // namespace vorda
