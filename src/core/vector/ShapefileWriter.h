#pragma once
// Writing a shapefile set: the main file (".shp") and index (".shx") of 2-D single-part shapes, the
// attribute table (".dbf") and the projection text (".prj"), all named by one base path. A writer
// object holds one set; nothing reaches the disk before commit(), which writes every file of the set
// before any of them replaces an old one.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/vector/DbfTable.h"
#include "core/vector/ShapefileFormat.h"

namespace vorda {

// The index length 50 + 4 x records is a 16-bit field.
inline constexpr int MaxShapefileRecords = 8179;

struct ShapefileBounds {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double zMin = 0, zMax = 0, mMin = 0, mMax = 0;
};

class ShapefileWriter {
public:
    // The headers of both files. contentLength: the length of all main-file records in 16-bit words,
    // record headers included (28 + 8n for a polygon of n points). Throws UserError for more than
    // MaxShapefileRecords records, std::invalid_argument for a negative count or length.
    ShapefileWriter(std::string basePath, std::int32_t contentLength, int recordCount, int shapeType,
                    const ShapefileBounds& bounds);

    // A null record (type 0) or a point record (type 1).
    void WriteShapeRecord(std::int32_t recordNumber, int shapeType, double x = 0, double y = 0);
    // A polyline (3) or polygon (5) record of one part: its box, then the points.
    void WriteShapeRecord(std::int32_t recordNumber, int shapeType, std::span<const PlanePoint> points);

    // The set's ".dbf" bytes (WriteDbfTable) and ".prj" text; a set without them leaves those files alone.
    void setTable(std::string dbfBytes) { dbf_ = std::move(dbfBytes); }
    void setProjection(std::string prjText) { prj_ = std::move(prjText); }

    // Writes ".shp", ".shx" and the table and projection when given. Throws FileWriteError; the old
    // files then stay as they were. std::logic_error when the records written do not add up to the
    // headers' content length and record count.
    void commit();

    const std::string& mainBytes() const { return shp_; }
    const std::string& indexBytes() const { return shx_; }

private:
    void beginRecord(std::int32_t recordNumber, std::int32_t contentWords, int shapeType);

    std::string basePath_;
    std::int32_t contentLength_;
    int recordCount_;
    int recordsWritten_ = 0;
    std::string shp_;
    std::string shx_;
    std::optional<std::string> dbf_;
    std::optional<std::string> prj_;
};

// The eight projection lines of an exported convex polygon (UTM on WGS-84 in zoneNumber), each ended
// by CR LF. The ".prj" file holds them followed by one more line end.
std::string mcpProjectionLines(int zoneNumber);

// Writes basePath ".shp", ".shx", ".dbf" and ".prj" for a closed ring (last point repeats the first):
// one polygon record, run clockwise (a counter-clockwise ring is reversed); the main header's box is
// widened by 1 on each side along an axis where all points agree; the table is one field "MCP" of
// length 3 holding "MCP", dated date; the projection names zoneNumber. Throws std::invalid_argument
// for an empty ring; UserError or FileWriteError when the set cannot be written (old files then stay).
void ExportMCPShapefile(const std::string& basePath, std::span<const PlanePoint> ring, int zoneNumber,
                        const DbfDate& date, const DbfEncoder& encoder);

}  // namespace vorda
