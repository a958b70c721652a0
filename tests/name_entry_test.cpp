// Name entry after a game: who is asked, what can be typed, where it shows, what is stored.
#include "game/counters.h"
#include "game/play.h"
#include "game/program.h"
#include "game_fixture.h"
#include "graphics/font.h"
#include "scores/highscores.h"
#include "scores/name_entry.h"
#include "timing_input/last_key.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One key typed: a character, or a key by name.
struct Typed {
    uint8_t character;
    // Null means the character is typed; when a key name is given, Enter looks that key up and
    // ignores the character.
    const char* key = nullptr;
};

// Runs the name entry against input laid out in advance on the headless clock. All keys and the
// stop must be scheduled before RunUntilEnd, because control comes back only when the entry has
// returned, ended the program or been stopped.
class NameEntryTest : public GameTest {
  protected:
    // Types the keys one per pass from pass 2 on, then Enter unless told not to, and stops
    // inside the wait of pass `stopPass` when it is not 0.
    int Enter(int32_t score, const std::vector<Typed>& keys, bool enter = true, int stopPass = 0) {
        Score = score;
        // The pass counter moves on with each key, so no two keys share a wait. "Anna" takes the
        // waits of passes 2 to 5 and Enter that of pass 6; with no keys, Enter itself comes in
        // pass 2.
        int pass = 2;
        for (const Typed& typed : keys) {
            uint64_t at = InWaitOf(pass++, passPeriod);
            if (typed.key != nullptr)
                platform::headless::ScheduleKey(at, *platform::FindKey(typed.key), 0, true);
            else
                platform::headless::ScheduleCharacter(at, typed.character);
        }
        if (enter) platform::headless::ScheduleCharacter(InWaitOf(pass, passPeriod), 13);
        // A stop makes the result StoppedExitCode; an entry that returns by itself gives -1.
        if (stopPass != 0) platform::headless::StopAt(InWaitOf(stopPass, passPeriod));
        return RunUntilEnd(EnterHighScoreName);
    }

    // Places count from 1, table entries from 0. The length is passed along because the name's end
    // is given by the entry's length and not by a closing zero.
    std::string NameAt(uint8_t place) const {
        const HighScoreEntry& entry = HighScoreTable[place - 1];
        return std::string(reinterpret_cast<const char*>(entry.name), EntryNameLength(entry));
    }
};

// The cast keeps codes above 0x7F positive where char is signed. The key name stays null, so each
// element is typed as a character.
std::vector<Typed> Text(const char* text) {
    std::vector<Typed> keys;
    for (const char* c = text; *c != 0; ++c)
        keys.push_back({static_cast<uint8_t>(*c)});
    return keys;
}

TEST_F(NameEntryTest, TypedKeysMakeTheNameAndShowInCellsOfSeven) {
    struct Case {
        const char* what;
        std::vector<Typed> keys;
        std::string name;
    };
    // One letter more than a name holds: 18 fit, so the name must end with R and the S must be
    // dropped.
    std::vector<Typed> nineteen = Text("ABCDEFGHIJKLMNOPQRS");
    std::vector<Typed> backspaced = Text("Anna");
    backspaced.push_back({8});
    // Two Backspaces on an empty name must not take its length below zero; the x then still lands
    // in the first cell.
    std::vector<Typed> emptyBackspace = {{8}, {8}, {'x'}};
    // In the extended key case the scan codes are read as characters: Left is 0x4B, which is K,
    // and Delete is 0x53, which is S. F1 is 0x3B, a semicolon, which a name can't hold, so eight
    // keys leave seven letters.
    const Case cases[] = {
        {"letters, as typed", Text("Anna"), "Anna"},
        {"the 19th letter is ignored", nineteen, "ABCDEFGHIJKLMNOPQR"},
        {"Backspace takes the last one back", backspaced, "Ann"},
        {"Backspace on an empty name does nothing", emptyBackspace, "x"},
        {"umlauts, sharp s, digits and a space are kept as their codes",
         {{0x84}, {0xE1}, {' '}, {'0'}, {'9'}, {0x9A}},
         "\x84\xE1 09\x9A"},
        {"Esc, Tab, punctuation and other code page 437 letters do nothing",
         {{27}, {9}, {'!'}, {'.'}, {0x82}, {'z'}},
         "z"},
        {"an extended key types its scan code when that is a name character",
         {{0, "Left"},
          {0, "Right"},
          {0, "Up"},
          {0, "Down"},
          {0, "Home"},
          {0, "End"},
          {0, "Delete"},
          {0, "F1"}},
         "KMHPGOS"},
        {"Enter at once stores an empty name", {}, ""},
    };
    for (const Case& c : cases) {
        Restart();
        // Ten equal scores make the new 100 a tie with every place, so the entry is asked for and
        // its line must go above them all.
        SetAllHighScores(100);
        // With the old file gone, the bytes read back below can only come from this case's save.
        std::remove("scores.hgh");
        EXPECT_EQ(Enter(100, c.keys), -1) << c.what;
        EXPECT_EQ(NameAt(1), c.name) << c.what << ": a tie goes above, to place 1";
        EXPECT_EQ(EntryScore(HighScoreTable[0]), 100);
        EXPECT_EQ(LastKey, 13);
        std::vector<uint8_t> file = ReadFileBytes("scores.hgh");
        // Ten entries of 25 bytes: a length byte, 20 bytes for the name and 4 for the score. The
        // size is asserted first because memcmp reads all 250 bytes.
        ASSERT_EQ(file.size(), 250u) << c.what;
        EXPECT_EQ(std::memcmp(file.data(), HighScoreTable, 250), 0) << c.what;
        // Each character sits at 32 + 7 k with its own glyph, a space as a bare cell.
        Screen screen = CaptureScreen();
        for (size_t k = 0; k < c.name.size(); ++k) {
            // The fourth letter, k = 3, starts at 32 + 21 = 53.
            int x = 32 + 7 * static_cast<int>(k);
            uint8_t character = static_cast<uint8_t>(c.name[k]);
            uint8_t expected =
                character == ' ' ? EntryPictureColour(x + 2, 103) : GlyphColour(character);
            EXPECT_EQ(screen.at(x + 2, 103), expected) << c.what << ", character " << k;
            // The last of the cell's seven columns is the gap to the next letter, so the picture
            // must show through even behind a drawn glyph.
            EXPECT_EQ(screen.at(x + 6, 103), EntryPictureColour(x + 6, 103)) << c.what << ", " << k;
        }
        // The first free cell, where the cursor would stand: x = 60 after "Anna", x = 32 after an
        // empty name.
        int x = 32 + 7 * static_cast<int>(c.name.size());
        EXPECT_EQ(screen.at(x + 2, 103), EntryPictureColour(x + 2, 103))
            << c.what << ": nothing after the name, no cursor";
    }
}

TEST_F(NameEntryTest, TheCursorBlinksAtTheNameEnd) {
    struct Case {
        const char* what;
        int letters; // of "ABCDEFGHIJKLMNOPQRS", typed in passes 2, 3, ...
        int stopPass;
        int cursorX; // -1: no cursor anywhere
        int cursorTop;
    };
    // The cursor changes every 20 passes: on at the start, off at 20, on again at 40. A key takes
    // it away at once but leaves that rhythm alone, so after four letters it is still missing at
    // pass 30 and back at pass 45, at 32 + 7 * 4 = 60. With a full name it stands at 32 + 7 * 18 =
    // 158.
    const Case cases[] = {
        {"the first cursor starts a row lower", 0, 1, 32, 101},
        {"it is still there at pass 19", 0, 19, 32, 101},
        {"erased at pass 20", 0, 21, -1, 0},
        {"drawn again at pass 40, now 8 rows high", 0, 41, 32, 100},
        {"a key hides it until pass 40", 4, 30, -1, 0},
        {"after A, n, n, a it stands at 60 to 66", 4, 45, 60, 100},
        {"after 19 letters it stands at 158 to 164", 19, 45, 158, 100},
        {"the 19th letter was not drawn", 19, 30, -1, 0},
    };
    const char* letters = "AnnaEFGHIJKLMNOPQRS";
    for (const Case& c : cases) {
        Restart();
        // A score of 0 ties with this table, which is enough to be asked for a name.
        SetAllHighScores(0);
        std::vector<Typed> keys;
        for (int i = 0; i < c.letters; ++i)
            keys.push_back({static_cast<uint8_t>(letters[i])});
        // Enter is left out so that the entry is still waiting at the stop. Any other exit code
        // would mean the screen is not that of the wanted pass.
        ASSERT_EQ(Enter(0, keys, false, c.stopPass), platform::headless::StoppedExitCode) << c.what;
        Screen screen = CaptureScreen();
        // The 19th key is typed but not taken, so its cell belongs to the area that must show only
        // picture or cursor.
        int length = c.letters < 18 ? c.letters : 18;
        for (int k = 0; k < length; ++k)
            ASSERT_EQ(screen.at(32 + 7 * k, 100), GlyphColour(static_cast<uint8_t>(letters[k])))
                << c.what << ", letter " << k;
        // Everything right of the name is the picture but the cursor cell.
        for (int y = 98; y <= 109; ++y)
            for (int x = 32 + 7 * length; x <= 200; ++x) {
                // With cursorX at -1 the range is -1 to 5, which x never meets as it starts at 32
                // or more. The bottom row is fixed at 107, so a top of 101 gives 7 rows and a top
                // of 100 gives 8.
                bool cursor = x >= c.cursorX && x <= c.cursorX + 6 && y >= c.cursorTop && y <= 107;
                ASSERT_EQ(screen.at(x, y), cursor ? 15 : EntryPictureColour(x, y))
                    << c.what << " at " << x << ", " << y;
            }
    }
}

// With the font the build makes: Backspace restores 8 rows of a cell, so no glyph may ink a
// ninth, or a typed and taken-back letter leaves part of itself under the name.
TEST_F(NameEntryTest, EveryLetterOfTheFontIsTakenBackWhole) {
    const std::string font = std::string(QUIBBO_BINARY_DIR) + "/data/yellow.fnx";
    ASSERT_TRUE(std::filesystem::copy_file(font, "yellow.fnx")) << font;
    // Everything around the first cell, with a margin the glyph must not reach.
    auto expectCell = [](const Screen& screen, const SpriteImage* glyph, uint8_t character) {
        // The cell's corner is at 32, 100; the loops begin two columns left of it and four rows
        // above, and run on to row 12 of the glyph, so ink in a ninth row is seen.
        for (int y = 96; y <= 112; ++y)
            for (int x = 30; x <= 40; ++x) {
                int gx = x - 32, gy = y - 100;
                // Ink 0 is transparent: the picture is expected there, as it is everywhere when no
                // glyph is given.
                uint8_t ink = 0;
                if (glyph != nullptr && gx >= 0 && gx < glyph->width && gy >= 0 &&
                    gy < glyph->height)
                    ink = glyph->pixels[gy * glyph->width + gx];
                // A failed ASSERT leaves only this lambda; the test itself goes on to the next
                // check.
                ASSERT_EQ(screen.at(x, y), ink != 0 ? ink : EntryPictureColour(x, y))
                    << "character " << int{character} << (glyph ? " typed" : " taken back")
                    << ", at " << x << ", " << y;
            }
    };
    int letters = 0;
    for (uint8_t character : FontAlphabet) {
        if (!InNameCharSet(character)) continue;
        ++letters;
        Restart();
        SetAllHighScores(0);
        Score = 0;
        // Loaded after Restart, so the entry draws with the same glyphs that the pixels are
        // compared with below.
        LoadFont("yellow.fnx");
        // Read in pass 2, seen after it; Backspace read in pass 4, seen after it.
        platform::headless::ScheduleCharacter(InWaitOf(1, passPeriod), character);
        ASSERT_TRUE(platform::headless::ScheduleShot(InWaitOf(3, passPeriod), "typed.raw"));
        // One tick after the shot, in the same wait, so the shot still shows the letter.
        platform::headless::ScheduleCharacter(InWaitOf(3, passPeriod) + 1, 8);
        // Long before pass 40, when the cursor would be drawn again and cover the cell that must
        // show the bare picture.
        platform::headless::StopAt(InWaitOf(5, passPeriod));
        ASSERT_EQ(RunUntilEnd(EnterHighScoreName), platform::headless::StoppedExitCode);
        std::vector<uint8_t> typed = ReadFileBytes("typed.raw");
        // 320 by 200 pixels at one byte each; the copy into the screen below relies on this size.
        ASSERT_EQ(typed.size(), 64000u);
        Screen shown;
        std::memcpy(shown.pixels, typed.data(), 64000);
        uint8_t glyph = 0;
        // This needs no bound, because the character was taken from the same alphabet.
        while (FontAlphabet[glyph] != character)
            ++glyph;
        // Glyph slots count from 1: the character at index 0 of the alphabet has its glyph in slot
        // 1.
        expectCell(shown, &FontGlyphs[glyph + 1], character);
        expectCell(CaptureScreen(), nullptr, character);
    }
    // 26 + 26 letters, 6 umlauts, the sharp s and 10 digits make 69. The count also shows that the
    // loop did not skip characters it should have tried.
    EXPECT_EQ(letters, 69) << "A to Z, a to z, the umlauts, sharp s and the digits";
}

TEST_F(NameEntryTest, KeysAreReadOnePerPass) {
    SetAllHighScores(0);
    Score = 0;
    for (uint8_t character : {'A', 'B', 'C'})
        platform::headless::ScheduleCharacter(InWaitOf(2, passPeriod), character);
    // All three wait from pass 2 on; passes 2 and 3 have read one each.
    platform::headless::StopAt(InWaitOf(4, passPeriod));
    ASSERT_EQ(RunUntilEnd(EnterHighScoreName), platform::headless::StoppedExitCode);
    Screen screen = CaptureScreen();
    EXPECT_EQ(screen.at(32, 103), GlyphColour('A'));
    EXPECT_EQ(screen.at(39, 103), GlyphColour('B'));
    // The third cell, 32 + 2 * 7 = 46, is still bare: C has not been read yet.
    EXPECT_EQ(screen.at(46, 103), EntryPictureColour(46, 103));
}

TEST_F(NameEntryTest, OnlyAScoreThatReachesPlaceTenIsAsked) {
    struct Case {
        int32_t placeTen;
        int32_t score;
        bool asked;
    };
    // The last two cases need a signed comparison without overflow: 0 beats -5, which would be
    // huge if unsigned, and 0 stays below the largest 32-bit score.
    for (Case c : {Case{100, 100, true}, Case{100, 99, false}, Case{-5, 0, true},
                   Case{0x7FFFFFFF, 0, false}}) {
        Restart();
        std::remove("scores.hgh");
        SetAllHighScores(c.placeTen);
        HighScoreEntry before[10];
        std::memcpy(before, HighScoreTable, sizeof before);
        Screen screenBefore = CaptureScreen();
        uint64_t from = platform::headless::Now();
        EXPECT_EQ(Enter(c.score, Text("Bo")), -1);
        EXPECT_EQ(FileExists("scores.hgh"), c.asked) << c.placeTen << " / " << c.score;
        if (c.asked) {
            // Every old line moved down one place, so the tenth is now one of the fill's lines,
            // with its name x and its old score.
            EXPECT_EQ(NameAt(10), "x");
            EXPECT_EQ(EntryScore(HighScoreTable[9]), c.placeTen);
            EXPECT_EQ(NameAt(1), "Bo") << "a tie goes above";
        } else {
            // The keys were scheduled all the same; an unmoved clock shows that the entry did not
            // wait for them.
            EXPECT_EQ(platform::headless::Now(), from) << "returns at once";
            EXPECT_EQ(std::memcmp(before, HighScoreTable, sizeof before), 0);
            EXPECT_EQ(std::memcmp(screenBefore.pixels, CaptureScreen().pixels, 64000), 0)
                << "the game's last screen stays";
        }
    }
}

TEST_F(NameEntryTest, CtrlBreakEndsTheProgramAndStoresNothing) {
    // The break comes in the wait between two key reads; it is acted on at the next read,
    // which the waiting loop makes at once, whether or not another key follows.
    for (bool keysFollow : {true, false}) {
        Restart();
        SetAllHighScores(0);
        HighScoreEntry before[10];
        std::memcpy(before, HighScoreTable, sizeof before);
        Score = 50;
        platform::headless::ScheduleCharacter(InWaitOf(2, passPeriod), 'A');
        platform::headless::ScheduleBreak(InWaitOf(3, passPeriod));
        // With keys following, a missed break would let Enter store the name; without them, the
        // entry would go on waiting.
        if (keysFollow) {
            platform::headless::ScheduleCharacter(InWaitOf(4, passPeriod), 'B');
            platform::headless::ScheduleCharacter(InWaitOf(5, passPeriod), 13);
        }
        // Only a backstop: it ends the run if the break goes unnoticed, and WasStopped then tells
        // the two endings apart.
        platform::headless::StopAt(InWaitOf(20, passPeriod));
        EXPECT_EQ(RunUntilEnd(EnterHighScoreName), 255) << keysFollow;
        EXPECT_FALSE(platform::headless::WasStopped()) << keysFollow;
        EXPECT_LT(platform::headless::Now(), InWaitOf(4, passPeriod))
            << keysFollow << ": seen at once";
        EXPECT_FALSE(FileExists("scores.hgh"));
        EXPECT_EQ(std::memcmp(before, HighScoreTable, sizeof before), 0);
        EXPECT_NE(std::string(platform::headless::TextOutput()).find("^C"), std::string::npos);
    }
}

} // namespace
