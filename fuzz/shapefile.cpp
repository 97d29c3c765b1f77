// Overlay shapefiles: the header's type and box, the record walk, point loading, the extent from the
// index and the drawing of points, lines and rings. The same bytes stand for the main file and the index.
#include "FuzzInput.h"

#include "core/vector/OverlayPlacement.h"
#include "core/vector/ShapefileExtent.h"
#include "core/vector/ShapefileReader.h"

using namespace vorda;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string shp = "/fuzz/overlay.shp";
    MemoryFiles files;
    files.add("/fuzz/overlay.shx", fuzz::bytesOf(data, size));
    fuzz::readAsFile(shp, data, size, [&] {
        GetShapeType(shp);
        readShapefileHeaderBox(shp);
        ShapefileRecordReader reader(shp);
        while (reader.next()) {
        }
        const OverlayProjection utm;
        const OverlayProjection latLong{.isLatLong = true, .datum = 23, .zone = ""};
        const OverlayProjection otherDatum{.isLatLong = false, .datum = 5, .zone = "10S"};
        for (const OverlayProjection* projection : {&utm, &latLong, &otherDatum}) {
            loadShapefilePoints(shp, *projection);
            GetShapefileExtent(shp, *projection);
        }
        const PlacementBox box{500000, 4100000, 300, 200};
        const PictureSize picture{64, 48};
        pointShapefilePixels(shp, utm, box, picture);
        polyShapefilePixels(shp, utm, box, picture);
    });
    return 0;
}
