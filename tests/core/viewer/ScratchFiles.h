/*
 * Gives each test an empty folder before it starts and removes it with its contents afterwards.
 */
#pragma once
// A scratch folder per test for the viewer's file-reading tests.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace vorda::test {

class ScratchFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // A slash, as in the names of parameterised tests, would make nested folders.
        for (char& c : name)
            if (c == '/') c = '_';
        // The process id keeps test processes running at the same time apart.
        dir = std::filesystem::temp_directory_path() / ("vorda_viewer_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string file(const std::string& name, const std::string& content) {
        const auto p = dir / name;
        // The temporary stream closes at the end of this statement, so the content is written
        // before the path is returned.
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }

    std::filesystem::path dir;
};

}  // namespace vorda::test
