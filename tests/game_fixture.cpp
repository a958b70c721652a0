/*
 * Prepares the machine that the game tests run on and reads their results back from the screen.
 * Each glyph is one solid colour, so ReadCounter can tell a digit from a single captured pixel.
 * Restart sets up the machine, measures how long a step lasts and notes the start time; InWaitOf
 * turns step numbers into clock times from these, and ScheduleHeld uses it to place key events.
 * Times computed before a Restart do not hold after it.
 */
#include "game_fixture.h"

#include "graphics/font.h"
#include "graphics/pages.h"
#include "graphics/palette_tiles.h"
#include "scores/highscores.h"
#include "timing_input/keyboard.h"
#include "timing_input/timer.h"

#include <vector>

void FillSolidGlyphs() {
    for (uint8_t n = 1; n <= FontGlyphCount; ++n) {
        FontGlyphs[n] = SpriteImage{6, 8, {}};
        for (int i = 0; i < 48; ++i)
            FontGlyphs[n].pixels[i] = static_cast<uint8_t>(GlyphColourBase + n);
    }
}

uint8_t GlyphColour(uint8_t character) {
    // Glyphs count from 1 but FontAlphabet from 0, hence n - 1.
    for (uint8_t n = 1; n <= FontGlyphCount; ++n)
        if (FontAlphabet[n - 1] == character) return static_cast<uint8_t>(GlyphColourBase + n);
    return 0;
}

uint8_t PlayPictureColour(int x, int y) {
    // One column changes the sum by 7 and one row by 3, modulo 61, so a copy shifted by a single
    // pixel differs. Colours stay within 32 to 92.
    return static_cast<uint8_t>(32 + (x * 7 + y * 3) % 61);
}
uint8_t EntryPictureColour(int x, int y) {
    return static_cast<uint8_t>(24 + (x * 5 + y) % 53);
}

namespace {

void WritePicture(const char* name, uint8_t (*colour)(int, int)) {
    // Width and height as words, low byte first: 320 is 0x40, 0x01.
    std::vector<uint8_t> bytes = {320 & 0xFF, 320 >> 8, 200, 0};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            bytes.push_back(colour(x, y));
    WriteFileBytes(name, bytes);
}

} // namespace

void WritePictures() {
    WritePicture("hint1.vpc", PlayPictureColour);
    WritePicture("klotzo.vpc", EntryPictureColour);
}

Screen CaptureScreen() {
    Screen screen;
    platform::headless::CaptureScreen(screen.pixels);
    return screen;
}

int32_t ReadCounter(const Screen& screen, int x, int y, int digits) {
    int32_t value = 0;
    for (int i = 0; i < digits; ++i) {
        // Samples the middle of each 6 x 8 cell. The digits are consecutive glyphs, so the
        // distance from the colour of '0' is the digit's value.
        int digit = screen.at(x + 6 * i + 3, y + 4) - GlyphColour('0');
        if (digit < 0 || digit > 9) return -1;
        value = value * 10 + digit;
    }
    return value;
}

namespace {

uint64_t MeasureStep(int32_t units) {
    MarkTime();
    uint64_t from = platform::headless::Now();
    WaitUntilElapsed(units);
    // The closing mark is part of the measured time, as it is in a loop that marks and waits at
    // each step.
    MarkTime();
    return platform::headless::Now() - from;
}

} // namespace

void GameTest::SetUp() {
    HeadlessTest::SetUp();
    WritePictures();
    SetAllHighScores(1000000);
    Restart();
}

void GameTest::Restart() {
    platform::headless::Reset();
    // A run stopped in the middle of a game leaves the game's own flag behind.
    KeyboardHandlerInstalled = 0;
    InitDrawing();
    AllocateSecPage();
    InitKeyboard();
    CalibrateTimer();
    EnterGraphicsMode();
    FillSolidTiles();
    FillSolidGlyphs();
    framePeriod = MeasureStep(FrameUnits);
    passPeriod = MeasureStep(NameEntryUnits);
    // Taken last, because the two measurements move the clock on.
    start = platform::headless::Now();
}

uint64_t GameTest::InWaitOf(int k, uint64_t period) const {
    if (k == 0) return start + 1;
    // The middle of the wait keeps clear of both marks: with a period of 100, k = 3 gives start +
    // 250.
    return start + static_cast<uint64_t>(k - 1) * period + period / 2;
}

void GameTest::ScheduleHeld(const HeldKey* keys, size_t count, uint64_t period) {
    for (size_t i = 0; i < count; ++i) {
        const platform::KeyInfo* key = platform::FindKey(keys[i].name);
        ASSERT_NE(key, nullptr) << keys[i].name;
        // Step `from` sees the key first if it goes down in the wait of the step before; from = 1
        // gives start + 1. `from` must be at least 1.
        platform::headless::ScheduleKey(InWaitOf(keys[i].from - 1, period), *key, 0, true);
        if (keys[i].to != 0)
            platform::headless::ScheduleKey(InWaitOf(keys[i].to - 1, period), *key, 0, false);
    }
}

void GameTest::SetAllHighScores(int32_t score) {
    for (uint8_t place = 1; place <= HighScorePlaces; ++place)
        SetScoreEntry(HighScoreTable, place, reinterpret_cast<const uint8_t*>("x"), 1, score);
}
