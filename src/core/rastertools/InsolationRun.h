#pragma once
// One insolation run: checks the inputs, reads the DEM, slope and aspect grids, works out the horizons,
// steps through the instants of the time range and writes one grid per instant ("Insolation Rate") or
// per day ("Daily Total") for each quantity asked for (direct, diffuse, total), then the run description
// "Settings.inf" in the output folder.
//
// Work is shared out over threads where the arithmetic allows (the horizons per cell, the cells of an
// instant); the instants follow each other in order (each one's azimuth depends on the one before), and
// each cell keeps its own order of operations, so the files are the same for any thread count.
#include "core/rastertools/InsolationMath.h"
#include "core/shell/Calendar.h"
#include "core/shell/UserError.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace vorda {

// A run that cannot start or go on; what() is the message to show.
class InsolationError : public UserError {
public:
    using UserError::UserError;
};

// Longest runs: the day count is a 16-bit number, and a rate run forms 24 x days in 16 bits.
inline constexpr int kMaxRateRunDays = 1365;
inline constexpr int kMaxDailyRunDays = 32767;

// The window's inputs as typed.
struct InsolationRequest {
    std::string startMonth = "1", startDay = "1", startYear = "2003", startHour = "8";
    std::string endMonth = "1", endDay = "1", endYear = "2003", endHour = "17";
    std::string latitude = "45", longitude = "-120";
    std::string intervalsPerHour = "4", diffusion = "0.2", transmittivity = "0.7", solarConstant = "1367";
    bool dailyTotals = false;
    std::array<bool, 3> exports{false, false, true};  // direct, diffuse, total
    std::string outputFolder;  // ends with "/"
    std::string prefix;        // joined before each grid's name as one file-name component
    // Paths of the loaded grids; empty when the window shows none.
    std::string demPath, slopePath, aspectPath;
    // The program's own folder: "Settings.inf" there is the program's settings, never replaced by a run.
    std::string programFolder;
    int decimals = 2;
    unsigned threads = 0;  // 0 = all cores
    std::uint64_t availableBytes = std::numeric_limits<std::uint64_t>::max();
};

// What the window and the run share while it runs (the run works on a thread of its own).
struct InsolationControl {
    std::atomic<double> progress{0};  // percent
    std::atomic<bool> cancel{false};  // checked at every instant and between blocks of rows
};

enum class InsolationOutcome { Finished, Cancelled };

// The checks in order; throws InsolationError with the message of the first one that fails.
void checkInsolationRequest(const InsolationRequest& request);

// The whole run. A cancel ends it at the next instant or block of rows: the grid in progress is
// discarded, finished grids stay, no run description is written. Throws InsolationError (and the file
// errors of the readers and writers) when it cannot go on; grids finished before stay.
InsolationOutcome runInsolation(const InsolationRequest& request, InsolationControl& control);

// --- Pieces of the run, for the tests --------------------------------------------------------------

// "Direct Interval 03.asc", "Total Day 1.asc": quantity 0 direct, 1 diffuse, 2 total; the number
// zero-padded to width digits (more digits are written in full).
std::string insolationGridName(bool dailyTotals, int quantity, long long number, int width);

// The 12-character-key header of every output grid; the NODATA line only when the DEM has one.
std::vector<std::string> insolationGridHeader(int ncols, int nrows, double xllcorner, double yllcorner,
                                              double cellsize, std::optional<double> nodata);

// The instants of a run and the numbering of its files.
struct InsolationSchedule {
    DateTime start, end;  // the start and end date-times (rate) or dates (daily)
    int days = 0;         // calendar days from the start date to the end date
    int width = 1;        // digits of the file numbers
    long long first = 0, last = 0;  // rate: instant indices i0 to i1; daily: t from 0 to last
};
// Throws InsolationError as checkInsolationRequest does.
InsolationSchedule insolationSchedule(const InsolationRequest& request);

// The run description, lines ended by CR LF; "°" in UTF-8.
std::string insolationRunInfo(const InsolationRequest& request, const InsolationSchedule& schedule);

}  // namespace vorda
