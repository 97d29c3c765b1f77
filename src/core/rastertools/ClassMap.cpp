/*
 * Finds the distinct classes of a grid, gives each a whole-number row key, and uses the keys to
 * paint a preview or to write a grid with an output text in place of each class. The export
 * derives a cell's key with the same rounding as classRowKeys, so the two must change together.
 * Scan and export turn read failures into UserError, while an unusable key comes back as text in
 * the result.
 */
#include "core/rastertools/ClassMap.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/ByteStretch.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/ItemReader.h"
#include "core/shell/NumberText.h"
#include "core/shell/UserError.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace vorda {

namespace {

constexpr std::size_t kScanChunk = 2000;

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

ClassScan scanClasses(const std::string& path, const std::function<void(long long, long long)>& progress) {
    try {
        ItemReader in(path);
        ClassScan scan;
        scan.header = checkedGridHeader(path, readGridHeader(in));
        const std::optional<double> nodata = scan.header.nodata;
        const long long cells = static_cast<long long>(scan.header.ncols) * scan.header.nrows;
        std::unordered_set<double> seen;
        std::vector<double> chunk(kScanChunk);
        long long items = 0;
        for (;;) {
            const NumberRun run = in.readNumbers(chunk.data(), chunk.size(), false);
            for (std::size_t i = 0; i < run.count; ++i) {
                const double v = chunk[i] == 0 ? 0.0 : chunk[i];  // -0 and 0 are one class
                if (nodata && v == *nodata) continue;
                seen.insert(v);
            }
            items += static_cast<long long>(run.count);
            // No-data items count towards the progress too. Only full chunks report, so a grid of
            // 4500 cells reports 2000 and 4000 but never its total.
            if (run.count == kScanChunk && progress) progress(items, cells);
            if (run.stop == NumberRun::Stop::OutOfRange)
                throw UserError("The grid " + quoted(path) + " holds \"" + run.item + "\", which is out of range.");
            if (run.stop != NumberRun::Stop::Full) break;
        }
        scan.values.assign(seen.begin(), seen.end());
        std::sort(scan.values.begin(), scan.values.end());
        return scan;
    } catch (const FileReadError& e) {
        throw UserError(e.what());
    }
}

// A key is the class value rounded to a whole number, kept at the value's position. The first
// unusable value ends the loop with keys incomplete, so error must be looked at first. For
// example, 1.9 and 2.1 both round to 2, and the second is refused.
ClassKeys classRowKeys(const std::vector<double>& values) {
    ClassKeys result;
    std::vector<bool> used(kMaxClassKey + 1, false);
    for (double v : values) {
        // The bound keeps huge values away from the integer conversion, and NaN fails the
        // comparison as well. Both become -1, which the range test rejects before used is indexed.
        const long long key = std::fabs(v) < 1e9 ? roundToInteger(v) : -1;
        std::string why;
        if (key < 0 || key > kMaxClassKey) {
            why = "its row key lies outside 0 to " + std::to_string(kMaxClassKey);
        } else if (key == kClassTemplateKey) {
            why = "its row key " + std::to_string(kClassTemplateKey) + " is reserved";
        } else if (used[static_cast<std::size_t>(key)]) {
            why = "another class has the row key " + std::to_string(key);
        }
        if (!why.empty()) {
            result.error = "The class " + shortestText(v) + " cannot have a row: " + why + ".";
            return result;
        }
        used[static_cast<std::size_t>(key)] = true;
        result.keys.push_back(static_cast<int>(key));
    }
    return result;
}

// The first pass finds the lowest and highest number, the second replaces each number by its place
// between them. Other texts stay as they are: "5", "x", "2", "9" is stretched over 2 to 9 with "x"
// unchanged.
std::vector<std::string> scaleClassOutputs(const std::vector<std::string>& outputs) {
    std::optional<double> low, high;
    for (const std::string& text : outputs) {
        if (!isNumber(text)) continue;
        const double x = leadingNumber(text);
        if (!low) {
            low = high = x;
        } else if (x < *low) {
            low = x;
        } else if (x > *high) {
            high = x;
        }
    }
    if (!low) return outputs;
    const ByteStretch stretch(*low, *high, ByteStretch::Order::DivideThenScale, ByteStretch::Flat::UnitSpan);
    std::vector<std::string> scaled = outputs;
    for (std::string& text : scaled)
        if (isNumber(text)) text = plainText(stretch.place(leadingNumber(text)));
    return scaled;
}

RampColor classRampColor(int k, int n) {
    // A single class leaves no span from 1 to n to place k in, so it gets plain green.
    if (n <= 1) return {0, 255, 0};
    const double t = ByteStretch(1, n).place(k);
    const int c = clampedByteEntry(t);
    return {c, clampedByteEntry(255.0 - t), c};
}

PreviewGeometry classPreview(int ncols, int nrows, int boxWidthTwips, int boxHeightTwips, int twipsPerPixel) {
    if (ncols < 1 || nrows < 1)
        throw UserError("The grid gives " + std::to_string(ncols) + " columns and " + std::to_string(nrows) +
                        " rows; a preview needs at least one of each.");
    PreviewGeometry g = fitPreview(ncols, nrows, twipsPerPixel, boxWidthTwips, boxHeightTwips);
    // Integer divisions: 300 by 200 pixels for 100 columns and 80 rows give max(3 + 2, 2 + 1) = 5.
    // With 600 pixels over 2 columns the dot would be 302, which the limit below refuses.
    g.dotSize = std::max(g.widthPixels / ncols + 2, g.heightPixels / nrows + 1);
    if (g.dotSize > 255) throw UserError("The preview's dots would be " + std::to_string(g.dotSize) + " pixels wide.");
    return g;
}

void paintClassDotRow(std::span<const Pixel> latticeRow, int row, const PreviewGeometry& preview, int ncols,
                      int nrows, Pixel* image, int width, int height, std::ptrdiff_t stride) {
    const int d = preview.dotSize;
    // Column centres run from edge to edge, hence ncols - 1. With 5 columns, 400 pixels and a
    // column step of 2, the lattice pixels stand for columns 1, 3 and 5, centred at 0, 200 and
    // 400.
    const double sx = ncols > 1 ? static_cast<double>(width) / (ncols - 1) : 0;
    const double sy = static_cast<double>(height) / std::max(nrows, 1);
    const int top = static_cast<int>(std::lround((row - 1) * sy)) - d / 2;
    const int step = std::max(preview.columnStep, 1);
    int c = 1;
    for (Pixel p : latticeRow) {
        if (p != kKeepPixel)
            fillSquare(image, width, height, stride, static_cast<int>(std::lround((c - 1) * sx)) - d / 2, top, d, p);
        // Advances past skipped pixels too, so that later ones keep their own column.
        c += step;
    }
}

void paintClassPreview(AsciiGridReader& grid, const PreviewGeometry& preview, int ncols, int nrows,
                       const std::map<int, Pixel>& colours, Pixel* image, int width, int height, std::ptrdiff_t stride,
                       const std::function<void(int)>& afterRow) {
    const ClassColourRule rule{grid.header().nodata, &colours};
    std::vector<double> row(static_cast<std::size_t>(grid.header().ncols));
    // Rows that are not painted are still read and reported to afterRow. A rowStep of 3 paints
    // rows 1, 4 and 7; it must not be 0.
    while (grid.readRow(row)) {
        const int r = grid.rowsRead();
        if ((r - 1) % preview.rowStep == 0)
            paintClassDotRow(renderRow(std::span<const double>(row), RowMask{}, preview.columnStep, rule), r, preview,
                             ncols, nrows, image, width, height, stride);
        if (afterRow) afterRow(r);
    }
}

void exportClassGrid(const std::string& classGrid, const std::string& output, const std::vector<ClassOutput>& classes,
                     const std::function<void(int, int)>& onRow) {
    // The outputs by class key, up to the largest key of a class: a few classes take a short table.
    int topKey = -1;
    for (const ClassOutput& c : classes)
        if (c.key >= 0 && c.key <= kMaxClassKey) topKey = std::max(topKey, c.key);
    // Keys 3 and 7 need 8 entries; with no usable key the table is empty. The entries point into
    // classes rather than holding copies.
    std::vector<const std::string*> byKey(static_cast<std::size_t>(topKey + 1), nullptr);
    // All outputs are checked before either file is opened. If two classes share a key, the later
    // one wins.
    for (const ClassOutput& c : classes) {
        if (!isNumber(c.output))
            throw UserError("The output of class" + c.classText + " is " +
                            (c.output.empty() ? std::string("empty") : "\"" + c.output + "\", which is not a number") +
                            "; nothing was written.");
        if (c.key >= 0 && c.key <= kMaxClassKey) byKey[static_cast<std::size_t>(c.key)] = &c.output;
    }
    try {
        std::optional<FileWriter> file;
        {
            // The enclosing block destroys the reader before commit, so it no longer holds the
            // class grid by then.
            AsciiGridReader reader(classGrid);
            const GridHeader& h = reader.header();
            file.emplace(output);
            for (const std::string& line : reader.header().lines) file->line(line);
            std::vector<double> row(static_cast<std::size_t>(h.ncols));
            while (reader.readRow(row)) {
                for (std::size_t c = 0; c < row.size(); ++c) {
                    const double v = row[c];
                    file->write(' ');
                    // Tested before the key lookup because no-data has no class row; the header's
                    // own text is written back, not a reformatted number.
                    if (h.nodata && v == *h.nodata) {
                        file->write(h.nodataText);
                        continue;
                    }
                    const long long key = std::fabs(v) < 1e9 ? roundToInteger(v) : -1;
                    const std::string* text =
                        key >= 0 && key <= topKey ? byKey[static_cast<std::size_t>(key)] : nullptr;
                    // Null means the key lies outside the table or in a gap between classes, such
                    // as 5 when the classes have 3 and 7.
                    if (!text)
                        throw UserError("The cell in row " + std::to_string(reader.rowsRead()) + ", column " +
                                        std::to_string(c + 1) + " of " + quoted(classGrid) + " holds " +
                                        shortestText(v) + ", which has no class row; nothing was written.");
                    file->write(*text);
                }
                file->write(CRLF);
                if (onRow) onRow(reader.rowsRead(), h.nrows);
            }
        }
        // Reached only after the row loop has ended normally; an exception on the way skips it.
        file->commit();
    } catch (const FileReadError& e) {
        throw UserError(e.what());
    } catch (const FileWriteError& e) {
        throw UserError(e.what());
    }
}

}  // namespace vorda
