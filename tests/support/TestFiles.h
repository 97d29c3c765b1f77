#pragma once
// Scratch folders and whole-file reads and writes for tests. Header-only and standard library only,
// so the core test binaries can use it without linking Qt.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace vorda::testing_support {

namespace fs = std::filesystem;

// The file's bytes exactly as stored; empty when it cannot be read.
inline std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes content byte for byte, replacing the file.
inline void writeBytes(const fs::path& p, const std::string& content) {
    std::ofstream out(p, std::ios::binary);
    out << content;
}

// The text of the failure the user would read (what() of the E thrown by f), or "(no error)" when f
// returns; anything else thrown escapes and fails the test. For malformed-input tables.
template <typename E = std::runtime_error, typename F>
std::string failureText(F&& f) {
    try {
        f();
    } catch (const E& e) {
        return e.what();
    }
    return "(no error)";
}

// A fresh folder per test, removed afterwards. Its name carries the test's name and the process id,
// so test binaries running side by side never share one.
class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        dir = fs::temp_directory_path() / ("vorda_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    // Writes content byte for byte and returns the path.
    std::string file(const std::string& name, const std::string& content) {
        writeBytes(dir / name, content);
        return path(name);
    }

    fs::path dir;
};

}  // namespace vorda::testing_support
