// What the tests share: a fresh headless machine in a fresh folder for every test, and a way
// to run a piece of the game that may end the program.
#pragma once

#include "platform/headless/headless.h"
#include "platform/pc/system.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A test on a fresh headless machine, in an empty folder of its own.
class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The folder the test runs in.
    std::string folder;

  private:
    std::string previous;
};

// Runs fn as a program would run; returns the exit code it ended with, or -1 when it returned.
int RunUntilEnd(void (*fn)());

// Whole files, for comparing what the game wrote.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool FileExists(const std::string& path);
// Copies a file over another or none: the old one goes first, since the C++ library of the
// Windows build (GCC 12's) fails the overwriting copy with "File exists".
void CopyFileOver(const std::string& from, const std::string& to);

// The names in a folder, sorted; a save must leave nothing behind but its file.
std::vector<std::string> FolderNames(const std::string& path = ".");
