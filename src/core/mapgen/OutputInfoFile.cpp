#include "core/mapgen/OutputInfoFile.h"

#include "core/shell/FileNames.h"
#include "core/shell/FileWriter.h"
#include "core/weighting/FunctionDescription.h"

#include <algorithm>

namespace vorda {

namespace {

// Every write of the file ends with a line end of its own.
void put(std::string& out, std::string_view text) {
    out += text;
    out += CRLF;
}

std::string blanks(std::size_t n) { return std::string(n, ' '); }

template <typename Factor>
std::size_t longestName(const std::vector<Factor>& factors) {
    std::size_t w = 0;
    for (const Factor& f : factors) w = std::max(w, textLength(f.fileName));
    return w;
}

void putHead(std::string& out, const std::string& title, const DateTime& createdAt) {
    put(out, title);
    put(out, createdOnLine(createdAt));
    put(out, "");
}

}  // namespace

std::size_t textLength(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string createdOnLine(const DateTime& createdAt) {
    return "Created on " + formatShortDate(createdAt) + " at " + formatLongTime(createdAt);
}

std::string constraintSection(std::span<const std::string> constraints) {
    std::string out;
    if (constraints.empty()) {
        put(out, "No Constraints Used");
        return out;
    }
    put(out, "Constraints:");
    for (const std::string& path : constraints) put(out, "    " + path);
    return out;
}

std::string outputInfoText(const LinearOutputInfo& info) {
    std::string out;
    putHead(out, info.title, info.createdAt);
    if (info.factors.empty()) {
        put(out, "No Factors Used");
    } else {
        // The weights start three columns to the right of the start of "Weight:".
        const std::size_t w = longestName(info.factors);
        put(out, "Factor:" + blanks(w + 1) + "Weight:");
        for (const LinearInfoFactor& f : info.factors)
            put(out, "     " + f.fileName + blanks(w - textLength(f.fileName) + 6) + std::to_string(f.weight) +
                         (f.highValuesGood ? "  (High Values Good)" : "  (Low Values Good)"));
    }
    put(out, "");
    out += constraintSection(info.constraints);
    return out;
}

std::string outputInfoText(const NonLinearOutputInfo& info) {
    std::string out;
    putHead(out, info.title, info.createdAt);
    const std::size_t w = longestName(info.factors);
    for (std::size_t i = 0; i < info.factors.size(); ++i) {
        const NonLinearInfoFactor& f = info.factors[i];
        if (i > 0) put(out, "\r\n\r\n");
        put(out, "Factor: " + f.fileName + blanks(w + 7 - textLength(f.fileName)));
        // The description begins and ends with a line end: an empty line stands before and after it.
        put(out, describeWeightingFunction(f.function));
    }
    put(out, "");
    put(out, "");
    out += constraintSection(info.constraints);
    return out;
}

std::string outputInfoPath(std::string_view mapPath) {
    std::string path = ChangeExtension(mapPath, "inf");
    // A map itself named ".inf" keeps its name; the information file must not replace it.
    if (path == mapPath) path += ".inf";
    return path;
}

std::string bitmapExportPath(std::string_view chosenName) { return ChangeExtension(chosenName, "bmp"); }

void writeOutputInfoFile(const std::string& path, std::string_view text) { writeFileAtomically(path, text); }

}  // namespace vorda
