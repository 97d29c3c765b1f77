/*
 * Turns one grid and a table of per-step values into one output grid per time step. A
 * StepCellRule, built from one table row or from a set of class rows, gives the value of a cell at
 * a range of steps. writeTimeStepMaps checks the output names against the rule's step count, then
 * streams the map row by row through the rule, once for each batch of outputs. BuildOutputNames
 * makes the paths, and their position in the list is the step they stand for. Read and write
 * errors leave the table lookup and the writer as UserError, while the functions that list rows
 * and column names answer an unreadable file with an empty list.
 */
#include "core/rastertools/TimeStepMaps.h"

#include "core/shell/AsciiGrid.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileReadError.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/TextFile.h"
#include "core/shell/UserError.h"
#include "core/timestep/StepTableCsv.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <unordered_map>

namespace vorda {

namespace {

// Rethrows the reader's error as UserError with its text kept, so that ReadStepTable reports an
// unreadable table and a missing row by the same type.
std::vector<StepTableLine> tableLines(const std::string& path) {
    try {
        return readStepTable(path);
    } catch (const FileReadError& e) {
        throw UserError(e.what());
    }
}

// The first line keyed key; lines without a comma may not come before it.
const StepTableLine& findRow(const std::vector<StepTableLine>& lines, const std::string& key, const std::string& path) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const StepTableLine& line = lines[i];
        if (line.key == key && line.hasComma) return line;
        if (!line.hasComma && !line.key.empty())
            throw UserError("Line " + std::to_string(i + 1) + " of the table \"" + path +
                            "\" holds no comma: \"" + line.key + "\".");
    }
    throw UserError("The row \"" + key + "\" was not found in the table \"" + path + "\".");
}

}  // namespace

std::vector<std::string> ListTableRows(const std::string& path) {
    try {
        return stepTableRowKeys(path);
    } catch (const FileReadError&) {
        return {};
    }
}

std::vector<std::string> ReadStepTable(const std::string& path, const std::string& key) {
    // findRow returns a reference into the temporary table, which lives until the end of this
    // statement; the values are copied into the result before it goes.
    return findRow(tableLines(path), key, path).values;
}

std::vector<std::vector<std::string>> ReadStepTable(const std::string& path, const std::vector<std::string>& keys) {
    // Read once for all keys, since findRow searches from the top for each of them and the keys
    // may come in another order than the lines.
    const std::vector<StepTableLine> lines = tableLines(path);
    std::vector<std::vector<std::string>> table;
    std::size_t steps = 0;
    for (const std::string& key : keys) {
        table.push_back(findRow(lines, key, path).values);
        steps = std::max(steps, table.back().size());
    }
    // The longest row is known only after the last key, hence a second pass: rows of 3 and 5
    // values both leave with 5, the first ending in two empty texts.
    for (auto& row : table) row.resize(steps);
    return table;
}

// --- The cell value rule -------------------------------------------------------------------------------

StepCellRule StepCellRule::rows(const std::vector<std::string>& stepValues) {
    StepCellRule rule;
    rule.steps_ = stepValues.size();
    for (std::size_t k = 0; k < stepValues.size(); ++k) {
        const std::string& text = stepValues[k];
        // An empty text still takes its place in the list, so multipliers_[k] stays the value of
        // step k and the list is as long as steps_.
        if (text.empty()) {
            rule.multipliers_.push_back(0);
        } else if (isNumber(text)) {
            rule.multipliers_.push_back(leadingNumber(text));
        } else {
            throw UserError("The value \"" + text + "\" of time step " + std::to_string(k + 1) + " is not a number.");
        }
    }
    return rule;
}

StepCellRule StepCellRule::classes(const std::vector<std::string>& keys, const std::vector<std::vector<std::string>>& table) {
    StepCellRule rule;
    rule.classMode_ = true;
    // The longest row sets the step count, and every class gets a value list of that length below,
    // so values() can index any step of any class.
    for (const auto& row : table) rule.steps_ = std::max(rule.steps_, row.size());
    for (std::size_t i = 0; i < keys.size() && i < table.size(); ++i) {
        // Keys are compared as numbers from here on, so "2" and "2.0" are one class. The loop ends
        // with the shorter of the two lists.
        const double key = leadingNumber(keys[i]);
        // The first row of a class wins.
        if (std::find(rule.classKeys_.begin(), rule.classKeys_.end(), key) != rule.classKeys_.end()) continue;
        rule.classKeys_.push_back(key);
        // Steps beyond the end of a short row keep 0: a row of two values in a table of four steps
        // becomes a, b, 0, 0.
        std::vector<double> values(rule.steps_, 0.0);
        for (std::size_t k = 0; k < table[i].size(); ++k) values[k] = leadingNumber(table[i][k]);
        // Pushed together with the key, after the duplicate test, so that the position of a key in
        // classKeys_ is also the position of its values.
        rule.classValues_.push_back(std::move(values));
    }
    return rule;
}

// The no-data test comes before either mode, so a no-data cell is neither multiplied nor looked up
// as a class. The caller must keep first + count within steps() and give out room for count
// values, as neither is checked here.
void StepCellRule::values(double v, std::optional<double> nodata, std::size_t first, std::size_t count,
                          double* out) const {
    if (nodata && v == *nodata) {
        std::fill(out, out + count, v);
    } else if (!classMode_) {
        // With multipliers 0.5, 2 and 3, first = 1, count = 2 and a cell of 10, out receives 20
        // and 30.
        for (std::size_t k = 0; k < count; ++k) out[k] = multipliers_[first + k] * v;
    } else {
        // Exact comparison: a cell of 2.5 does not belong to class 2.
        const auto it = std::find(classKeys_.begin(), classKeys_.end(), v);
        if (it == classKeys_.end()) {
            std::fill(out, out + count, nodata.value_or(0));
        } else {
            const auto& row = classValues_[static_cast<std::size_t>(it - classKeys_.begin())];
            std::copy(row.begin() + static_cast<std::ptrdiff_t>(first),
                      row.begin() + static_cast<std::ptrdiff_t>(first + count), out);
        }
    }
}

// --- Writing -------------------------------------------------------------------------------------------

namespace {

// Runs before the map is opened or an output is created, so a bad name in the last place still
// leaves all files untouched.
void checkOutputNames(const std::string& map, std::size_t steps, const std::vector<std::string>& outputs) {
    if (outputs.size() != steps)
        throw UserError("There are " + std::to_string(outputs.size()) + " output names for " + std::to_string(steps) +
                        " time steps.");
    // Two steps written to one file would leave one of them without its map.
    std::unordered_map<std::string, std::size_t> stepOf;
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        if (outputs[k].empty()) throw UserError("Time step " + std::to_string(k + 1) + " has no output name.");
        if (sameFile(outputs[k], map))
            throw UserError("The output of time step " + std::to_string(k + 1) + " is the map itself: \"" + map + "\".");
        std::error_code ec;
        // The absolute, normalised path is the key, so "maps/a.asc" and "maps/./a.asc" count as
        // one output. If no absolute path can be made, the name as given is used.
        const std::filesystem::path full = std::filesystem::absolute(outputs[k], ec);
        const std::string key = ec ? outputs[k] : full.lexically_normal().string();
        // emplace leaves an existing entry alone, so at->second is the earlier step of the pair;
        // both are reported counting from 1.
        if (const auto [at, added] = stepOf.emplace(key, k); !added)
            throw UserError("Time steps " + std::to_string(at->second + 1) + " and " + std::to_string(k + 1) +
                            " have the same output: \"" + outputs[k] + "\".");
    }
}

// One batch of outputs over one read of the map.
void writeBatch(const std::string& map, const StepCellRule& rule, const std::vector<std::string>& outputs,
                std::size_t first, std::size_t count, long long& done, long long total,
                const std::function<void(long long, long long)>& onRow) {
    // Each batch opens the map anew and reads it from the first row, because the rows are not kept
    // between batches.
    AsciiGridReader reader(map);
    const GridHeader& h = reader.header();
    const auto ncols = static_cast<std::size_t>(h.ncols);
    std::vector<std::unique_ptr<FileWriter>> files;
    for (std::size_t k = 0; k < count; ++k) {
        files.push_back(std::make_unique<FileWriter>(outputs[first + k]));
        for (const std::string& line : reader.header().lines) files.back()->line(line);
    }
    std::vector<double> row(ncols);
    // Output k of the batch owns the elements from k * ncols on: with 3 columns, the second
    // output's row lies at 3 to 5. The rule answers cell by cell, the files are written row by
    // row, and this buffer turns the one order into the other.
    std::vector<double> values(count * ncols);  // output by output
    std::vector<double> cell(count);
    std::vector<char> text(64 * 1024);
    while (reader.readRow(row)) {
        for (std::size_t c = 0; c < ncols; ++c) {
            rule.values(row[c], h.nodata, first, count, cell.data());
            for (std::size_t k = 0; k < count; ++k) values[k * ncols + c] = cell[k];
        }
        for (std::size_t k = 0; k < count; ++k) {
            std::size_t used = 0;
            for (std::size_t c = 0; c < ncols; ++c) {
                // Room is needed for the blank and the longest number text before either is
                // written; a long row therefore goes to the file in several pieces.
                if (used + 1 + kNumberTextCapacity > text.size()) {
                    files[k]->write(std::string_view(text.data(), used));
                    used = 0;
                }
                text[used++] = ' ';
                used = static_cast<std::size_t>(writeShortestText(text.data() + used, values[k * ncols + c]) - text.data());
            }
            files[k]->write(std::string_view(text.data(), used));
            files[k]->write(CRLF);
        }
        // done belongs to the caller and runs on through all batches, so the progress does not
        // start again at 0 with the next one.
        ++done;
        if (onRow) onRow(done, total);
    }
    // Every output of the batch is written out before the first replaces its file, so a full disk
    // leaves all of them as they were.
    for (auto& f : files) f->finish();
    for (auto& f : files) f->commit();
}

}  // namespace

void writeTimeStepMaps(const std::string& map, const StepCellRule& rule, const std::vector<std::string>& outputs,
                       const std::function<void(long long, long long)>& onRow) {
    // Outside the try block, as its errors are UserError already.
    checkOutputNames(map, rule.steps(), outputs);
    try {
        // Rounds up: with batches of 50, 120 outputs need (120 + 49) / 50 = 3 passes, and a map of
        // 200 rows gives a total of 600.
        const long long batches =
            static_cast<long long>((outputs.size() + kTimeStepOutputBatch - 1) / kTimeStepOutputBatch);
        // Opening the map here also checks its header before any output is created. The product is
        // formed in 64 bits because batches is a long long.
        const long long total = AsciiGridReader(map).header().nrows * batches;
        long long done = 0;
        // For 120 outputs, first is 0, 50 and 100, and the last batch takes the 20 that remain.
        // Each batch commits its own files, so an error in a later one does not undo those before
        // it.
        for (std::size_t first = 0; first < outputs.size(); first += kTimeStepOutputBatch)
            writeBatch(map, rule, outputs, first, std::min(kTimeStepOutputBatch, outputs.size() - first), done, total,
                       onRow);
    } catch (const FileReadError& e) {
        throw UserError(e.what());
    } catch (const FileWriteError& e) {
        throw UserError(e.what());
    }
}

// --- Output names -------------------------------------------------------------------------------------

std::optional<StepIncrement> parseStepIncrement(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char is required: tolower is undefined for negative values, which a
    // plain char can hold for letters outside ASCII.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "year") return StepIncrement{DateUnit::Year, 1};
    if (lower == "month") return StepIncrement{DateUnit::Month, 1};
    if (lower == "week") return StepIncrement{DateUnit::Day, 7};
    if (lower == "day") return StepIncrement{DateUnit::Day, 1};
    if (lower == "hour") return StepIncrement{DateUnit::Hour, 1};
    if (lower == "minute") return StepIncrement{DateUnit::Minute, 1};
    if (lower == "second") return StepIncrement{DateUnit::Second, 1};
    return std::nullopt;
}

std::vector<std::string> BuildOutputNames(const OutputNameRequest& r) {
    std::string mapName;
    if (r.includeMapName) {
        mapName = FileTitle(r.mapPath, true);
        // Cuts four characters, the length of ".asc". A shorter title leaves an empty prefix,
        // where a plain subtraction would wrap round to a huge size.
        mapName.resize(mapName.size() >= 4 ? mapName.size() - 4 : 0);
    }
    const std::size_t width = ZeroPattern(static_cast<double>(r.steps)).size();
    std::vector<std::string> names;
    auto add = [&](const std::string& name) { names.push_back(joinFolder(r.folder, name)); };
    switch (r.suffix) {
    case StepSuffix::FixedLength:
        for (std::size_t i = 1; i <= r.steps; ++i) {
            std::string number = std::to_string(i);
            // With a width of 3, step 7 becomes "007"; a number that already fills the width is
            // left as it is.
            if (number.size() < width) number.insert(0, width - number.size(), '0');
            add(mapName + number + ".asc");
        }
        break;
    case StepSuffix::VariableLength:
        for (std::size_t i = 1; i <= r.steps; ++i) add(mapName + std::to_string(i) + ".asc");
        break;
    case StepSuffix::Date:
        for (std::size_t i = 1; i <= r.steps; ++i) {
            // Step 1 keeps the text as typed. Later dates are counted from the start and not from
            // the date before: step 4 of a weekly run is the start plus 3 x 7 = 21 days.
            std::string date = i == 1 ? r.startText
                                      : formatGeneralDate(dateAdd(r.increment.unit,
                                                                  static_cast<std::int64_t>(i - 1) * r.increment.count,
                                                                  r.start));
            std::string name = mapName + " " + date + ".asc";
            // A date text can hold slashes and colons; a slash left in place would be taken as a
            // folder separator, and Windows does not allow a colon in a file name.
            std::replace(name.begin(), name.end(), '/', '-');
            std::replace(name.begin(), name.end(), ':', '-');
            add(safeFileNameComponent(name));
        }
        break;
    case StepSuffix::ColumnHeader:
        // The number of names follows the columns and not r.steps; writeTimeStepMaps refuses the
        // list if it differs from the rule's step count.
        for (const std::string& column : r.columnHeaders) {
            std::string name = mapName + safeFileNameComponent(column) + ".asc";
            SanitizeFileName(name, true);
            add(name);
        }
        break;
    }
    return names;
}

std::vector<std::string> ReadColumnHeaders(const std::string& path) {
    std::string text;
    try {
        text = readWholeFile(path);
    } catch (const FileReadError&) {
        return {};
    }
    // Only the first line is parsed. Without a line break find gives npos, and substr then keeps
    // the whole text.
    const std::vector<StepTableLine> lines = parseStepTable(std::string_view(text).substr(0, text.find('\n')));
    return lines.empty() ? std::vector<std::string>{} : lines.front().values;
}

}  // namespace vorda
