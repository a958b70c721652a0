// The menu keys and the title screen: upper-casing, the lines of the list as they land on the
// screen, and which keys end the wait.
#include "default_scores.h"
#include "game/program.h"
#include "graphics/font.h"
#include "graphics/pages.h"
#include "platform/pc/keyboard.h"
#include "scores/title_menu.h"
#include "support.h"
#include "timing_input/last_key.h"
#include "timing_input/menu_keys.h"

#include <cstring>
#include <string>

namespace {

TEST(MenuKeysTest, UpCaseGerman) {
    struct Case {
        uint8_t in, out;
    };
    // The ends of a to z are tried with their neighbours ` and {. Of the letters above 127 only
    // the three umlauts change: 0x84, 0x94 and 0x81 become 0x8E, 0x99 and 0x9A. The sharp s, 0xE1,
    // stays, and so do accented letters such as 0x82.
    for (Case c :
         {Case{'a', 'A'},   Case{'p', 'P'},   Case{'z', 'Z'},   Case{'`', '`'},   Case{'{', '{'},
          Case{0x84, 0x8E}, Case{0x94, 0x99}, Case{0x81, 0x9A}, Case{'A', 'A'},   Case{'Q', 'Q'},
          Case{'5', '5'},   Case{0, 0},       Case{13, 13},     Case{0xE1, 0xE1}, Case{0x82, 0x82},
          Case{0x86, 0x86}, Case{0x8E, 0x8E}, Case{0x9A, 0x9A}, Case{0x70, 0x50}, Case{0x71, 0x51},
          Case{0xFF, 0xFF}})
        EXPECT_EQ(UpCaseGerman(c.in), c.out) << int(c.in);
}

using MenuKeysHeadlessTest = HeadlessTest;

TEST_F(MenuKeysHeadlessTest, AnExtendedKeyIsAZeroThenItsScanCode) {
    platform::headless::ScheduleKey(100, *platform::FindKey("Down"), 0, true);
    platform::headless::ScheduleCharacter(200, 'x');
    // Each start value differs from what its read must deliver, so a read that stores nothing
    // fails.
    uint8_t first = 1, second = 1, third = 0;
    ReadKeyChar(first);
    // After the zero the scan code is still to be fetched, and KeyWaiting has to report it, or a
    // caller would miss the second half of the key.
    EXPECT_TRUE(platform::KeyWaiting());
    ReadKeyChar(second);
    ReadKeyChar(third);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0x50);
    EXPECT_EQ(third, 'x');
}

// A font whose glyph n is a 3 x 2 block of colour n and a title picture of colour 200, so
// each line on the screen reads back as text: one character per 3 pixels.
constexpr uint8_t Backdrop = 200;

// Sets up fonts, picture and score table so that the title screen can be checked as strings.
// ScreenText depends on the colours chosen in SetUp: a glyph's colour is its number, and Backdrop
// must not be one of those numbers.
class TitleMenuTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        InitDrawing();
        AllocateSecPage();
        EnterGraphicsMode();
        for (uint8_t n = 1; n <= FontGlyphCount; ++n) {
            FontGlyphs[n].width = 3;
            FontGlyphs[n].height = 2;
            std::memset(FontGlyphs[n].pixels, n, 6);
        }
        std::vector<uint8_t> picture(4 + 64000, Backdrop);
        // The header is two little-endian words, 0x0140 = 320 wide and 200 high, and 320 x 200
        // gives the 64000 pixels after it.
        picture[0] = 0x40, picture[1] = 0x01, picture[2] = 200, picture[3] = 0;
        WriteFileBytes("klotzo.vpc", picture);
        std::memset(HighScoreTable, 0, sizeof HighScoreTable);
        // Fills all ten places, so a test that sets only some of them still shows a complete list.
        for (uint8_t place = 1; place <= 10; ++place)
            SetScoreEntry(HighScoreTable, place, reinterpret_cast<const uint8_t*>("x"), 1, 0);
    }

    // The text drawn from (x, y) on the screen, trailing spaces dropped.
    static std::string ScreenText(uint16_t x, uint16_t y) {
        const uint8_t* screen = PageBytes(ScreenPage);
        std::string text;
        // Reads the first pixel of each 3-pixel cell and stops where a whole glyph no longer fits:
        // from x = 40 the last pen is 316, which makes 93 characters. Glyphs count from 1 and
        // FontAlphabet from 0, hence colour - 1. A colour that is neither glyph nor backdrop shows
        // as a question mark.
        for (uint16_t pen = x; pen + 2 < 320; pen += 3) {
            uint8_t colour = screen[y * 320 + pen];
            if (colour >= 1 && colour <= FontGlyphCount)
                text += char(FontAlphabet[colour - 1]);
            else if (colour == Backdrop)
                text += ' ';
            else
                text += '?';
        }
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text
        // is erased.
        return text.erase(text.find_last_not_of(' ') + 1);
    }

    static void SetEntry(uint8_t place, const char* name, int32_t score) {
        SetScoreEntry(HighScoreTable, place, reinterpret_cast<const uint8_t*>(name),
                      static_cast<uint8_t>(std::strlen(name)), score);
    }

    // Shows the title screen with a P waiting, so the wait ends at once.
    static void ShowWithP() {
        platform::headless::ScheduleCharacter(0, 'P');
        ASSERT_EQ(RunUntilEnd(ShowTitleMenu), -1);
    }
};

TEST_F(TitleMenuTest, TheDefaultListAsShown) {
    // Without a score file the defaults must come from LoadOrCreateHighScores, replacing the
    // entries SetUp made.
    std::remove("scores.hgh");
    LoadOrCreateHighScores();
    ShowWithP();
    EXPECT_EQ(ScreenText(10, 10), "P Play");
    EXPECT_EQ(ScreenText(10, 20), "Q Quit");
    // Place 1 is drawn at y = 76 and place 10 at 157. Glyphs are 2 rows high here, so place 1
    // covers rows 76 and 77 and row 78 must be blank.
    for (uint8_t place = 1; place <= 10; ++place)
        EXPECT_EQ(ScreenText(40, static_cast<uint16_t>(67 + 9 * place)),
                  DefaultTitleLines[place - 1])
            << int(place);
    // Nothing between the lines, and the screen is SecPage's composition, shown whole.
    EXPECT_EQ(ScreenText(40, 78), "");
    EXPECT_EQ(std::memcmp(PageBytes(ScreenPage), PageBytes(SecPage), 64000), 0);
    EXPECT_EQ(DrawTarget, ScreenPage);
}

TEST_F(TitleMenuTest, LinesOfEveryWidth) {
    struct Case {
        const char* name;
        int32_t score;
        const char* line;
    };
    // The score is right-aligned in 8 columns and the name in 20, with a dash between. A longer
    // score is not cut but pushes the rest to the right: INT32_MIN takes 11 columns, so its line
    // has 11 + 3 + 20 = 34 characters.
    const Case cases[] = {
        {"", 50, "      50 -                     "},
        {"Anna", -5, "      -5 -                 Anna"},
        {"Max", 2147483647, "2147483647 -                  Max"},
        {"Min", INT32_MIN, "-2147483648 -                  Min"},
        {"Zwanzig Zeichen Name", 12345678, "12345678 - Zwanzig Zeichen Name"},
        {"Neun", 123456789, "123456789 -                 Neun"},
        {"\x84\x94\x81\x8E\x99\x9A\xE1", 0, "       0 -              \x84\x94\x81\x8E\x99\x9A\xE1"},
    };
    uint8_t place = 1;
    for (const Case& c : cases) {
        uint8_t line[TitleLineCapacity];
        SetEntry(place, c.name, c.score);
        uint8_t length = BuildTitleLine(HighScoreTable[place - 1], line);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(line), length), c.line) << c.name;
        ++place;
    }
    ShowWithP();
    place = 1;
    for (const Case& c : cases) {
        std::string shown = c.line;
        // ScreenText drops trailing spaces, so the expected line must too; the empty name leaves
        // only the score and the dash.
        shown.erase(shown.find_last_not_of(' ') + 1);
        EXPECT_EQ(ScreenText(40, static_cast<uint16_t>(67 + 9 * place)), shown) << c.name;
        ++place;
    }
}

TEST_F(TitleMenuTest, OnlyPAndQEndTheWait) {
    struct Key {
        const char* name;
        uint8_t modifiers;
    };
    struct Case {
        std::vector<Key> keys;
        uint8_t lastKey;
    };
    // An extended key arrives as 0 and a scan code, and that code is read as a letter: Down is
    // 0x50, which is P, and PageDown 0x51, which is Q. Alt+F9 and Alt+F10 give 0x70 and 0x71, p
    // and q, which upper-casing turns into the same two.
    const Case cases[] = {
        {{{"P", 0}}, 'P'},
        {{{"P", platform::ModShift}}, 'P'},
        {{{"Q", 0}}, 'Q'},
        {{{"Q", platform::ModShift}}, 'Q'},
        {{{"Down", 0}}, 'P'},
        {{{"PageDown", 0}}, 'Q'},
        {{{"KP2", 0}}, 'P'},
        {{{"KP3", 0}}, 'Q'},
        {{{"F9", platform::ModAlt}}, 'P'},
        {{{"F10", platform::ModAlt}}, 'Q'},
        // Keys just beside P and Q in the table and as scan codes come and go unseen.
        {{{"Enter", 0},
          {"Esc", 0},
          {"Space", 0},
          {"A", 0},
          {"O", 0},
          {"R", 0},
          {"Up", 0},
          {"End", 0},
          {"Insert", 0},
          {"F1", 0},
          {"Left", 0},
          {"O", platform::ModShift},
          {"R", platform::ModShift},
          {"F8", platform::ModAlt},
          {"F11", platform::ModAlt},
          {"Q", 0}},
         'Q'},
    };
    for (const Case& c : cases) {
        platform::headless::Reset();
        uint64_t at = 1000;
        for (const Key& key : c.keys) {
            platform::headless::ScheduleKey(at, *platform::FindKey(key.name), key.modifiers, true);
            platform::headless::ScheduleKey(at + 100, *platform::FindKey(key.name), key.modifiers,
                                            false);
            at += 1000;
        }
        // Typed ahead: stays in the buffer for whatever reads next.
        platform::headless::ScheduleCharacter(at, 'z');
        // Cleared so that the letter of the case before can't pass for this one's.
        LastKey = 0;
        EXPECT_EQ(RunUntilEnd(ShowTitleMenu), -1) << c.keys.back().name;
        EXPECT_EQ(LastKey, c.lastKey) << c.keys.back().name;
        // Finding z next shows that the menu took the keys up to the one that ended it and no
        // more.
        EXPECT_EQ(platform::ReadBiosKey(), 'z');
    }
    // Without P or Q the wait goes on until no key is left to come.
    platform::headless::Reset();
    for (const char* name : {"Enter", "Esc", "A", "Up", "F1"})
        platform::headless::ScheduleKey(1000, *platform::FindKey(name), 0, true);
    // The stop code, unlike -1, shows that ShowTitleMenu never returned by itself.
    EXPECT_EQ(RunUntilEnd(ShowTitleMenu), platform::headless::StoppedExitCode);
    EXPECT_TRUE(platform::headless::WasStopped());
}

// All three events fall at the same moment, with the break between two letters. Had the p been
// read, the menu would have returned and RunProgram given 0; instead the break wins and both
// letters are gone from the buffer.
TEST_F(TitleMenuTest, CtrlBreakEndsTheProgramWith255) {
    platform::headless::ScheduleCharacter(1000, 'a');
    platform::headless::ScheduleBreak(1000);
    platform::headless::ScheduleCharacter(1000, 'p');
    EXPECT_EQ(platform::RunProgram(ShowTitleMenu), 255);
    EXPECT_STREQ(platform::headless::TextOutput(), "^C\r\n");
    EXPECT_FALSE(platform::KeyWaiting()) << "the BIOS buffer is emptied";
}

} // namespace
