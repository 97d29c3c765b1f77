#pragma once
// Attribute tables of shapefile sets: dBASE III tables of character fields. The core describes the
// table; the bytes come from a DbfEncoder, which the platform implements with a dBASE library.
#include <span>
#include <string>
#include <vector>

namespace vorda {

// Limits the table's header fields impose: the header length 32 x F + 33 and the record length
// 1 + the sum of the field lengths are 16-bit, field lengths one byte, the date's year one byte.
inline constexpr int MaxDbfFields = 1022;
inline constexpr int MaxDbfRecordLength = 32767;
inline constexpr int MaxDbfFieldLength = 255;
inline constexpr int MaxDbfFieldNameLength = 10;
inline constexpr int FirstDbfYear = 1900;
inline constexpr int LastDbfYear = 2155;

struct DbfField {
    std::string name;  // at most MaxDbfFieldNameLength characters
    int length = 1;    // 1 to MaxDbfFieldLength bytes
};

struct DbfDate {
    int year = FirstDbfYear;
    int month = 1;
    int day = 1;
};

// Every record holds exactly one value per field, each at most its field's length.
struct DbfTable {
    DbfDate date;
    std::vector<DbfField> fields;
    std::vector<std::vector<std::string>> records;
};

// The table of a shapefile set: each record string holds the field values joined by "," (no
// quoting); missing values are blank, values past the last field are ignored, and each value is cut
// to its field's length. Throws UserError for a table past the limits above (field count, record
// length, field length, year), before anything is written; std::invalid_argument for field names
// and lengths that do not fit each other, no fields, or a field name too long.
DbfTable makeDbfTable(const DbfDate& date, std::span<const std::string> records,
                      std::span<const std::string> fieldNames, std::span<const int> fieldLengths);

// Turns a table into the bytes of its ".dbf" file.
class DbfEncoder {
public:
    virtual ~DbfEncoder() = default;
    // Throws UserError when the table cannot be encoded.
    virtual std::string encode(const DbfTable& table) const = 0;
};

// The bytes of the table of a shapefile set (makeDbfTable, then the encoder).
std::string WriteDbfTable(const DbfEncoder& encoder, const DbfDate& date, std::span<const std::string> records,
                          std::span<const std::string> fieldNames, std::span<const int> fieldLengths);

}  // namespace vorda
