#pragma once
// Reading of ESRI ASCII grids, the raster format of every part of the program.
//
// Header lines are counted, not parsed by keyword: they are the items before the first item that starts
// like a number (see ItemReader.h). Their values are taken by line position, whatever keyword a line
// carries: 1 ncols, 2 nrows, 3 xllcorner, 4 yllcorner, 5 cellsize, 6 the no-data value (only when there
// are six header lines or more); further header lines are skipped. Cells follow as items, row by row
// from the northern row, each row west to east, however the values are spread over lines.
//
// readGridHeader is the one reader of these lines; every reader below takes its header from it.
//
// Two families of readers:
// - AsciiGridReader and readAsciiGrid, for new code: a grid that cannot be read whole is an error
//   (FileReadError with the text to show).
// - ReadRasterWithHeader, ReadRasterWithNoData, ReadRasterToArray, RasterRange and
//   NoDataText, the shared readers whose forgiving behaviour callers rely on (documented per function).
#include "core/shell/Grid.h"
#include "core/shell/GridGeometry.h"
#include "core/shell/ItemReader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

// The value of a header line: the text after its last blank. Trailing blanks are ignored and tabs count
// as blanks, so "cellsize 30 " and "NODATA_value\t-9999" give "30" and "-9999"; a line without a blank
// gives the whole line.
std::string_view headerLineValue(std::string_view line);

// Header items read at most by the grid readers.
inline constexpr int kHeaderItemLimit = 100;
// The longest header line of a grid: a longer one (or a longer first item) makes the file no grid, so a
// header check reads a few KiB at most whatever the file holds.
inline constexpr std::size_t kHeaderLineLimit = 4096;

// The header of a grid: the lines as read and the numbers they give. Every reader of the program takes
// it from readGridHeader; checkedGridHeader holds it to the grid rule. A header made by hand (a test's,
// a run's) may carry the numbers alone.
struct GridHeader {
    // Items before the first that starts like a number (at most the limit), or every item when the file
    // ends first; then endsInHeader is set.
    int counted = 0;
    bool endsInHeader = false;
    // The first max(counted, minLines) lines of the file (fewer when it ends first), without line ends,
    // for writers that copy a header unchanged.
    std::vector<std::string> lines;

    // By line position, whatever keyword a line carries. As read, ncols and nrows are the values of
    // lines 1 and 2 held as 16-bit integers (halves to even; 0 when they do not fit) and the others are
    // taken from the counted lines only (0 past them); checkedGridHeader sets them by the grid rule.
    int ncols = 0;
    int nrows = 0;
    double xllcorner = 0;
    double yllcorner = 0;
    double cellsize = 0;
    // The sixth value and its text as written, when there are six header lines or more.
    std::optional<double> nodata;
    std::string nodataText;

    // The header line count as the shared readers use it: 0 when the file ends in its header.
    int lineCount() const { return endsInHeader ? 0 : counted; }
    // No lines: no header is held (one made by hand from numbers alone has none either).
    bool empty() const { return lines.empty(); }
    // The value of line i (from 0; see headerLineValue); empty when the line was not read.
    std::string_view value(std::size_t i) const;
    // The leading number of that value.
    double number(std::size_t i) const;
    // Where the grid lies, its size as written too (the whole sizes when there are no lines).
    GridGeometry geometry() const;
    // The positions (0 ncols .. 4 cellsize) whose values as written differ in number from reference's,
    // in order: each is taken by its leading number, so "30.0" equals "30" and "3.4" differs from "3"
    // although both give three columns.
    std::vector<int> mismatches(const GridHeader& reference) const;
};

// A header of five lines ("ncols <ncols>" ... "cellsize <cellsize>") giving these values as written, its
// numbers as a grid reader takes them: for a run or a test that holds a grid's header values as text. A
// value holds no blank; an empty one gives an empty line.
GridHeader gridHeaderOfValues(std::string_view ncols, std::string_view nrows, std::string_view xllcorner,
                              std::string_view yllcorner, std::string_view cellsize);

// Reads the header of the grid in from its start; in then stands after the lines read. Throws
// FileReadError when the file cannot be read or a header item or line is longer than kHeaderLineLimit.
GridHeader readGridHeader(ItemReader& in, int minLines = 0, int maxItems = kHeaderItemLimit);
GridHeader readGridHeader(const std::string& path, int minLines = 0, int maxItems = kHeaderItemLimit);

struct GridReadOptions {
    // A cell that is not wholly a number is an error; otherwise it reads as its leading number (0 when
    // it does not start with one), as every grid reader of the program does.
    bool strictNumbers = false;
    // A cell that would be such an error (not wholly a number under strictNumbers, or beyond the range of
    // the cell type) reads as NaN instead, for callers that count such cells rather than refuse the grid.
    bool unreadableAsNaN = false;
    // A file too short for the cells its header gives is not refused at the open: it is read as far as
    // it goes (readValues), as the viewer draws what a file holds.
    bool readsShortFile = false;
    // Threads that parse a large read (0: all cores): a run held to one thread reads with one.
    unsigned threads = 0;
};

struct RasterValueRange;

// The one rule a grid passes before anything is computed from it or written for it: five header lines
// at least (ncols, nrows, xllcorner, yllcorner, cellsize), cells after them, ncols and nrows that round
// (halves to even) to whole numbers from 1 to 32767, finite corners and a finite cellsize above 0.
// Returns the header with its numbers so read; throws FileReadError naming the file and what is wrong.
GridHeader checkedGridHeader(const std::string& path, GridHeader header);

// Opens path and checks it by that rule, reading its header lines only. Every window that takes a grid
// from the user asks this (or opens an AsciiGridReader) before it reads on.
GridHeader checkGrid(const std::string& path);
// The geometry of the grid at path (its size as written too); nullopt when it cannot be read or fails
// that rule.
std::optional<GridGeometry> readGridGeometry(const std::string& path);

// Rows of values read many at a time with AsciiGridReader::readRows: about a million cells' worth (text
// enough to be parsed on several threads, little memory), at least one row and at most the grid's. The
// values are left unfilled (the reader writes every cell it gives) and asked for in large pages.
class RowBatch {
public:
    RowBatch(int ncols, int nrows);
    int rows() const { return rows_; }
    // The first count rows of the batch, one after another.
    std::span<double> values(int count) const {
        return {held_.get(), static_cast<std::size_t>(count) * ncols_};
    }

private:
    std::size_t ncols_;
    int rows_;
    std::unique_ptr<double[]> held_;
};

// Streams a grid row by row. The constructor reads the header and throws FileReadError when the file
// cannot be opened, fails the rule of checkedGridHeader, or gives more cells than the file could hold.
class AsciiGridReader {
public:
    explicit AsciiGridReader(const std::string& path, GridReadOptions options = {});
    ~AsciiGridReader();
    AsciiGridReader(AsciiGridReader&&) noexcept;
    AsciiGridReader& operator=(AsciiGridReader&&) noexcept;

    const std::string& path() const;
    const GridHeader& header() const { return header_; }
    int rowsRead() const { return rowsRead_; }

    // Reads the next row (header().ncols cells, west to east) into row, which must hold that many.
    // Returns false once every row has been read; throws FileReadError when the file ends early or a
    // cell cannot be taken.
    bool readRow(std::span<float> row);
    bool readRow(std::span<double> row);
    // Reads as many next rows as rows holds whole (at most the rows left) into it, one after another,
    // parsing a large read on several threads; returns how many it read. Errors as readRow; the rows
    // before a faulty one are then read, and rowsRead counts them.
    int readRows(std::span<float> rows);
    int readRows(std::span<double> rows);

    // The range of every item after the header lines, as RasterRange gives it; asked before any cell
    // is read, after which the reader stands at the first cell again. yield as for RasterRange.
    RasterValueRange valueRange(const std::function<void()>& yield = {});
    // Reads the next cells into out, each by its leading number, however the file spreads them over
    // lines; returns how many it held (fewer at the end of the file). Throws FileReadError when the file
    // cannot be read.
    std::size_t readValues(std::span<double> out);

    // Back to the first cell, to read the cells again through this open (a file replaced under its name
    // meanwhile is still read as it was opened). False, and the reader is not moved, when the file was
    // written over since the open: its cells may no longer follow the header that was read.
    bool toFirstCell();
    // The next cell as written, for copies that keep a value's text; false at the end of the file.
    // Throws FileReadError as readRow.
    bool nextCell(Item& item);

private:
    template <typename T>
    bool readRowImpl(std::span<T> row);
    template <typename T>
    int readRowsImpl(std::span<T> rows);
    template <typename T>
    void readCells(T* out, int rows, bool many);

    std::unique_ptr<ItemReader> in_;
    GridHeader header_;
    ItemReader::Mark firstCell_;
    GridReadOptions options_;
    int rowsRead_ = 0;
};

template <typename T>
struct AsciiGrid {
    GridHeader header;
    Grid<T> cells;
};

// Reads a whole grid (T is float or double); errors as AsciiGridReader.
template <typename T>
AsciiGrid<T> readAsciiGrid(const std::string& path, GridReadOptions options = {});
// The same through a reader whose header a caller has looked at first, no cell read yet.
template <typename T>
AsciiGrid<T> readAsciiGrid(AsciiGridReader& reader);

// --- The shared readers ------------------------------------------------------------------------------

// Reads header and cells, passing over what fails: a missing file gives a header of zeros and no cells;
// ncols or nrows that do not fit 16 bits stay 0; when the file ends early, the remaining cells take the
// value of the last item read. cells holds ncols x nrows values, or none when the dimensions are not
// positive or the file is too short to hold that many cells.
GridHeader ReadRasterWithHeader(Grid<double>& cells, const std::string& path);
// As ReadRasterWithHeader, returning only the no-data value.
std::optional<double> ReadRasterWithNoData(Grid<double>& cells, const std::string& path);

// Reads cells.ncols() x cells.nrows() cells after the header lines into the caller's grid, each taken by
// its leading number and converted to T (integers round halves to even). Throws FileReadError
// "Bad Constraint!" when the file cannot be read, ends early or a value does not fit T (such as -9999 in
// a byte grid); cells read so far stay. T: std::uint8_t, std::int16_t, std::int32_t, float, double.
template <typename T>
void ReadRasterToArray(const std::string& path, Grid<T>& cells);

struct RasterValueRange {
    bool Scaled = false;  // exactly when Min is 0 and Max 255
    double Min = 0;
    double Max = 0;
};

// The range of every item after the header lines except the no-data value. A range never set counts as
// 0; when Min equals Max, Max becomes Min + 0.1 (after Scaled is decided). Throws FileReadError when the
// file cannot be read. yield, when given, is called at intervals so a window can stay responsive.
RasterValueRange RasterRange(const std::string& path, const std::function<void()>& yield = {});

// The no-data value as written: empty when the grid has fewer than six header lines.
std::string NoDataText(const std::string& path);

}  // namespace vorda
