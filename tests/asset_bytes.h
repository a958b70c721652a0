// Small builders for the data files' byte layouts, and the check that a load stops the program
// with the right report; shared by the loader tests and the checks of the generated files.
#pragma once

#include "graphics/pages.h"
#include "support.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Appends a little-endian 16-bit word, as every size word in the data files is stored.
inline void AppendWord(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// A width word, a height word and width x height pixels counting up from first: a picture
// file, or one glyph record of a font file.
inline std::vector<uint8_t> SizedPixels(uint16_t width, uint16_t height, uint8_t first) {
    std::vector<uint8_t> bytes;
    AppendWord(bytes, width);
    AppendWord(bytes, height);
    for (uint32_t i = 0; i < static_cast<uint32_t>(width) * height; ++i)
        bytes.push_back(static_cast<uint8_t>(first + i));
    return bytes;
}

// The little-endian word at a byte offset of a file.
inline uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Runs fn, which should stop the program, and returns its exit code and report line as
// "013 Runtime error 013 at LoadTiles lev.dat" ("returned" when it did not stop).
inline std::string StopReport(void (*fn)()) {
    testing::internal::CaptureStderr();
    int code = RunUntilEnd(fn);
    std::string report = testing::internal::GetCapturedStderr();
    if (!report.empty() && report.back() == '\n') report.pop_back();
    if (code < 0) return "returned " + report;
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%03d ", code);
    return prefix + report;
}

// A fresh machine with SecPage allocated, filled with Background and set as DrawTarget.
class SecPageTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        InitDrawing();
        AllocateSecPage();
        DrawTarget = SecPage;
        std::memset(PageBytes(SecPage), Background, 64000);
    }
    static constexpr uint8_t Background = 0xEE;
    static uint8_t Pixel(int x, int y) { return PageBytes(SecPage)[320 * y + x]; }
};
