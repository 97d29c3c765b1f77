/*
 * Builds an attribute table from comma-joined record strings and passes it to an encoder for the
 * bytes. makeDbfTable checks the names, lengths and year before it splits the first record, so a
 * refused table is never partly built. Names and lengths that are unusable or do not match raise
 * std::invalid_argument, while the size and year limits raise UserError.
 */
#include "core/vector/DbfTable.h"

#include "core/shell/PointCsv.h"
#include "core/shell/UserError.h"

#include <stdexcept>
#include <string_view>

namespace vorda {

namespace {

void checkLimits(const DbfDate& date, std::span<const int> fieldLengths) {
    if (fieldLengths.size() > static_cast<std::size_t>(MaxDbfFields))
        throw UserError("A Shapefile Table Can Hold at Most " + std::to_string(MaxDbfFields) + " Fields");
    // Starts at 1 for the deletion flag that precedes the fields of a dBASE record. With fields of
    // 255, 128 of them make 32641 and pass, while 129 make 32896 and are refused.
    long long recordLength = 1;
    for (int length : fieldLengths) {
        if (length < 1 || length > MaxDbfFieldLength)
            throw UserError("A Shapefile Table Field Must Be 1 to " + std::to_string(MaxDbfFieldLength) +
                            " Characters Long");
        recordLength += length;
    }
    if (recordLength > MaxDbfRecordLength)
        throw UserError("A Shapefile Table Record Can Be at Most " + std::to_string(MaxDbfRecordLength) +
                        " Characters Long");
    if (date.year < FirstDbfYear || date.year > LastDbfYear)
        throw UserError("A Shapefile Table Can Only Be Dated " + std::to_string(FirstDbfYear) + " to " +
                        std::to_string(LastDbfYear));
}

}  // namespace

DbfTable makeDbfTable(const DbfDate& date, std::span<const std::string> records,
                      std::span<const std::string> fieldNames, std::span<const int> fieldLengths) {
    if (fieldNames.empty()) throw std::invalid_argument("dBASE table: no fields");
    // The loops below index fieldLengths by positions in fieldNames, so equal sizes keep those
    // reads in range.
    if (fieldNames.size() != fieldLengths.size())
        throw std::invalid_argument("dBASE table: one length per field name");
    for (const std::string& name : fieldNames)
        if (name.empty() || name.size() > static_cast<std::size_t>(MaxDbfFieldNameLength))
            throw std::invalid_argument("dBASE table: field name \"" + name + "\" is not 1 to 10 characters");
    checkLimits(date, fieldLengths);

    DbfTable table;
    table.date = date;
    for (std::size_t j = 0; j < fieldNames.size(); ++j) table.fields.push_back({fieldNames[j], fieldLengths[j]});
    table.records.reserve(records.size());
    for (const std::string& record : records) {
        std::vector<std::string> values;
        values.reserve(fieldNames.size());
        CsvFieldWalk fields(record);
        // The fields drive the loop, not the commas, so every record gets exactly one value per
        // field. With lengths 3 and 2, "abcd" becomes "abc" and a blank, and "a,b,c" loses its
        // "c".
        for (std::size_t j = 0; j < fieldNames.size(); ++j) {
            std::string_view value;
            if (!fields.next(value)) value = {};
            values.emplace_back(value.substr(0, static_cast<std::size_t>(fieldLengths[j])));
        }
        table.records.push_back(std::move(values));
    }
    return table;
}

std::string WriteDbfTable(const DbfEncoder& encoder, const DbfDate& date, std::span<const std::string> records,
                          std::span<const std::string> fieldNames, std::span<const int> fieldLengths) {
    return encoder.encode(makeDbfTable(date, records, fieldNames, fieldLengths));
}

}  // namespace vorda
