#include "core/rastertools/InsolationRun.h"

#include "core/rastertools/Horizons.h"
#include "core/shell/AsciiGrid.h"
#include "core/shell/AsciiGridWriter.h"
#include "core/shell/FileNames.h"
#include "core/shell/FileWriter.h"
#include "core/shell/NumberText.h"
#include "core/shell/ParallelFor.h"
#include "core/shell/WriteFaultScope.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <type_traits>
#include <utility>

namespace vorda {

namespace {

constexpr const char* kQuantityNames[3] = {"Direct", "Diffuse", "Total"};
// Cells computed together between two looks at the cancel flag.
constexpr std::size_t kCellsPerBlock = 1 << 16;
// A daily run's pass between two looks at the cancel flag: at most this many cells times instants, and
// at most this many instants.
constexpr std::size_t kCellInstantsPerPass = std::size_t{1} << 21;
constexpr std::size_t kMostInstantsPerPass = 32;
// Memory a cell takes during a run: the three input grids, the horizons, the prepared cell and the
// three daily sums.
constexpr std::uint64_t kBytesPerCell = 3 * sizeof(float) + sizeof(std::array<float, 8>) + sizeof(float) +
                                        sizeof(InsolationCell) + 3 * sizeof(float);

struct Cancelled {};

// A value with no number text (a transmittivity above 1 or a huge solar constant can get there): the
// run stops rather than write "Infinity" into a grid.
void checkWritable(double value) {
    if (!std::isfinite(value))
        throw InsolationError("The radiation is too large to be written as a number: check the transmittivity "
                              "and the solar constant.");
}

float number32(const std::string& text) { return static_cast<float>(leadingNumber(text)); }

std::optional<DateTime> dateTimeOf(const std::string& month, const std::string& day, const std::string& year,
                                   const std::string& hour) {
    return parseDateTime(month + "/" + day + "/" + year + " " + hour + ":00");
}

bool sameFolder(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    if (a.empty() || b.empty()) return false;
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;
    const fs::path pa = fs::weakly_canonical(a, ec), pb = fs::weakly_canonical(b, ec);
    return !ec && folderWithSlash(pa.string()) == folderWithSlash(pb.string());
}

// The whole part of log10(x) + 1 as the two natural logarithms give it; 1 where that has no meaning.
int digitsWidth(double x) {
    const double w = std::floor(std::log(x) / std::log(10.0) + 1);
    return std::isfinite(w) && w >= 1 && w < 100 ? static_cast<int>(w) : 1;
}

// The no-data value as the 32-bit cells hold it; NaN (matching nothing) when there is none.
float noData32(const std::optional<double>& nodata) {
    if (!nodata || !(std::fabs(*nodata) <= std::numeric_limits<float>::max())) return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(*nodata);
}

// A grid of the same size as the DEM, or an error naming it.
Grid<float> readMatchingGrid(const std::string& path, const char* what, const GridHeader& dem,
                             std::optional<double>& nodata, unsigned threads) {
    AsciiGrid<float> g = readAsciiGrid<float>(path, {.threads = threads});
    if (g.header.ncols != dem.ncols || g.header.nrows != dem.nrows)
        throw InsolationError(std::string("The ") + what + " grid \"" + path + "\" does not have the DEM's " +
                              std::to_string(dem.ncols) + " columns and " + std::to_string(dem.nrows) + " rows.");
    nodata = g.header.nodata;
    return std::move(g.cells);
}

// Storage of cells that are freed without being destroyed.
struct CellStorage {
    std::size_t count = 0;
    void operator()(InsolationCell* cells) const { std::allocator<InsolationCell>().deallocate(cells, count); }
};
static_assert(std::is_trivially_destructible_v<InsolationCell>);
using CellsHeld = std::unique_ptr<InsolationCell[], CellStorage>;

// The storage of the cells of the last small grid run on this thread, kept for the next run: memory the
// program has not touched yet costs a page fault a page, about as much as making the cells.
thread_local CellsHeld spareCells;
// And the horizons of its cells, taken by the next run's.
thread_local HorizonGrids spareHorizons;

// The rows the tasks of a small grid's grids format: for each grid under way (of Run::kGridsAhead),
// each part's rows of the three quantities.
template <std::size_t Grids>
using GridTexts = std::array<std::vector<std::array<std::string, 3>>, Grids>;
// Grid texts of at most this many bytes in all are kept by the run's thread for its next run, as the
// cells' storage is; a 100 x 100 grid's take about 2 MB.
constexpr std::size_t kMostTextsKept = std::size_t{4} << 20;

class Run {
public:
    Run(const InsolationRequest& request, InsolationControl& control)
        : request_(request), control_(control), schedule_(insolationSchedule(request)), loan_(request.threads) {}
    ~Run() {
        const std::size_t held = cellStorage_.get_deleter().count;
        if (cellStorage_ && held <= kCellsPerBlock && (!spareCells || held > spareCells.get_deleter().count))
            spareCells = std::move(cellStorage_);
        if (!horizons_.angles.empty()) spareHorizons = std::move(horizons_);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    InsolationOutcome go() {
        try {
            // The threads are woken while the DEM is read, for its first round.
            pool_.wake();
            prepare();
            if (request_.dailyTotals)
                daily();
            else
                rate();
        } catch (const Cancelled&) {
            control_.progress = 100;
            return InsolationOutcome::Cancelled;
        }
        if (runInfo_)
            runInfo_->commit();
        else
            writeFileAtomically(runInfoPath(), insolationRunInfo(request_, schedule_));
        control_.progress = 100;
        return InsolationOutcome::Finished;
    }

private:
    void checkCancel() const {
        if (control_.cancel.load()) throw Cancelled{};
    }

    void prepare() {
        const InsolationRequest& q = request_;
        constants_ = insolationConstants(leadingNumber(q.latitude), leadingNumber(q.longitude), number32(q.transmittivity),
                                         leadingNumber(q.diffusion), leadingNumber(q.solarConstant),
                                         number32(q.intervalsPerHour), q.decimals);
        // The DEM's header first: a run whose grids would not fit reads none of its cells.
        AsciiGrid<float> dem = [&] {
            AsciiGridReader reader(q.demPath, {.threads = q.threads});
            const std::uint64_t cells = static_cast<std::uint64_t>(reader.header().ncols) *
                                        static_cast<std::uint64_t>(reader.header().nrows);
            if (cells * kBytesPerCell > q.availableBytes)
                throw InsolationError("The grids of this run need " + std::to_string(cells * kBytesPerCell >> 20) +
                                      " MB of memory; only " + std::to_string(q.availableBytes >> 20) + " MB are free.");
            return readAsciiGrid<float>(reader);
        }();
        demHeader_ = dem.header;
        demNoData_ = noData32(dem.header.nodata);
        checkCancel();
        // The slope and aspect grids are read on this thread while the others work out the horizons; a
        // small grid's by this thread alone, as threads of its own to parse it would only take the
        // cores from the horizons.
        std::optional<double> slopeNoData, aspectNoData;
        const bool small = dem.cells.cells().size() <= kCellsPerBlock;
        horizons_ = ComputeHorizons(
            dem.cells, dem.header.cellsize, pool_, &control_.progress,
            [&] {
                slope_ = readMatchingGrid(q.slopePath, "slope", dem.header, slopeNoData, small ? 1 : q.threads);
                aspect_ = readMatchingGrid(q.aspectPath, "aspect", dem.header, aspectNoData, small ? 1 : q.threads);
                writeRunInfoAhead();
            },
            small ? std::move(spareHorizons) : HorizonGrids{});
        checkCancel();
        slopeNoData_ = noData32(slopeNoData);
        aspectNoData_ = noData32(aspectNoData);
        const std::size_t count = dem.cells.cells().size();
        // The cells are made where they stay, by the threads, in storage nothing fills before: filling
        // it here first would cost this thread about as much as making them (a run's storage is mostly
        // the last run's, its lines still held by the cores that made that run's cells).
        if (spareCells && spareCells.get_deleter().count >= count)
            cellStorage_ = std::move(spareCells);
        else
            cellStorage_ = {std::allocator<InsolationCell>().allocate(count), CellStorage{count}};
        cells_ = {cellStorage_.get(), count};
        demCells_ = std::move(dem.cells);
        // A small grid's cells are made part by part by its grids' tasks (gridTasks), ahead of the parts
        // that take them: a round of their own would have every thread wait for the last at its end.
        if (!small) {
            const auto ncols = static_cast<std::size_t>(demHeader_.ncols);
            pool_.parallelFor(static_cast<std::size_t>(demHeader_.nrows),
                              [&](std::size_t row) { makeCells(row * ncols, (row + 1) * ncols); });
            horizons_ = {};
            slope_ = {};
            aspect_ = {};
        }
        header_ = insolationGridHeader(demHeader_.ncols, demHeader_.nrows, demHeader_.xllcorner, demHeader_.yllcorner,
                                       demHeader_.cellsize, demHeader_.nodata);
        control_.progress = 0;
    }

    std::string runInfoPath() const { return request_.outputFolder + "Settings.inf"; }

    // The run description, written out to its temporary file while the run goes on and put in place at
    // its end (a run that stops leaves none, as before): its file is then no longer written after the
    // grids'. One that cannot be written now is written at the end, where its error is told as before.
    void writeRunInfoAhead() {
        try {
            auto info = std::make_unique<FileWriter>(runInfoPath());
            info->write(insolationRunInfo(request_, schedule_));
            info->finish();
            runInfo_ = std::move(info);
        } catch (const FileWriteError&) {
        }
    }

    bool isNoData(std::size_t i) const { return demCells_.cells()[i] == demNoData_; }

    // The cells from begin to end, made in their storage from the grids and the horizons.
    void makeCells(std::size_t begin, std::size_t end) const {
        InsolationCell* const made = cellStorage_.get();
        const float* const z = demCells_.cells().data();
        const float *const slope = slope_.cells().data(), *const aspect = aspect_.cells().data();
        for (std::size_t i = begin; i < end; ++i)
            std::construct_at(made + i, insolationCell(z[i], slope[i], aspect[i], slopeNoData_, aspectNoData_,
                                                       horizons_.angles[i], horizons_.skyView[i]));
    }

    // The grid's rows in parts of whole rows for the threads of an instant: many parts for each thread,
    // so that a large grid keeps every core busy to the end of a round and rows in shade or no-data are
    // shared out. A small grid's tasks take fewer: the parts of the grids under way keep the cores busy,
    // and a part of a few rows pays less for being handed out than one of a row (a 100 x 100 grid's
    // year of days on 8 cores: 66 ms in parts of 4 rows, 73 ms in parts of one).
    struct RowParts {
        std::size_t count, cells;  // parts, and cells in each but the last
    };
    RowParts rowParts() const {
        const auto ncols = static_cast<std::size_t>(demCells_.ncols()), nrows = static_cast<std::size_t>(demCells_.nrows());
        const std::size_t perThread = cells_.size() <= kCellsPerBlock ? 4 : 16;
        const std::size_t wanted = std::min<std::size_t>(nrows, std::size_t{pool_.threads()} * perThread);
        const std::size_t rows = std::max<std::size_t>(1, (nrows + wanted - 1) / std::max<std::size_t>(wanted, 1));
        return {(nrows + rows - 1) / rows, rows * ncols};
    }

    std::string path(int quantity, long long number) const {
        std::string p = request_.outputFolder + safeFileNameComponent(request_.prefix) +
                        insolationGridName(request_.dailyTotals, quantity, number, schedule_.width);
        FixPath(p);
        return p;
    }

    // Rows of the current block of cells, formatted on the pool's threads, then written in order.
    template <typename CellTexts>
    void writeRows(std::vector<std::unique_ptr<AsciiGridWriter>>& files, const CellTexts& texts) {
        const int ncols = demCells_.ncols(), nrows = demCells_.nrows();
        const int rowsPerBlock = std::max(1, static_cast<int>(kCellsPerBlock / static_cast<std::size_t>(ncols)));
        std::vector<std::array<std::string, 3>> lines(static_cast<std::size_t>(std::min(rowsPerBlock, nrows)));
        for (int first = 1; first <= nrows; first += rowsPerBlock) {
            const int count = std::min(rowsPerBlock, nrows - first + 1);
            pool_.parallelFor(static_cast<std::size_t>(count), [&](std::size_t i) {
                auto& row = lines[i];
                for (auto& s : row) s.clear();
                texts(first + static_cast<int>(i), row);
            });
            checkCancel();
            for (int i = 0; i < count; ++i)
                for (int quantity = 0; quantity < 3; ++quantity)
                    if (files[static_cast<std::size_t>(quantity)])
                        files[static_cast<std::size_t>(quantity)]->writeLines(lines[static_cast<std::size_t>(i)][static_cast<std::size_t>(quantity)]);
        }
    }

    std::vector<std::unique_ptr<AsciiGridWriter>> openFiles(long long number) const {
        std::vector<std::unique_ptr<AsciiGridWriter>> files(3);
        for (int quantity = 0; quantity < 3; ++quantity)
            if (request_.exports[static_cast<std::size_t>(quantity)])
                files[static_cast<std::size_t>(quantity)] = std::make_unique<AsciiGridWriter>(path(quantity, number), header_);
        return files;
    }

    // All are written out before the first replaces its file: a full disk leaves every one as it was.
    static void commit(std::vector<std::unique_ptr<AsciiGridWriter>>& files) {
        for (auto& f : files)
            if (f) f->finish();
        for (auto& f : files)
            if (f) f->commit();
    }

    // The first row (from 1) and the end of the rows of a part.
    std::pair<int, int> partRows(const RowParts& parts, std::size_t part) const {
        const auto rows = static_cast<int>(parts.cells / static_cast<std::size_t>(demCells_.ncols()));
        const int first = static_cast<int>(part) * rows + 1;
        return {first, std::min(first + rows, demCells_.nrows() + 1)};
    }

    // A small grid's grids (its instants' rates or its days' totals) go to the threads as tasks of one
    // part of the grid for one grid. A part of one grid needs nothing of another part or another grid,
    // so no thread waits for the others at the end of a grid, and a thread the system holds up holds up
    // its own part alone. Each helper has parts of its own: it makes their cells first (no round of the
    // cells' own, whose end every thread would wait for) and takes their tasks grid after grid, so that
    // their cells stay in its core's cache, unless a task of an earlier grid is left, which any thread
    // free takes (the week of days on 8 cores: 2.21 -> 2.13 ms). Once a grid's parts are done its files
    // are written out to their temporary files before any thread takes a further part: the thread that
    // finished the last part takes the first, the next threads free take the others, so that a grid's
    // three files go out side by side and the grids are put in place one after the other as the run
    // goes, not left to its end. The run's thread prepares each grid (its sun) before its tasks are
    // handed out, puts the written grids in place in order and takes files and tasks in between; the
    // tasks run at most kGridsAhead grids ahead of the grids in place. A task that fails, in its part or
    // in writing its grid, stops its grid and the later ones; the grids before it are put in place, as a
    // run of one grid after the other would have, those after it never are, and then its error is told.
    // Eight: the grids being written out and those waiting to be put in place leave the threads enough
    // else to do (a year of days on 8 cores: 80 ms, against 97 ms with three). A grid of the most cells
    // (65,536) holds about 2.5 MB of text a grid under way.
    static constexpr long long kGridsAhead = 8;

    struct GridTasks {
        long long grids = 0;
        std::size_t parts = 0;  // tasks: grid x parts + part
        std::size_t homes = 1;  // threads with parts of their own
        // For each part, the grid of its next task: a part's tasks are taken in the order of the grids.
        std::unique_ptr<std::atomic<long long>[]> nextGrid;
        std::atomic<long long> released{0};  // grids prepared
        std::atomic<long long> failedGrid{std::numeric_limits<long long>::max()};
        std::atomic<bool> stop{false};
        std::array<std::atomic<std::size_t>, kGridsAhead> partsDone{};
        std::array<std::atomic<bool>, kGridsAhead> written{};  // the grid's files written out
        // For each grid under way whose parts are done: grid x 4 + its next file to write (3: none left);
        // -1 before the first. The grid in the value keeps a thread that read it for one grid from taking
        // a file of a later grid in the same slot.
        std::array<std::atomic<long long>, kGridsAhead> nextFile;
        std::array<std::atomic<int>, kGridsAhead> filesLeft{};
        std::atomic<long long> filesTaken{0};
        // For each part, whether its cells are made: 0 not begun, 1 being made, 2 made.
        std::unique_ptr<std::atomic<int>[]> cellsMade;
        std::exception_ptr error;
        std::mutex lock;
        std::condition_variable changed;

        long long gridOf(std::size_t task) const { return static_cast<long long>(task / parts); }
        // No task or file is left to take, nor will be: every file of the grids before a failed one
        // taken. (After a failure in writing a file, files of later grids taken may be counted for
        // earlier ones; the run's thread then takes what is left.)
        bool finished() const {
            return stop.load() || filesTaken.load() >= 3 * std::min(grids, failedGrid.load());
        }
        bool available() const { return taskLeft() || oldestFiles() < kGridsAhead; }
        // The parts of a thread's own, from and to: a run of about parts / homes (none for others).
        std::pair<std::size_t, std::size_t> homeParts(std::size_t home) const {
            if (home >= homes) return {0, 0};
            return {home * parts / homes, (home + 1) * parts / homes};
        }
        // The grids whose tasks may be taken end here.
        long long takeableEnd() const { return std::min(released.load(), failedGrid.load()); }
        bool taskLeft() const {
            if (stop.load()) return false;
            const long long end = takeableEnd();
            for (std::size_t part = 0; part < parts; ++part)
                if (nextGrid[part].load() < end) return true;
            return false;
        }
        // A nextFile value with a file left to take.
        static bool fileLeft(long long v) { return v >= 0 && v % 4 < 3; }
        // The slot of the earliest grid with a file left to take; kGridsAhead when there is none.
        std::size_t oldestFiles() const {
            std::size_t oldest = kGridsAhead;
            long long first = std::numeric_limits<long long>::max();
            for (std::size_t slot = 0; slot < kGridsAhead; ++slot)
                if (const long long v = nextFile[slot].load(); fileLeft(v) && v / 4 < first) {
                    first = v / 4;
                    oldest = slot;
                }
            return oldest;
        }
        // A file to write of the grid in slot whose parts are done: the grid and the file's quantity.
        bool takeFile(std::size_t slot, long long& grid, std::size_t& quantity) {
            for (long long v = nextFile[slot].load(); fileLeft(v);)
                if (nextFile[slot].compare_exchange_weak(v, v + 1)) {
                    ++filesTaken;
                    grid = v / 4;
                    quantity = static_cast<std::size_t>(v % 4);
                    return true;
                }
            return false;
        }
        // The earliest task of home's own parts, unless a task of a grid before that one's is left: a
        // part's cells stay in the cache of the thread whose own it is, day after day, and a thread the
        // system holds up holds up its parts of one grid at most.
        bool take(std::size_t home, std::size_t& task) {
            const auto [from, to] = homeParts(home);
            while (!stop.load()) {
                const long long end = takeableEnd();
                std::size_t own = parts, any = parts;
                long long ownGrid = end, anyGrid = end;
                for (std::size_t p = 0; p < parts; ++p) {
                    const long long g = nextGrid[p].load();
                    if (g < anyGrid) {
                        anyGrid = g;
                        any = p;
                    }
                    if (p >= from && p < to && g < ownGrid) {
                        ownGrid = g;
                        own = p;
                    }
                }
                const bool ownFirst = own < parts && ownGrid <= anyGrid + 1;
                const std::size_t part = ownFirst ? own : any;
                long long grid = ownFirst ? ownGrid : anyGrid;
                if (part == parts) return false;
                if (nextGrid[part].compare_exchange_strong(grid, grid + 1)) {
                    task = static_cast<std::size_t>(grid) * parts + part;
                    return true;
                }
            }
            return false;
        }
        void tell() {
            { std::lock_guard guard(lock); }
            changed.notify_all();
        }
    };

    // Grids 0 to count - 1, written as numbers 1 to count. prepare(grid, slot) works out what a grid's
    // tasks take (in slot, of kGridsAhead) on the run's thread, in order; format(grid, slot, part, texts)
    // writes the part's rows of the three quantities; progress(grid) is the percent done once a grid is
    // written.
    void gridTasks(long long count, const std::function<void(long long, std::size_t)>& prepare,
                   const std::function<void(long long, std::size_t, std::size_t, std::array<std::string, 3>&)>& format,
                   const std::function<double(long long)>& progress) {
        const RowParts parts = rowParts();
        GridTasks tasks;
        for (auto& f : tasks.nextFile) f = -1;
        tasks.grids = count;
        tasks.parts = parts.count;
        // The run's thread has none of its own: it prepares the grids and puts them in place.
        tasks.homes = std::max(1u, pool_.threads() - 1);
        tasks.nextGrid = std::make_unique<std::atomic<long long>[]>(parts.count);
        tasks.cellsMade = std::make_unique<std::atomic<int>[]>(parts.count);
        // The texts of the last run on this thread, their strings' memory already the program's.
        thread_local GridTexts<kGridsAhead> keptTexts;
        GridTexts<kGridsAhead> texts = std::move(keptTexts);
        for (auto& t : texts) t.resize(parts.count);
        std::array<std::vector<std::unique_ptr<AsciiGridWriter>>, kGridsAhead> files;
        // The grids' files count in the run's thread's write faults (tests) whichever thread writes them.
        WriteFaultScope* const faults = WriteFaultScope::current();

        auto failed = [&](long long grid) {
            std::lock_guard guard(tasks.lock);
            if (grid < tasks.failedGrid) {
                tasks.failedGrid = grid;
                tasks.error = std::current_exception();
            }
            tasks.changed.notify_all();
        };
        // One file of a grid written out to its temporary file.
        auto writeFile = [&](std::size_t slot, long long grid, std::size_t quantity) {
            try {
                const WriteFaultScope::Adopted adopted(faults);
                files[slot][quantity] = writeOut(grid + 1, quantity, texts[slot]);
            } catch (...) {
                return failed(grid);
            }
            if (--tasks.filesLeft[slot] > 0) return;
            tasks.written[slot] = true;
            tasks.tell();
        };
        // A part's cells, made unless another thread has begun them; whether this thread made them.
        auto makePartCells = [&](std::size_t part) {
            std::atomic<int>& made = tasks.cellsMade[part];
            int none = 0;
            if (!made.compare_exchange_strong(none, 1)) return false;
            makeCells(part * parts.cells, std::min(cells_.size(), (part + 1) * parts.cells));
            made = 2;
            made.notify_all();
            return true;
        };
        // The thread that finishes a grid's last part hands its files out: the next takeAny of each thread
        // takes them first.
        auto runTask = [&](std::size_t task) {
            const long long grid = tasks.gridOf(task);
            const auto slot = static_cast<std::size_t>(grid % kGridsAhead);
            const std::size_t part = task % parts.count;
            // The part's cells are made by now but for a thread still making them, or one that has not
            // taken them yet.
            if (std::atomic<int>& made = tasks.cellsMade[part]; made.load() != 2 && !makePartCells(part))
                waitUntil(made, 2);
            try {
                auto& rows = texts[slot][part];
                for (auto& text : rows) text.clear();
                format(grid, slot, part, rows);
            } catch (...) {
                return failed(grid);
            }
            if (++tasks.partsDone[slot] < parts.count) return;
            files[slot].clear();
            files[slot].resize(3);
            tasks.filesLeft[slot] = 3;
            tasks.nextFile[slot] = grid * 4;
            tasks.tell();
        };
        // A file of the earliest grid whose parts are done, else a part.
        auto takeAny = [&](std::size_t home) -> bool {
            if (!tasks.stop.load()) {
                long long grid = 0;
                std::size_t quantity = 0;
                for (std::size_t slot = tasks.oldestFiles(); slot < kGridsAhead; slot = tasks.oldestFiles())
                    if (tasks.takeFile(slot, grid, quantity)) {
                        writeFile(slot, grid, quantity);
                        return true;
                    }
            }
            std::size_t task = 0;
            if (!tasks.take(home, task)) return false;
            runTask(task);
            return true;
        };

        // The helpers take parts and files until none is left to take, nor will be.
        auto work = [&](std::size_t home) {
            // The cells of the thread's own parts first, while the first grids are prepared.
            for (auto [part, end] = tasks.homeParts(home); part < end && !tasks.finished(); ++part) makePartCells(part);
            for (;;) {
                if (takeAny(home)) continue;
                auto called = [&] { return tasks.finished() || tasks.available(); };
                if (!waitAwake(called)) {
                    std::unique_lock guard(tasks.lock);
                    tasks.changed.wait(guard, called);
                }
                if (tasks.finished()) return;
            }
        };

        // The run's thread: the grids prepared and put in place in order, files and parts in between.
        auto writeInOrder = [&] {
            try {
                for (long long grid = 0; grid < count; ++grid) {
                    for (long long ready = tasks.released; ready < std::min(count, grid + kGridsAhead); ++ready) {
                        prepare(ready, static_cast<std::size_t>(ready % kGridsAhead));
                        tasks.released = ready + 1;
                        tasks.tell();
                    }
                    const auto slot = static_cast<std::size_t>(grid % kGridsAhead);
                    while (!tasks.written[slot]) {
                        checkCancel();
                        if (grid >= tasks.failedGrid) return;
                        if (takeAny(tasks.homes)) continue;
                        auto called = [&] { return tasks.written[slot] || grid >= tasks.failedGrid || tasks.available(); };
                        if (waitAwake(called)) continue;
                        // A cancel is seen within a tenth of a second.
                        std::unique_lock guard(tasks.lock);
                        tasks.changed.wait_for(guard, std::chrono::milliseconds(100), called);
                    }
                    checkCancel();
                    commit(files[slot]);
                    files[slot].clear();
                    tasks.written[slot] = false;
                    tasks.partsDone[slot] = 0;
                    control_.progress = std::min(progress(grid), 100.0);
                }
            } catch (...) {
                tasks.stop = true;
                tasks.tell();
                throw;
            }
        };
        pool_.parallelFor(pool_.threads(), work, writeInOrder);
        if (tasks.error) std::rethrow_exception(tasks.error);
        std::size_t bytes = 0;
        for (const auto& grid : texts)
            for (const auto& part : grid)
                for (const auto& text : part) bytes += text.capacity();
        if (bytes <= kMostTextsKept) keptTexts = std::move(texts);
    }

    void rate() {
        const double s = number32(request_.startHour), e = number32(request_.endHour);
        const double h = constants_.intervalsPerHour;
        const double span = (24.0 * schedule_.days + e) * h - s * h;
        const std::string nodataText = demHeader_.nodata ? shortestText(*demHeader_.nodata) : std::string();
        const DateTime midnight = *DateTime::fromParts(schedule_.start.year(), schedule_.start.month(), schedule_.start.day());
        float previous = 0;
        const int ncols = demCells_.ncols();
        auto sunOf = [&](long long i) {
            float hour = static_cast<float>(double(i) / h);
            while (hour > 24) hour -= 24;
            const DateTime date = dateAdd(DateUnit::Hour, static_cast<std::int64_t>(std::floor(double(i) / h)), midnight);
            return sunTerms(solarInstant(constants_, date.year(), date.month(), date.day(), hour, previous), constants_);
        };
        auto formatRow = [&](const SunTerms& terms, int r, std::array<std::string, 3>& row) {
            const std::size_t base = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(ncols);
            char buffer[3][kNumberTextCapacity + 1];
            for (int c = 0; c < ncols; ++c) {
                const std::size_t cell = base + static_cast<std::size_t>(c);
                if (isNoData(cell)) {
                    for (int q = 0; q < 3; ++q) (row[static_cast<std::size_t>(q)] += ' ') += nodataText;
                    continue;
                }
                const CellRadiation v = noRadiation(terms, cells_[cell])
                                            ? CellRadiation{}
                                            : cellAmounts(constants_, terms, cells_[cell], RadiationForm::Rate);
                const double values[3] = {v.direct, v.diffuse, v.total};
                for (int q = 0; q < 3; ++q) {
                    if (!request_.exports[static_cast<std::size_t>(q)]) continue;
                    checkWritable(values[q]);
                    char* end = writeShortestText(buffer[q], values[q]);
                    (row[static_cast<std::size_t>(q)] += ' ').append(buffer[q], end);
                }
            }
            for (auto& line : row) line += CRLF;
        };
        auto progressAt = [&](long long i) {
            const double p = span > 0 ? (double(i) - s * h) / span * 100 : 100;
            return std::min(p, 100.0);
        };
        // A small grid's instants go through gridTasks; a large grid's are computed and written one
        // after the other, block by block, as their texts would take much memory.
        if (cells_.size() <= kCellsPerBlock) {
            const RowParts parts = rowParts();
            std::array<SunTerms, kGridsAhead> suns;
            gridTasks(
                schedule_.last - schedule_.first + 1,
                [&](long long grid, std::size_t slot) { suns[slot] = sunOf(schedule_.first + grid); },
                [&](long long, std::size_t slot, std::size_t part, std::array<std::string, 3>& rows) {
                    const auto [first, end] = partRows(parts, part);
                    for (int r = first; r < end; ++r) formatRow(suns[slot], r, rows);
                },
                [&](long long grid) { return progressAt(schedule_.first + grid); });
            return;
        }
        for (long long i = schedule_.first; i <= schedule_.last; ++i) {
            checkCancel();
            auto files = openFiles(i - schedule_.first + 1);
            const SunTerms terms = sunOf(i);
            writeRows(files, [&](int r, std::array<std::string, 3>& row) { formatRow(terms, r, row); });
            commit(files);
            control_.progress = progressAt(i);
        }
    }

    // The grid numbered number of quantity from the rows the parts of the grid formatted (for each
    // part, its rows of the three quantities), written out to its temporary file (commit puts it in
    // place); none when the quantity is not exported.
    std::unique_ptr<AsciiGridWriter> writeOut(long long number, std::size_t quantity,
                                              const std::vector<std::array<std::string, 3>>& parts) const {
        if (!request_.exports[quantity]) return nullptr;
        // The parts' lines are written from where they are, with the header, in one call: gathered in a
        // buffer first they would be copied once more, most of them from the caches of other cores.
        thread_local std::vector<std::string_view> lines;
        auto file = std::make_unique<AsciiGridWriter>(path(static_cast<int>(quantity), number), header_);
        lines.clear();
        for (const auto& part : parts) lines.push_back(part[quantity]);
        file->writeThrough(lines);
        file->finish();
        return file;
    }

    // A small grid's days through gridTasks: a task adds up its part's cells over the day's instants
    // and formats their rows.
    void dailyTasks() {
        const double h = constants_.intervalsPerHour;
        const std::size_t n = cells_.size();
        const int ncols = demCells_.ncols();
        const float nodata = demHeader_.nodata ? static_cast<float>(*demHeader_.nodata) : 0.0f;
        const DateTime midnight = *DateTime::fromParts(schedule_.start.year(), schedule_.start.month(), schedule_.start.day());
        const auto perDay = static_cast<long long>(h * 24);
        const long long days = schedule_.days + 1;
        const RowParts parts = rowParts();
        // For each of the days under way: its instants.
        std::array<std::vector<SunTerms>, kGridsAhead> suns;
        float previous = 0;
        long long t = 0;
        // The instants of a day, each one's azimuth chosen from the one before: from midnight (the first
        // day) or just after it to the instant that closes the day.
        auto prepare = [&](long long day, std::size_t slot) {
            auto& pass = suns[slot];
            pass.clear();
            for (const long long last = (day + 1) * perDay; t <= last; ++t) {
                const float hour = static_cast<float>(double(t) / h - std::floor(double(t) / double(perDay)) * 24);
                const DateTime date = dateAdd(DateUnit::Minute, roundToInteger(double(t) * 60 / h), midnight);
                pass.push_back(sunTerms(solarInstant(constants_, date.year(), date.month(), date.day(), hour, previous), constants_));
            }
            // Instants that bring no cell anything are left out of the cells' loop.
            std::erase_if(pass, noRadiationAnywhere);
        };
        auto format = [&](long long, std::size_t slot, std::size_t part, std::array<std::string, 3>& rows) {
            const std::size_t begin = part * parts.cells, end = std::min(n, begin + parts.cells);
            // The part's day sums, kept by each thread from one task to the next.
            thread_local std::array<std::vector<float>, 3> partSums;
            for (auto& v : partSums) v.assign(end - begin, 0.0f);
            addPartEnergy(suns[slot], begin, end, {partSums[0].data(), partSums[1].data(), partSums[2].data()}, nodata);
            for (std::size_t q = 0; q < 3; ++q)
                if (request_.exports[q])
                    for (std::size_t row = 0; row < end - begin; row += static_cast<std::size_t>(ncols))
                        appendSumsRow(rows[q], std::span<const float>(partSums[q].data() + row, static_cast<std::size_t>(ncols)));
        };
        gridTasks(days, prepare, format, [&](long long day) { return double(day + 1) / double(days) * 100; });
    }

    void daily() {
        if (cells_.size() <= kCellsPerBlock) return dailyTasks();
        const double h = constants_.intervalsPerHour;
        const std::size_t n = cells_.size();
        const int ncols = demCells_.ncols();
        std::array<std::vector<float>, 3> sums;
        for (auto& v : sums) v.assign(n, 0.0f);
        const float nodata = demHeader_.nodata ? static_cast<float>(*demHeader_.nodata) : 0.0f;
        const DateTime midnight = *DateTime::fromParts(schedule_.start.year(), schedule_.start.month(), schedule_.start.day());
        const double perDay = h * 24;
        const double steps = (schedule_.days + 1) * h * 24 + 1;
        float previous = 0;
        long long day = 0;
        const RowParts parts = rowParts();
        // The instants of a pass are added up cell by cell, each cell through all of them in turn: one
        // hand-out to the threads a pass instead of one an instant, and a part's cells stay in the cache.
        const std::size_t perPass =
            std::clamp<std::size_t>(kCellInstantsPerPass / std::max<std::size_t>(n, 1), 1, kMostInstantsPerPass);
        // A large grid's rows are formatted block by block after the pass that ends a day, as its texts
        // would take much memory.
        std::vector<SunTerms> pass;
        for (long long t = 0; t <= schedule_.last;) {
            checkCancel();
            // The instants up to the one that closes a day, at most perPass of them.
            pass.clear();
            bool closesDay = false;
            while (t <= schedule_.last && pass.size() < perPass && !closesDay) {
                const float hour = static_cast<float>(double(t) / h - std::floor(double(t) / perDay) * 24);
                const DateTime date = dateAdd(DateUnit::Minute, roundToInteger(double(t) * 60 / h), midnight);
                pass.push_back(sunTerms(solarInstant(constants_, date.year(), date.month(), date.day(), hour, previous), constants_));
                closesDay = t > 0 && std::floor(double(t) / perDay) * perDay == double(t);
                ++t;
            }
            // Instants that bring no cell anything are left out of the cells' loop.
            std::erase_if(pass, noRadiationAnywhere);
            pool_.parallelFor(parts.count, [&](std::size_t part) {
                const std::size_t begin = part * parts.cells, end = std::min(n, begin + parts.cells);
                addPartEnergy(pass, begin, end, {sums[0].data() + begin, sums[1].data() + begin, sums[2].data() + begin}, nodata);
            });
            if (closesDay) {
                auto files = openFiles(++day);
                writeRows(files, [&](int r, std::array<std::string, 3>& row) {
                    const std::size_t base = static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(ncols);
                    for (std::size_t q = 0; q < 3; ++q)
                        if (request_.exports[q])
                            appendSumsRow(row[q], std::span<const float>(sums[q].data() + base, static_cast<std::size_t>(ncols)));
                });
                commit(files);
                for (auto& v : sums) std::fill(v.begin(), v.end(), 0.0f);
            }
            control_.progress = std::min(double(t) / steps * 100, 100.0);
        }
    }

    // The energy of instants added to the day sums of the cells from begin to end (sums holds those of
    // begin first); a no-data cell's sums are the no-data value.
    void addPartEnergy(std::span<const SunTerms> instants, std::size_t begin, std::size_t end,
                       const std::array<float*, 3>& sums, float nodata) const {
        thread_local std::vector<unsigned char> counted;
        counted.resize(end - begin);
        for (std::size_t i = begin; i < end; ++i) counted[i - begin] = !isNoData(i);
        addEnergyToCells(constants_, instants, std::span<const InsolationCell>(cells_).subspan(begin, end - begin), counted, sums);
        for (std::size_t i = 0; i < end - begin; ++i)
            if (!counted[i])
                for (float* q : sums) q[i] = nodata;
    }

    static void appendSumsRow(std::string& out, std::span<const float> cells) {
        for (float v : cells) checkWritable(v);
        AsciiGridWriter::appendRow(out, cells, ShortestCells{});
    }

    const InsolationRequest& request_;
    InsolationControl& control_;
    InsolationSchedule schedule_;
    LentPool loan_;
    WorkerPool& pool_ = *loan_;
    InsolationConstants constants_;
    GridHeader demHeader_;
    float demNoData_ = 0;
    Grid<float> demCells_;
    // The horizons and the slope and aspect grids, kept until the cells are made.
    HorizonGrids horizons_;
    Grid<float> slope_, aspect_;
    float slopeNoData_ = 0, aspectNoData_ = 0;
    CellsHeld cellStorage_;
    std::span<const InsolationCell> cells_;
    std::vector<std::string> header_;
    std::unique_ptr<FileWriter> runInfo_;
};

}  // namespace

std::string insolationGridName(bool dailyTotals, int quantity, long long number, int width) {
    std::string digits = std::to_string(number);
    if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return std::string(kQuantityNames[quantity]) + (dailyTotals ? " Day " : " Interval ") + digits + ".asc";
}

std::vector<std::string> insolationGridHeader(int ncols, int nrows, double xllcorner, double yllcorner,
                                              double cellsize, std::optional<double> nodata) {
    std::vector<std::string> lines = {"ncols       " + std::to_string(ncols), "nrows       " + std::to_string(nrows),
                                      "xllcorner   " + shortestText(xllcorner), "yllcorner   " + shortestText(yllcorner),
                                      "cellsize    " + shortestText(cellsize)};
    if (nodata) lines.push_back("NODATA    " + shortestText(*nodata));
    return lines;
}

InsolationSchedule insolationSchedule(const InsolationRequest& q) {
    const auto start = dateTimeOf(q.startMonth, q.startDay, q.startYear, q.startHour);
    if (!start) throw InsolationError("Not a Valid Starting Date!");
    const auto end = dateTimeOf(q.endMonth, q.endDay, q.endYear, q.endHour);
    if (!end) throw InsolationError("Not a Valid Ending Date!");
    if (dateDiff(DateUnit::Second, *start, *end) <= 0) throw InsolationError("Not a valid date interval!");
    if (!q.exports[0] && !q.exports[1] && !q.exports[2]) throw InsolationError("You Have Chosen not to Export Anything!");
    if (q.demPath.empty()) throw InsolationError("You must specify a DEM file!");
    if (q.slopePath.empty() || q.aspectPath.empty())
        throw InsolationError("You have chosen to use slope and aspect files without specifying them!");
    // Beyond the checks of old: inputs that would divide by zero, never end or replace the settings.
    const double k = leadingNumber(q.diffusion);
    if (!(k >= 0 && k < 1)) throw InsolationError("Not a valid Diffusion Factor!");
    const double h = number32(q.intervalsPerHour);
    if (!(h > 0)) throw InsolationError("Not a valid Hour Interval!");
    // Enter runs without leaving the boxes, so their checks may not have run: a position off the globe
    // gives no standard meridian.
    const double latitude = leadingNumber(q.latitude), longitude = leadingNumber(q.longitude);
    if (!(latitude > -91 && latitude < 91)) throw InsolationError("Not a valid Latitude!");
    if (!(longitude > -181 && longitude < 181)) throw InsolationError("Not a valid Longitude!");
    if (sameFolder(q.outputFolder, q.programFolder))
        throw InsolationError("The run description \"Settings.inf\" would replace the program's own settings: "
                              "choose another output folder.");

    InsolationSchedule s;
    s.start = *start;
    s.end = *end;
    s.days = static_cast<int>(dateDiff(DateUnit::Day, *start, *end));
    const int limit = q.dailyTotals ? kMaxDailyRunDays : kMaxRateRunDays;
    if (s.days > limit)
        throw InsolationError(std::string(q.dailyTotals ? "A daily total run" : "An insolation rate run") +
                              " covers at most " + std::to_string(limit) + " days.");
    const double sHour = number32(q.startHour), eHour = number32(q.endHour);
    if (q.dailyTotals) {
        // A day's grid is written at the instant that closes it; with a part of an interval left over at
        // midnight no instant does, and the run would end with no grid at all.
        if (std::floor(h * 24) != h * 24) throw InsolationError("Daily totals need a whole number of intervals in a day.");
        s.width = digitsWidth(s.days + 1.0);
        s.first = 0;
        s.last = roundToInteger((s.days + 1) * h * 24);
    } else {
        s.width = digitsWidth(static_cast<float>((24.0 * s.days + eHour) * h - sHour));
        s.first = roundToInteger(sHour * h);
        s.last = roundToInteger((24.0 * s.days + eHour) * h);
    }
    return s;
}

void checkInsolationRequest(const InsolationRequest& request) { insolationSchedule(request); }

std::string insolationRunInfo(const InsolationRequest& q, const InsolationSchedule& s) {
    std::string out;
    auto line = [&out](const std::string& text) {
        out += text;
        out += CRLF;
    };
    line("Solar Insolation Metadata:");
    line(std::string("    Output Type: ") + (q.dailyTotals ? "Daily Total" : "Insolation/hr"));
    line("");
    line("    Start Time:     " + q.startMonth + "/" + q.startDay + "/" + q.startYear + ", " + q.startHour + ":00");
    line("    End Time:       " + q.endMonth + "/" + q.endDay + "/" + q.endYear + ", " + q.endHour + ":00");
    line("");
    line("    Latitude:       " + q.latitude + "\u00B0");
    line("    Longitude:      " + q.longitude + "\u00B0");
    line("    Elevation:      " + q.demPath);
    line("");
    line("    Intervals/hr:   " + q.intervalsPerHour);
    line("    Transmittivity: " + q.transmittivity);
    line("    Diffusion Factor: " + q.diffusion);
    line("    Solar Constant: " + q.solarConstant);
    line("");
    line("    DEM File:    " + q.demPath);
    line("    Slope File:  " + q.slopePath);
    line("    Aspect File: " + q.aspectPath);
    line("");
    line("File Number: Corresponding Date");
    if (q.dailyTotals) {
        const DateTime first = *DateTime::fromParts(s.start.year(), s.start.month(), s.start.day());
        const DateTime last = *DateTime::fromParts(s.end.year(), s.end.month(), s.end.day());
        for (long long n = 0;; ++n) {
            const DateTime d = dateAdd(DateUnit::Day, n, first);
            if (d > last) break;
            line(std::to_string(n + 1) + ": " + formatGeneralDate(d));
        }
    } else {
        const double step = 60 / double(number32(q.intervalsPerHour));
        for (long long n = 0;; ++n) {
            const DateTime d = dateAdd(DateUnit::Minute, roundToInteger(double(n) * step), s.start);
            if (d > s.end) break;
            line(std::to_string(n + 1) + ": " + formatGeneralDate(d));
        }
    }
    return out;
}

InsolationOutcome runInsolation(const InsolationRequest& request, InsolationControl& control) {
    return Run(request, control).go();
}

}  // namespace vorda
