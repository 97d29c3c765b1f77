#pragma once
// Point files: comma-separated text whose first line names the columns and whose every further line is
// one record (the field rules are those of PointCsv.h: no quoting, every comma separates two fields,
// blanks belong to the field). The reader takes the file in large blocks and hands the records out one
// line at a time, so files of any length stream through in constant memory; the byte position of the
// reader against the file's length gives the progress.
//
//     PointFileReader in(path);                      // FileReadError when it cannot be opened
//     const CoordinateColumns xy = findCoordinateColumns(in.header(), "X", "Y");
//     if (!xy.complete()) report(missingCoordinatesMessage(xy, "X", "Y", path));
//     std::string_view line;
//     while (in.nextRecord(line)) {
//         const auto x = numericField(line, xy.x);   // nullopt: no usable coordinate
//         ...
//         progress(in.position(), in.fileSize());
//     }
#include "core/shell/UserError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorda {

class ItemReader;

// The column names of a first line: its fields (CsvFieldWalk), in order; a line without commas gives one
// name and a line ending with a comma an empty last name (so "" gives one empty name).
std::vector<std::string> csvFieldNames(std::string_view header);

// The 1-based positions of the X and Y columns in a first line, 0 while not found.
struct CoordinateColumns {
    int x = 0;
    int y = 0;
    bool complete() const { return x > 0 && y > 0; }
    friend bool operator==(const CoordinateColumns&, const CoordinateColumns&) = default;
};

// Walks the fields of the first line from the left: a field equal to xName (exactly: case and blanks
// count) sets x, one equal to yName sets y, one field may set both. The walk stops once both are set, so
// a name that occurs twice takes its later position only while the other name is still missing.
CoordinateColumns findCoordinateColumns(std::string_view header, std::string_view xName, std::string_view yName);

// "The column header(s) " + the missing names joined by " and " + " was not found in " + path.
std::string missingColumnsMessage(const std::vector<std::string>& missing, const std::string& path);
// The message for the coordinate columns that columns lacks (X first); empty when both were found.
std::string missingCoordinatesMessage(const CoordinateColumns& columns, std::string_view xName,
                                      std::string_view yName, const std::string& path);

// The numeric value of field n (from 1) of a record: its leading number ("." as decimal point, blanks
// skipped, "12.5m" reads 12.5). nullopt when the record has fewer fields, or the field is empty or does
// not start with a number: a missing value is never taken for 0.
std::optional<double> numericField(std::string_view line, int n);

// A first line longer than the 16-bit positions of the column fields allow (PointCsv.h).
class PointFileHeaderTooLong : public UserError {
public:
    explicit PointFileHeaderTooLong(const std::string& path);
};

class PointFileReader {
public:
    // Opens the file and reads its first line. Throws FileReadError when the file cannot be opened or
    // read, PointFileHeaderTooLong when the first line is too long to address its fields.
    explicit PointFileReader(const std::string& path);
    ~PointFileReader();
    PointFileReader(const PointFileReader&) = delete;
    PointFileReader& operator=(const PointFileReader&) = delete;

    const std::string& path() const;
    // False for an empty file: then there are no columns and no records.
    bool hasHeader() const { return hasHeader_; }
    // The first line without its line end.
    const std::string& header() const { return header_; }
    std::vector<std::string> columnNames() const { return csvFieldNames(header_); }
    // The 1-based position of the first column named exactly name, -1 when there is none.
    int column(std::string_view name) const;

    // The next record without its line end (lines end with LF, CR LF or a lone CR; a final line end adds
    // no empty record). The view stays valid until the next call. False at the end of the file; read
    // failures throw FileReadError.
    bool nextRecord(std::string_view& line);
    // Records handed out so far.
    std::uint64_t recordsRead() const { return records_; }

    // Bytes consumed so far against the file's length, for progress.
    std::uint64_t position() const;
    std::uint64_t fileSize() const;

private:
    std::unique_ptr<ItemReader> in_;
    std::string header_;
    bool hasHeader_ = false;
    std::uint64_t records_ = 0;
};

// The first line of a point file, or nullopt when it cannot be opened or read or is empty (no line at
// all). For the column lists of windows, which show no message for such a file.
std::optional<std::string> readPointFileHeader(const std::string& path);

}  // namespace vorda
