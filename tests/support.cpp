/*
 * Gives a test a reset machine and a temporary working folder, undoes both afterwards, and wraps
 * the file access that tests use to check results. The current folder belongs to the whole
 * process, so relative paths land in the test's folder only between SetUp and TearDown.
 */
#include "support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

void HeadlessTest::SetUp() {
    headless::Reset();
    previous = std::filesystem::current_path().string();
    // mkdtemp writes the final name over the six X, so this has to be a writable array.
    char pattern[] = "/tmp/quibbo-test-XXXXXX";
    char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    folder = made;
    std::filesystem::current_path(folder);
}

void HeadlessTest::TearDown() {
    headless::Reset();
    // Step out of the folder before removing it; the error_code overload keeps a failed removal
    // from throwing.
    std::filesystem::current_path(previous);
    std::error_code ignored;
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
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::vector<std::string> FolderNames(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}
