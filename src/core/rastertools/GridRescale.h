#pragma once
// Rescaling grids linearly onto the factor range 0 to 255, streamed row by row.
//
// A data cell v becomes 255 x (v - Min) / (Max - Min), rounded to a number of decimals (halves to even)
// and written in the shortest form; a no-data cell is written as the no-data value's shortest text. The
// header lines are copied as they stand, and every grid row becomes one line whatever the input's line
// breaks were. The no-data value is the sixth header value; a grid of fewer header lines has none.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorda {

struct GridValueRange {
    double Min = 0;
    double Max = 0;
    friend bool operator==(const GridValueRange&, const GridValueRange&) = default;
};

// The least and greatest data value of the grid; {0, 1} when it holds no data cell.
// Throws FileReadError naming the grid when it cannot be read.
GridValueRange GetMinMax(const std::string& path);

// Rescales ifilen into ofilen by range, or by the grid's own range when none is given (a grid without
// data cells then counts as 0 to 0). Equal bounds are widened to Min to Min + 1, so every data cell
// becomes 0. onRow(r, nrows) runs after grid row r (from 1) is written. The output appears only when
// whole, so ofilen may be ifilen itself. Throws FileReadError or FileWriteError; ofilen is then as it was.
void ScaleF(const std::string& ifilen, const std::string& ofilen, std::optional<GridValueRange> range, int decimals,
            const std::function<void(int row, int nrows)>& onRow = {});

// The progress bar of a Scale run (0 to 100). With one range over the set the range pass brings it to
// 20; each grid then adds at most 100 / (count x weight), in steps after every 50th row.
class ScaleProgress {
public:
    ScaleProgress(int scaleCount, double scaleWeight) : count_(scaleCount), weight_(scaleWeight) {}

    double value() const { return value_; }
    void set(double value) { value_ = value; }
    // After one grid of the range pass.
    void afterRangeGrid() { value_ += 20.0 / count_; }
    // After row r of a grid of nrows rows: one step every 50th row; a step past 100 gives 99.
    void afterRow(int row, int nrows);
    // After the last row of a grid: when one more step would pass 100, the bar falls back to 95 %.
    void afterGrid(int nrows);

private:
    double step(int nrows) const { return (50.0 / nrows) * 100.0 / count_ / weight_; }

    int count_;
    double weight_;
    double value_ = 0;
};

// The first pair (i, j) with i < j whose output i is the same file as input j: scaling row i would
// replace row j's grid before it is read. nullopt when there is none.
std::optional<std::pair<std::size_t, std::size_t>> findOutputOverLaterInput(const std::vector<std::string>& inputs,
                                                                           const std::vector<std::string>& outputs);

// The first pair (i, j) with i < j whose outputs are the same file: one result would replace the other.
// nullopt when there is none.
std::optional<std::pair<std::size_t, std::size_t>> findSharedOutput(const std::vector<std::string>& outputs);

}  // namespace vorda
