#pragma once
// What the generator windows export: the composite and the factors as ASCII grids in the suitability
// map's header layout, and the map pictures as bitmaps. Every file goes through the atomic file writer.
#include "core/mapgen/SuitabilityMap.h"
#include "core/shell/BitmapFile.h"
#include "core/shell/ConstraintMask.h"
#include "core/shell/Grid.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vorda {

// The composite's values (as the read-out holds them: 0 to 255, constrained cells 0) under the five header
// lines of the suitability map, each value in its shortest form. Throws FileWriteError.
void writeCompositeExport(const std::string& path, const GridHeader& modelGridHeader, const Grid<float>& values);

// A factor's values as loadMapData holds them (rounded values, no-data cells as the no-data value,
// constrained cells 0). With a no-data value (the factor's grid has a sixth header line) a sixth header
// line "NODATA_value  " and the value is written, and no-data cells keep it. Without a weight table the
// values are written as they are; with one, each value's weighted value rounded to decimals: constrained
// cells and values outside 0 to 255 (which add nothing to the composite) are written as 0, not as the
// weight of 0. Throws FileWriteError.
void writeFactorExport(const std::string& path, const GridHeader& modelGridHeader, const Grid<float>& values,
                       const ConstraintMask& mask, std::optional<double> nodata, std::span<const double> weightTable,
                       int decimals);

}  // namespace vorda
