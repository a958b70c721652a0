/*
 * Checks the settings text in both directions: ReadSettings turns text into settings and a list of
 * faults, and WriteSettings turns settings back into text, either fresh or worked into a text the
 * player has edited. Faults are compared word for word. Written texts are mostly read again, to
 * show that they give the same settings, and some are written a second time to show that nothing
 * more changes. Keys and buttons are lists indexed by action, in the order left, right, turn,
 * drop, end. The last test covers which keys may be bound at all.
 */
#include "platform/host/settings.h"

#include "platform/host/pause_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

using platform::DefaultSettings;
using platform::FindKey;
using platform::PadButton;
using platform::PlayAction;
using platform::ReadSettings;
using platform::Settings;
using platform::WriteSettings;

// Joins the key names with single blanks, in the order they are bound, so that a failed comparison
// prints names instead of pointers.
std::string Names(const std::vector<const platform::KeyInfo*>& keys) {
    std::string text;
    for (const platform::KeyInfo* key : keys)
        text.append(text.empty() ? "" : " ").append(key->name);
    return text;
}

// The text mixes upper and lower case, LF and CR LF line ends, and blanks present or absent around
// "=" and the commas. None of that may change what is read.
TEST(Settings, ReadsKeysPadAndWindowInAnyCase) {
    platform::SettingsReading reading = ReadSettings("# mine\n"
                                                     "[Keys]\n"
                                                     "LEFT = a, left\r\n"
                                                     "right=d\n"
                                                     "turn = W ,kp8\n"
                                                     "drop = s\n"
                                                     "; another comment\n"
                                                     "[pad]\n"
                                                     "turn = X\n"
                                                     "[window]\n"
                                                     "fullscreen = yes\n"
                                                     "size = 1280 x 960\n"
                                                     "position = -20, 40\n"
                                                     "scaling = Sharp\n"
                                                     "pause_when_unfocused = no\n");
    // Later checks would only repeat the trouble if a line had been refused, so the test stops
    // here and prints the faults.
    ASSERT_EQ(reading.faults, std::vector<std::string>{});
    const Settings& s = reading.settings;
    EXPECT_EQ(Names(s.keys[0]), "A Left");
    EXPECT_EQ(Names(s.keys[1]), "D");
    EXPECT_EQ(Names(s.keys[2]), "W KP8");
    EXPECT_EQ(Names(s.keys[3]), "S");
    EXPECT_EQ(Names(s.keys[4]), "Esc") << "an action the file leaves out keeps its default";
    // The file's letter X stands for the button at the West position; the settings hold positions,
    // not letters.
    EXPECT_EQ(s.buttons[2], std::vector<PadButton>{PadButton::West});
    // The [pad] section is there but has no drop line, so drop keeps its default buttons. Defaults
    // are filled in per action and not per section.
    EXPECT_EQ(s.buttons[3], DefaultSettings().buttons[3]);
    EXPECT_TRUE(s.window.fullScreen);
    EXPECT_EQ(s.window.width, 1280);
    EXPECT_EQ(s.window.height, 960);
    // The position counts as given through a flag of its own, since any pair of coordinates,
    // negative ones included, can be a real place.
    EXPECT_TRUE(s.window.placed);
    EXPECT_EQ(s.window.x, -20);
    EXPECT_EQ(s.window.y, 40);
    EXPECT_TRUE(s.window.sharpScaling);
    EXPECT_FALSE(s.window.pauseOnFocusLoss);
}

// A faulty line costs that line only: the text reads as it would without the line (its setting
// keeps the default), so one typing error leaves the player's other keys in force.
TEST(Settings, AFaultyLineIsReportedAndCostsThatLineOnly) {
    struct Case {
        std::string text;
        std::string fault;
        std::string without; // the text without its faulty line
        // Leaving out the third text makes it empty, and an empty text reads as the defaults. That
        // suits the cases whose faulty line is their only setting.
        Case(std::string text, std::string fault, std::string without = "")
            : text(std::move(text)), fault(std::move(fault)), without(std::move(without)) {}
    };
    // When a name or key is used twice, the earlier line wins: "left = A" then "left = B" keeps A.
    // A faulty line does not count as that earlier use, so after "left = Foo" the line "left = B"
    // is taken without a complaint. "left = Up, KP8" is refused because these are both default
    // keys of turn, which has no line of its own here. Blanks at the end count towards the 256
    // characters: the last case has 8 + 300 = 308.
    const Case cases[] = {
        {"[keys]\njump = Space\n",
         "line 2: \"jump\" is not an action (the actions are left, right, turn, drop and end)"},
        {"[keys]\nleft = A\n\nright = Foo\n", "line 4, right: \"Foo\" is not a key QUIBBO knows",
         "[keys]\nleft = A\n"},
        {"[keys]\nleft = Leftt\nright = D\ndrop = S\n",
         "line 2, left: \"Leftt\" is not a key QUIBBO knows", "[keys]\nright = D\ndrop = S\n"},
        {"[keys]\nleft = A,\n", "line 2, left: \"\" is not a key QUIBBO knows"},
        {"[keys]\nleft = A\nright = A\n", "line 3, right: A is already the key for left (line 2)",
         "[keys]\nleft = A\n"},
        {"[keys]\nleft = Up, KP8\nright = D\n",
         "line 2, left: takes every key of turn, which would have none", "[keys]\nright = D\n"},
        {"[keys]\nend =\nleft = A\n", "line 2, end: give it at least one key",
         "[keys]\nleft = A\n"},
        {"[keys]\nleft = A, B, C, D\n", "line 2, left: at most three keys an action"},
        {"[keys]\nleft = A, a\n", "line 2, left: A is named twice"},
        {"[keys]\nleft = A\nleft = B\n", "line 3: left is set twice in [keys] (first on line 2)",
         "[keys]\nleft = A\n"},
        {"[keys]\nleft = Foo\nleft = B\n", "line 2, left: \"Foo\" is not a key QUIBBO knows",
         "[keys]\nleft = B\n"},
        {"[keys]\nturn = P\n", "line 2, turn: P pauses the game and cannot be bound"},
        {"[pad]\nleft = dpleft, trigger\n",
         "line 2, left: \"trigger\" is not a pad button (dpleft, dpright, dpup, dpdown, a, b, x, "
         "y, back, start, leftshoulder, rightshoulder)"},
        {"[pad]\nleft = x\nright = x\n", "line 3, right: x is already the button for left (line 2)",
         "[pad]\nleft = x\n"},
        {"[window]\nsize = huge\nscaling = sharp\n",
         "line 2: size is WIDTH x HEIGHT (64 to 16384 pixels each) or default",
         "[window]\nscaling = sharp\n"},
        {"[window]\nsize = 800 x 9\n",
         "line 2: size is WIDTH x HEIGHT (64 to 16384 pixels each) or default"},
        {"[window]\nsize = 63 x 64\n",
         "line 2: size is WIDTH x HEIGHT (64 to 16384 pixels each) or default"},
        {"[window]\nposition = 0, -100001\n", "line 2: position is X, Y or default"},
        {"[window]\nfullscreen = maybe\n", "line 2: fullscreen is yes or no"},
        {"[window]\nvsync = on\n",
         "line 2: \"vsync\" is not a window setting (they are fullscreen, size, position, "
         "scaling and pause_when_unfocused)"},
        {"left = A\n", "line 1: a setting before any section"},
        {"[sound]\n", "line 1: [sound] is not a section (they are [keys], [pad] and [window])"},
        {"[keys]\nleft A\nright = D\n", "line 2: not a setting (NAME = VALUE)",
         "[keys]\nright = D\n"},
        {"[keys]\nleft = A" + std::string(300, ' ') + "\n", "line 2: longer than 256 characters"},
    };
    for (const Case& c : cases) {
        platform::SettingsReading reading = ReadSettings(c.text);
        // The whole list is compared, so one mistake must give exactly one fault and no others
        // that follow from it.
        EXPECT_EQ(reading.faults, std::vector<std::string>{c.fault}) << c.text.substr(0, 60);
        EXPECT_FALSE(reading.unreadable);
        platform::SettingsReading without = ReadSettings(c.without);
        // The comparison text must itself be free of faults; otherwise the equality below would
        // prove nothing.
        ASSERT_EQ(without.faults, std::vector<std::string>{}) << c.without;
        EXPECT_TRUE(reading.settings == without.settings) << c.text.substr(0, 60);
    }
    // The actions the file leaves alone give up the keys it gives to others, as long as each
    // keeps one.
    Settings upForLeft = ReadSettings("[keys]\nleft = Up\n[pad]\nleft = a\n").settings;
    // By default turn has Up and KP8. Left takes Up, and turn is left with KP8.
    EXPECT_EQ(upForLeft.keys[2], std::vector<const platform::KeyInfo*>{FindKey("KP8")});
    // The same holds for the pad: turn has dpup and a by default, left takes a, and dpup remains.
    EXPECT_EQ(upForLeft.buttons[2], std::vector<platform::PadButton>{platform::PadButton::DpadUp});
}

// A text that is no settings text at all gives the defaults.
TEST(Settings, AFileThatIsNoSettingsTextGivesTheDefaults) {
    struct Case {
        std::string text;
        std::string fault;
    };
    // The first text is built with its length, 10, to keep its two NUL bytes. The bytes C0 A1 can
    // never occur in valid UTF-8. 70000 characters exceed the 65536 of 64 KiB, and they would
    // otherwise be a harmless comment.
    const Case cases[] = {
        {std::string("\x89PNG\r\n\x1a\n\0\0", 10), "the file is not text"},
        {"[keys]\nleft = \xC0\xA1\n", "the file is not text"},
        {std::string(70000, '#'), "the file is larger than 64 KiB, so it is not a settings file"},
    };
    for (const Case& c : cases) {
        platform::SettingsReading reading = ReadSettings(c.text);
        // One fault for the file, not one for each line in it.
        EXPECT_EQ(reading.faults, std::vector<std::string>{c.fault}) << c.text.substr(0, 60);
        EXPECT_TRUE(reading.unreadable);
        EXPECT_TRUE(reading.settings == DefaultSettings()) << c.text.substr(0, 60);
    }
}

// The limits the fresh file's comments and the faults name are themselves taken.
TEST(Settings, EachLimitIsTaken) {
    struct Case {
        std::string text;
        // The line break at the front of each expected text pins the match to the start of a line.
        std::string written; // the setting's line as written back
    };
    // Three keys or buttons, sizes of 64 and 16384 and positions of 100000 either way are still
    // inside. The fault cases above hold values just outside: four keys, 63 and -100001. The size
    // written without blanks comes back with them, as the value is written in one fixed form.
    const Case cases[] = {
        {"[keys]\nleft = A, B, C\n", "\nleft = A, B, C\n"},
        {"[pad]\nleft = dpleft, x, y\n", "\nleft = dpleft, x, y\n"},
        {"[window]\nsize = 64 x 64\n", "\nsize = 64 x 64\n"},
        {"[window]\nsize = 16384x16384\n", "\nsize = 16384 x 16384\n"},
        {"[window]\nposition = -100000, 100000\n", "\nposition = -100000, 100000\n"},
    };
    for (const Case& c : cases) {
        platform::SettingsReading reading = ReadSettings(c.text);
        EXPECT_EQ(reading.faults, std::vector<std::string>{}) << c.text;
        EXPECT_NE(WriteSettings(reading.settings).find(c.written), std::string::npos) << c.text;
    }
}

// The faulty line stays as the player wrote it; a change to its setting gets a line of its own,
// which the next reading takes, the faulty line still reported.
TEST(Settings, WritingLeavesAFaultyLineAsWritten) {
    const std::string edited = "[keys]\n"
                               "left = Leftt   # typo\n"
                               "right = D\n"
                               "[window]\n"
                               "size = huge\n";
    // Both faulty lines leave their settings at the defaults, so left is Left, KP4 and the size is
    // default from here on.
    Settings settings = ReadSettings(edited).settings;
    std::string same = WriteSettings(settings, edited);
    EXPECT_NE(same.find("[keys]\nleft = Leftt   # typo\nright = D\n"), std::string::npos) << same;
    EXPECT_NE(same.find("size = huge\n"), std::string::npos) << same;
    // The settings in force are the defaults, which is what the faulty lines already amount to, so
    // no extra line may appear for left or size.
    EXPECT_EQ(same.find("left = Left,"), std::string::npos) << same;
    EXPECT_EQ(same.find("size = default"), std::string::npos) << same;

    // Two different situations: left has only a faulty line in the text, and drop has no line at
    // all.
    settings.keys[0] = {FindKey("J")};
    settings.keys[3] = {FindKey("S")};
    std::string changed = WriteSettings(settings, edited);
    EXPECT_NE(changed.find("[keys]\nleft = Leftt   # typo\nright = D\n"), std::string::npos)
        << changed;
    platform::SettingsReading again = ReadSettings(changed);
    // The two faults are still "Leftt" and "huge". The line added for left is not reported as set
    // twice, because the faulty one does not count as having set it.
    EXPECT_EQ(again.faults.size(), 2u) << changed;
    EXPECT_TRUE(again.settings == settings) << changed;
    // Writing the same settings over the result must leave it alone; otherwise each save would add
    // another line.
    EXPECT_EQ(WriteSettings(settings, changed), changed);
}

TEST(Settings, WritingKeepsWhatThePlayerWroteAndChangesOnlyTheValues) {
    const std::string edited = "# my keys, for the left hand\n"
                               "[keys]\n"
                               "Left   =   A, Left\n"
                               "# turning\n"
                               "turn = W   # one hand\n"
                               "\n"
                               "# the window\n"
                               "[window]\n"
                               "scaling = sharp\n";
    Settings settings = ReadSettings(edited).settings;
    // Lines whose value is unchanged keep their spelling, spacing and comments. The settings
    // [keys] lacks go directly after its last setting, ahead of the blank line, so the comment "#
    // the window" stays with its section. A section missing altogether is added at the end after a
    // blank line.
    EXPECT_EQ(WriteSettings(settings, edited), "# my keys, for the left hand\n"
                                               "[keys]\n"
                                               "Left   =   A, Left\n"
                                               "# turning\n"
                                               "turn = W   # one hand\n"
                                               "right = Right, KP6\n"
                                               "drop = Down, KP2\n"
                                               "end = Esc\n"
                                               "\n"
                                               "# the window\n"
                                               "[window]\n"
                                               "scaling = sharp\n"
                                               "fullscreen = no\n"
                                               "size = default\n"
                                               "position = default\n"
                                               "pause_when_unfocused = yes\n"
                                               "\n"
                                               "[pad]\n"
                                               "left = dpleft\n"
                                               "right = dpright\n"
                                               "turn = dpup, a\n"
                                               "drop = dpdown, b\n"
                                               "end = back\n");

    settings.keys[0] = {FindKey("J")};
    settings.keys[2] = {FindKey("I")};
    settings.window.width = 960;
    settings.window.height = 720;
    // The inner call puts the new values into the edited text, and the outer call works on a text
    // that already has every setting. Checking the outer result shows that the second pass spoils
    // nothing.
    std::string again = WriteSettings(settings, WriteSettings(settings, edited));
    // Only the part after the "=" is replaced: the capital L and the wide spacing are the
    // player's, and so is the comment after turn.
    EXPECT_NE(again.find("Left   =   J\n"), std::string::npos) << again;
    EXPECT_NE(again.find("turn = I   # one hand\n"), std::string::npos) << again;
    // The player's text had no size line. The one added has to carry both numbers, so width and
    // height change together.
    EXPECT_NE(again.find("size = 960 x 720\n"), std::string::npos) << again;
    EXPECT_NE(again.find("# my keys, for the left hand\n[keys]\n"), std::string::npos);
    EXPECT_TRUE(ReadSettings(again).settings == settings);
}

// A section in two blocks stays two blocks: what it lacks goes after its last block, and no
// key is set twice, so the next start reads the change and not a fault.
TEST(Settings, ASectionInTwoBlocksSurvivesAChangeWithNothingSetTwice) {
    const std::string blocks = "[keys]\n"
                               "left = A\n"
                               "[pad]\n"
                               "left = dpleft\n"
                               "[keys]\n"
                               "right = D\n"
                               "[window]\n"
                               "scaling = sharp\n";
    platform::SettingsReading first = ReadSettings(blocks);
    // A section that appears twice is no fault as long as no setting is named in both blocks.
    ASSERT_EQ(first.faults, std::vector<std::string>{});
    Settings settings = first.settings;
    settings.keys[static_cast<int>(PlayAction::Drop)] = {FindKey("S")};
    std::string written = WriteSettings(settings, blocks);
    // The second [keys] block receives turn, drop and end but not left, which the first block
    // already sets; a second left would be reported on the next reading. [pad] has one block and
    // is completed in place, before the [keys] heading that follows it.
    EXPECT_EQ(written, "[keys]\n"
                       "left = A\n"
                       "[pad]\n"
                       "left = dpleft\n"
                       "right = dpright\n"
                       "turn = dpup, a\n"
                       "drop = dpdown, b\n"
                       "end = back\n"
                       "[keys]\n"
                       "right = D\n"
                       "turn = Up, KP8\n"
                       "drop = S\n"
                       "end = Esc\n"
                       "[window]\n"
                       "scaling = sharp\n"
                       "fullscreen = no\n"
                       "size = default\n"
                       "position = default\n"
                       "pause_when_unfocused = yes\n");
    // An empty fault list shows that no setting was written twice across the two blocks.
    platform::SettingsReading again = ReadSettings(written);
    EXPECT_EQ(again.faults, std::vector<std::string>{});
    EXPECT_TRUE(again.settings == settings);
    EXPECT_EQ(WriteSettings(settings, written), written) << "a second write changes nothing";
}

TEST(Settings, AFreshFileIsCommentedAndReadsBackAsTheSettings) {
    Settings settings = DefaultSettings();
    // Left gets A alone, dropping both of its default keys, so the text must show exactly that one
    // name.
    settings.keys[static_cast<int>(PlayAction::Left)] = {FindKey("A")};
    settings.window.fullScreen = true;
    std::string text = WriteSettings(settings);
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // text begins with these words.
    EXPECT_EQ(text.rfind("# QUIBBO's settings.", 0), 0u) << text;
    EXPECT_NE(text.find("[keys]\nleft = A\n"), std::string::npos) << text;
    platform::SettingsReading reading = ReadSettings(text);
    // A fresh file carries explanations for the player. No faults means that all of them are read
    // as comments.
    EXPECT_EQ(reading.faults, std::vector<std::string>{});
    EXPECT_TRUE(reading.settings == settings);
}

// The one rule of the file, the desktop's screen and the web page's panel: the keys that pause
// a game are the pause keys' own, and a place without a name cannot be written down.
TEST(Settings, TheKeysThatPauseAndThoseWithoutANameCannotBeBound) {
    using platform::Unbindable;
    struct Case {
        const platform::KeyInfo* key;
        Unbindable why;
        bool pauses;
    };
    // The Pause key both pauses and lacks a name, and the answer is Unnamed: the missing name is
    // reported first. P has a name, so there the pausing is the reason. PrintScreen is looked up
    // by position because it has no name to find it by.
    const Case cases[] = {{FindKey("P"), Unbindable::Pauses, true},
                          {&platform::PauseKey(), Unbindable::Unnamed, true},
                          {platform::KeyAtPosition("PrintScreen"), Unbindable::Unnamed, false},
                          {FindKey("A"), Unbindable::No, false},
                          {FindKey("F1"), Unbindable::No, false},
                          {FindKey("Esc"), Unbindable::No, false}};
    for (const Case& c : cases) {
        // The key is dereferenced by the checks below and by their messages, so a failed lookup
        // has to end the test here.
        ASSERT_NE(c.key, nullptr);
        EXPECT_EQ(platform::WhyUnbindable(c.key), c.why) << c.key->position;
        EXPECT_EQ(platform::PausesPlay(*c.key), c.pauses) << c.key->position;
    }
    // A lookup that finds no key gives null, and this counts as a key without a name, so callers
    // can pass the result on unchecked.
    EXPECT_EQ(platform::WhyUnbindable(nullptr), Unbindable::Unnamed);
}

} // namespace
