#pragma once
// Reading the overlay shapefiles the vector tools draw and analyse: the shape type of the main
// header, the records one at a time, and the box of the index header. Outside files are taken as they
// come: a reader never creates a file, never reads past the end and never allocates more than the
// file holds.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/vector/ShapefileFormat.h"

namespace vorda {

class ByteSource;

// The overlay kind of path: CsvOverlayKind when its last three characters are "csv" in any case (the
// file is not opened); otherwise the shape type in the main header, 0 for a file that is missing,
// cannot be read or is shorter than the header.
int GetShapeType(const std::string& path);

// Walks the records of a main file from byte 100, each stepped over by its own content length.
// Records of the header's type (point, polyline or polygon) are delivered; null records (features
// without a shape), records of another type and records whose counts do not fit their length are
// passed over. A content length
// that is negative or runs past the end of the file ends the walk: the whole records before it count.
class ShapefileRecordReader {
public:
    explicit ShapefileRecordReader(const std::string& path);
    ~ShapefileRecordReader();
    ShapefileRecordReader(const ShapefileRecordReader&) = delete;
    ShapefileRecordReader& operator=(const ShapefileRecordReader&) = delete;

    // The header's shape type; 0 when there is no readable header (and then no records).
    int shapeType() const { return shapeType_; }

    // Moves to the next usable record; false at the end.
    bool next();

    // The record's points as stored (one for a point record) and, for polylines and polygons, the
    // 0-based index of each part's first point, ascending and within the points.
    std::span<const PlanePoint> points() const { return points_; }
    std::span<const std::int32_t> partStarts() const { return partStarts_; }

    // Records passed over so far because they could not be read (foreign or inconsistent ones); null
    // records are legal and not counted.
    std::size_t passedOver() const { return passedOver_; }

private:
    bool readBytes(char* into, std::size_t n);
    bool decodePoly(const char* content, std::size_t bytes);

    std::unique_ptr<ByteSource> file_;
    std::vector<char> block_;
    std::size_t blockAt_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t offset_ = 0;
    int shapeType_ = 0;
    std::vector<char> content_;
    std::vector<PlanePoint> points_;
    std::vector<std::int32_t> partStarts_;
    std::size_t passedOver_ = 0;
};

// The box Xmin, Ymin, Xmax, Ymax at bytes 36 to 67 of a header (of the index, for an overlay's
// extent); nullopt for a file that is missing or shorter than the header, or a box that is not finite.
struct ShapeBox {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
std::optional<ShapeBox> readShapefileHeaderBox(const std::string& path);

}  // namespace vorda
