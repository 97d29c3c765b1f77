#pragma once
// Paths that a window taking a grid may be handed and must refuse at once with a message naming the
// file: short or broken headers, a huge sparse file, a device, a pipe and a folder named like a grid.
// Header-only and standard library only, for core and window tests alike.
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vorda::testing_support {

struct HostileGrid {
    const char* name;
    std::string path;
};

// Makes the table in folder (which the caller removes). The sparse file takes no disk blocks: a header
// claiming 100000 x 100000 cells, then 2 GB of holes.
inline std::vector<HostileGrid> makeHostileGrids(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    };
    std::vector<HostileGrid> grids;
    grids.push_back({"four header lines", write("four.asc", "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\n"
                                                            " 39 1 2\r\n 3 4 5\r\n")});
    grids.push_back({"cellsize 0", write("zero.asc", "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 0\r\n"
                                                     " 1 2 3\r\n 4 5 6\r\n")});
    grids.push_back({"cellsize -10", write("negative.asc", "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\n"
                                                           "cellsize -10\r\n 1 2 3\r\n 4 5 6\r\n")});
    grids.push_back({"header only", write("headeronly.asc", "ncols 3\r\nnrows 2\r\nxllcorner 0\r\nyllcorner 0\r\n"
                                                            "cellsize 10\r\nNODATA_value -9999\r\n")});
    const std::string sparse =
        write("sparse.asc", "ncols 100000\r\nnrows 100000\r\nxllcorner 0\r\nyllcorner 0\r\ncellsize 10\r\n");
    {
        const int fd = ::open(sparse.c_str(), O_WRONLY);
        if (fd >= 0) {
            [[maybe_unused]] const int ignored = ::ftruncate(fd, off_t{2} << 30);
            ::close(fd);
        }
    }
    grids.push_back({"2 GB sparse", sparse});
    const fs::path device = folder / "device.asc";
    fs::create_symlink("/dev/zero", device);
    grids.push_back({"link to /dev/zero", device.string()});
    const fs::path fifo = folder / "fifo.asc";
    ::mkfifo(fifo.c_str(), 0600);
    grids.push_back({"FIFO", fifo.string()});
    const fs::path dir = folder / "folder.asc";
    fs::create_directory(dir);
    grids.push_back({"folder", dir.string()});
    return grids;
}

// The message the grid rule gives for an entry of the table, naming its file.
inline std::string hostileGridMessage(const HostileGrid& grid) {
    const std::string name = grid.name;
    const std::string quoted = "\"" + grid.path + "\"";
    if (name == "four header lines")
        return "The file " + quoted + " is not a grid: it has 4 header lines, and a grid needs five (ncols, nrows, "
                                      "xllcorner, yllcorner and cellsize).";
    if (name == "cellsize 0") return "The grid " + quoted + " gives cellsize as \"0\"; it must be a number above 0.";
    if (name == "cellsize -10") return "The grid " + quoted + " gives cellsize as \"-10\"; it must be a number above 0.";
    if (name == "header only") return "The grid " + quoted + " holds no cell values.";
    if (name == "2 GB sparse")
        return "The file " + quoted + " is not a grid: a line of its header is longer than 4096 characters.";
    if (name == "folder") return "Cannot open " + quoted + ": Is a directory";
    return "Cannot open " + quoted + ": it is a device or a pipe, not a file";
}

}  // namespace vorda::testing_support
