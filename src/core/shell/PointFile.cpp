/*
 * Turns the first line of a point file into column positions and hands out the later lines as
 * records. The reader's constructor consumes the first line and keeps a copy, so nextRecord begins
 * at the second line while the header stays open to column searches. Column numbers count from 1,
 * as numericField expects them.
 */
#include "core/shell/PointFile.h"

#include "core/shell/FileReadError.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"
#include "core/shell/PointCsv.h"

namespace vorda {

std::vector<std::string> csvFieldNames(std::string_view header) {
    std::vector<std::string> names;
    CsvFieldWalk fields(header);
    for (std::string_view field; fields.next(field);) names.emplace_back(field);
    return names;
}

CoordinateColumns findCoordinateColumns(std::string_view header, std::string_view xName, std::string_view yName) {
    CoordinateColumns found;
    CsvFieldWalk fields(header);
    int n = 0;
    for (std::string_view field; fields.next(field);) {
        ++n;
        // Two separate tests, so one field can serve both names. "X,Y,X" stops at field 2 with x =
        // 1, while in "X,X,Y" x moves on to 2 before y is found.
        if (field == xName) found.x = n;
        if (field == yName) found.y = n;
        if (found.complete()) break;
    }
    return found;
}

std::string missingColumnsMessage(const std::vector<std::string>& missing, const std::string& path) {
    std::string names;
    for (const auto& name : missing) {
        if (!names.empty()) names += " and ";
        names += name;
    }
    return "The column header(s) " + names + " was not found in " + path;
}

std::string missingCoordinatesMessage(const CoordinateColumns& columns, std::string_view xName,
                                      std::string_view yName, const std::string& path) {
    std::vector<std::string> missing;
    if (columns.x <= 0) missing.emplace_back(xName);
    if (columns.y <= 0) missing.emplace_back(yName);
    return missing.empty() ? std::string() : missingColumnsMessage(missing, path);
}

std::optional<double> numericField(std::string_view line, int n) {
    // Stops the 0 and -1 that stand for a column not found: skip passes over nothing for a
    // negative count, so the first field would be read in its place.
    if (n < 1) return std::nullopt;
    CsvFieldWalk fields(line);
    std::string_view field;
    if (!fields.skip(n - 1) || !fields.next(field)) return std::nullopt;
    return leadingNumberIfAny(field);
}

PointFileHeaderTooLong::PointFileHeaderTooLong(const std::string& path)
    : UserError("The first line of " + path + " is longer than " + std::to_string(MaxCsvLineLength) +
                " characters.") {}

PointFileReader::PointFileReader(const std::string& path) : in_(std::make_unique<ItemReader>(path)) {
    std::string_view line;
    hasHeader_ = in_->nextLine(line);
    // Keeps header_ within the length that CsvFieldIndex accepts, so column cannot throw
    // CsvLineTooLong later.
    if (line.size() > MaxCsvLineLength) throw PointFileHeaderTooLong(path);
    header_.assign(line);
}

PointFileReader::~PointFileReader() = default;

const std::string& PointFileReader::path() const { return in_->path(); }

int PointFileReader::column(std::string_view name) const { return CsvFieldIndex(header_, name); }

bool PointFileReader::nextRecord(std::string_view& line) {
    if (!in_->nextLine(line)) return false;
    ++records_;
    return true;
}

std::uint64_t PointFileReader::position() const { return in_->position(); }
std::uint64_t PointFileReader::fileSize() const { return in_->fileSize(); }

std::optional<std::string> readPointFileHeader(const std::string& path) {
    try {
        PointFileReader in(path);
        if (!in.hasHeader()) return std::nullopt;
        return in.header();
    } catch (const FileReadError&) {
        return std::nullopt;
    } catch (const PointFileHeaderTooLong&) {
        // An overlong first line gives the same answer as an empty file; exceptions of other types
        // pass on to the caller.
        return std::nullopt;
    }
}

}  // namespace vorda
