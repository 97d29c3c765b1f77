/*
 * Assembles a shapefile set in memory and hands it to writeFilesAtomically in one call. The
 * constructor writes both headers first, from totals the caller has worked out in advance, so
 * afterwards the main and index buffers are only appended to. Each record goes through
 * beginRecord, which keeps the two buffers in step, and commit compares the totals with what was
 * really appended. ExportMCPShapefile runs that whole sequence for a single polygon ring.
 */
#include "core/vector/ShapefileWriter.h"

#include "core/shell/FileWriter.h"
#include "core/shell/UserError.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace vorda {

namespace {

// Main file and index share this 100-byte layout: 28 bytes big-endian (code, five zeros, length),
// then 72 bytes little-endian. The length counts 16-bit words and includes the header itself.
void appendHeader(std::string& out, std::int32_t lengthWords, int shapeType, const ShapefileBounds& b) {
    appendBigInt32(out, ShapefileFileCode);
    for (int i = 0; i < 5; ++i) appendBigInt32(out, 0);
    appendBigInt32(out, lengthWords);
    appendLittleInt32(out, ShapefileVersion);
    appendLittleInt32(out, shapeType);
    for (double v : {b.xMin, b.yMin, b.xMax, b.yMax, b.zMin, b.zMax, b.mMin, b.mMax}) appendLittleDouble(out, v);
}

}  // namespace

ShapefileWriter::ShapefileWriter(std::string basePath, std::int32_t contentLength, int recordCount, int shapeType,
                                 const ShapefileBounds& bounds)
    : basePath_(std::move(basePath)), contentLength_(contentLength), recordCount_(recordCount) {
    if (recordCount < 0 || contentLength < 0)
        throw std::invalid_argument("shapefile: negative record count or content length");
    if (recordCount > MaxShapefileRecords)
        throw UserError("A Shapefile Can Hold at Most " + std::to_string(MaxShapefileRecords) + " Records");
    // The sum is formed in 64 bits because adding the 50 header words to a large int32 would
    // overflow before the comparison.
    if (static_cast<long long>(contentLength) + 50 > INT32_MAX)
        throw UserError("The Shapefile Would Be Too Large");
    shp_.reserve(ShapefileHeaderBytes + 2 * static_cast<std::size_t>(contentLength));
    shx_.reserve(ShapefileHeaderBytes + 8 * static_cast<std::size_t>(recordCount));
    appendHeader(shp_, 50 + contentLength, shapeType, bounds);
    // An index entry is 8 bytes, or 4 words, so 3 records give a length of 62 words.
    appendHeader(shx_, 50 + 4 * recordCount, shapeType, bounds);
}

void ShapefileWriter::beginRecord(std::int32_t recordNumber, std::int32_t contentWords, int shapeType) {
    // The offset has to be taken before anything is appended to shp_: the first record gets 50,
    // just past the header. contentWords leaves out the 4-word record header but counts the 2
    // words of the shape type.
    const std::int32_t offsetWords = static_cast<std::int32_t>(shp_.size() / 2);
    appendBigInt32(shx_, offsetWords);
    appendBigInt32(shx_, contentWords);
    appendBigInt32(shp_, recordNumber);
    appendBigInt32(shp_, contentWords);
    appendLittleInt32(shp_, shapeType);
    ++recordsWritten_;
}

void ShapefileWriter::WriteShapeRecord(std::int32_t recordNumber, int shapeType, double x, double y) {
    if (shapeType == NullShapeType) {
        beginRecord(recordNumber, 2, shapeType);
        return;
    }
    if (shapeType != PointShapeType) throw std::invalid_argument("shapefile: a single point needs type 0 or 1");
    beginRecord(recordNumber, 10, shapeType);
    appendLittleDouble(shp_, x);
    appendLittleDouble(shp_, y);
}

void ShapefileWriter::WriteShapeRecord(std::int32_t recordNumber, int shapeType, std::span<const PlanePoint> points) {
    if (shapeType != PolylineShapeType && shapeType != PolygonShapeType)
        throw std::invalid_argument("shapefile: a point list needs type 3 or 5");
    if (points.empty()) throw std::invalid_argument("shapefile: a record without points");
    // The 48 fixed bytes (type, box, part count, point count, part start) make 24 words, and each
    // point adds 8. Five points give 64, or 68 with the record header, which is what the
    // constructor's contentLength counts.
    const long long words = 24 + 8 * static_cast<long long>(points.size());
    // Tested before beginRecord, so a refused record leaves both buffers unchanged.
    if (words > INT32_MAX) throw std::invalid_argument("shapefile: record too long");
    beginRecord(recordNumber, static_cast<std::int32_t>(words), shapeType);
    // Of equal values the first wins, as a plain scan from the first element gives.
    auto byX = [](const PlanePoint& a, const PlanePoint& b) { return a.x < b.x; };
    auto byY = [](const PlanePoint& a, const PlanePoint& b) { return a.y < b.y; };
    appendLittleDouble(shp_, std::min_element(points.begin(), points.end(), byX)->x);
    appendLittleDouble(shp_, std::min_element(points.begin(), points.end(), byY)->y);
    appendLittleDouble(shp_, std::max_element(points.begin(), points.end(), byX)->x);
    appendLittleDouble(shp_, std::max_element(points.begin(), points.end(), byY)->y);
    appendLittleInt32(shp_, 1);
    appendLittleInt32(shp_, static_cast<std::int32_t>(points.size()));
    appendLittleInt32(shp_, 0);
    for (const PlanePoint& p : points) {
        appendLittleDouble(shp_, p.x);
        appendLittleDouble(shp_, p.y);
    }
}

void ShapefileWriter::commit() {
    if (shp_.size() != ShapefileHeaderBytes + 2 * static_cast<std::size_t>(contentLength_) ||
        recordsWritten_ != recordCount_)
        throw std::logic_error("shapefile: the records written differ from the headers");
    std::vector<FileContent> files{{basePath_ + ".shp", shp_}, {basePath_ + ".shx", shx_}};
    if (dbf_) files.push_back({basePath_ + ".dbf", *dbf_});
    if (prj_) files.push_back({basePath_ + ".prj", *prj_});
    writeFilesAtomically(files);
}

std::string mcpProjectionLines(int zoneNumber) {
    std::string zoneLine = "Zone";
    // Pads the label to the 15 columns the fixed lines use, so the zone number lines up with their
    // values.
    zoneLine.resize(15, ' ');
    zoneLine += std::to_string(zoneNumber);
    std::string text;
    for (const std::string& line : {std::string("Projection     UTM"), std::string("Datum          WGS84"),
                                    std::string("Zunits         NO"), std::string("Units          METERS"), zoneLine,
                                    std::string("Xshift         0.000000"), std::string("Yshift         0.000000"),
                                    std::string("Parameters")}) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void ExportMCPShapefile(const std::string& basePath, std::span<const PlanePoint> ring, int zoneNumber,
                        const DbfDate& date, const DbfEncoder& encoder) {
    if (ring.empty()) throw std::invalid_argument("ExportMCPShapefile: empty ring");
    // Seeded from the first point, since starting at zero could stretch the box to the origin; the
    // z and m ranges stay 0.
    ShapefileBounds box{ring[0].x, ring[0].y, ring[0].x, ring[0].y};
    for (const PlanePoint& p : ring.subspan(1)) {
        if (p.x < box.xMin) box.xMin = p.x;
        if (p.x > box.xMax) box.xMax = p.x;
        if (p.y < box.yMin) box.yMin = p.y;
        if (p.y > box.yMax) box.yMax = p.y;
    }
    // A flat box would give readers a zero-width extent.
    if (box.xMin == box.xMax) {
        // With every x at 500 the header box becomes 499 to 501, while the record's own box,
        // computed from the points, stays 500 to 500.
        box.xMin -= 1;
        box.xMax += 1;
    }
    if (box.yMin == box.yMax) {
        box.yMin -= 1;
        box.yMax += 1;
    }
    const long long words = 28 + 8 * static_cast<long long>(ring.size());
    // Must come before the narrowing to int32 below, where the constructor's own check would be
    // too late.
    if (words > INT32_MAX - 50) throw UserError("The Shapefile Would Be Too Large");
    std::vector<PlanePoint> points(ring.begin(), ring.end());
    // The ring is a read-only view, so the copy is reversed; a sum of zero keeps the given order.
    if (signedRingSum(points) > 0) std::reverse(points.begin(), points.end());

    const std::string names[] = {"MCP"};
    const int lengths[] = {3};
    const std::string records[] = {"MCP"};
    ShapefileWriter writer(basePath, static_cast<std::int32_t>(words), 1, PolygonShapeType, box);
    writer.WriteShapeRecord(1, PolygonShapeType, points);
    writer.setTable(WriteDbfTable(encoder, date, records, names, lengths));
    writer.setProjection(mcpProjectionLines(zoneNumber) + "\r\n");
    writer.commit();
}

}  // namespace vorda
