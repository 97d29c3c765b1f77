#pragma once
// dBASE tables through shapelib's DBF functions: the bytes of a table of character fields (dBASE III,
// no code-page file, language byte 0, the table's own date, end-of-file byte 26). The table is built
// in memory; the caller writes the bytes through the core's file writer with the rest of its set:
//     ShapefileWriter set(...);  set.setTable(WriteDbfTable(ShapelibDbfEncoder{}, date, ...));
#include <string>

#include "core/vector/DbfTable.h"

namespace vorda {

class ShapelibDbfEncoder final : public DbfEncoder {
public:
    // Throws UserError when the library refuses the table.
    std::string encode(const DbfTable& table) const override;
};

}  // namespace vorda
