/*
 * Gives each test a reset machine and a current folder of its own, and puts both back afterwards.
 * SetUp notes the old current folder before it moves into the new one, and TearDown needs that
 * note to return. The file helpers resolve relative names against the folder the test is in.
 */
#include "support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

void HeadlessTest::SetUp() {
    platform::headless::Reset();
    previous = std::filesystem::current_path().string();
    // A folder no other test (nor another run at the same time) has: made, never reused. By
    // the standard library alone, so the tests run on Windows too.
    static std::mt19937_64 names{std::random_device{}()};
    std::filesystem::path made;
    for (int attempt = 0; attempt < 100 && made.empty(); ++attempt) {
        std::filesystem::path next = std::filesystem::temp_directory_path() /
                                     ("quibbo-test-" + std::to_string(names() % 1000000000));
        // create_directory returns false for a folder that is already there, so a taken name
        // leaves made empty and the loop draws another.
        if (std::filesystem::create_directory(next)) made = next;
    }
    ASSERT_FALSE(made.empty());
    folder = made.string();
    std::filesystem::current_path(folder);
}

void HeadlessTest::TearDown() {
    platform::headless::Reset();
    // Leave the folder first: Windows does not delete a process's current folder.
    std::filesystem::current_path(previous);
    std::error_code ignored;
    // With the error code a failed removal throws nothing, so leftovers do not fail a test.
    std::filesystem::remove_all(folder, ignored);
}

int RunUntilEnd(void (*fn)()) {
    try {
        fn();
    } catch (const platform::ProgramEnd& end) {
        return end.code;
    }
    return -1;
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened gives an empty vector, like an empty file.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void CopyFileOver(const std::string& from, const std::string& to) {
    std::filesystem::remove(to);
    std::filesystem::copy_file(from, to);
}

bool FileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::vector<std::string> FolderNames(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    // The directory iterator promises no order.
    std::sort(names.begin(), names.end());
    return names;
}
