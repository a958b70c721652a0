// Key scripts: what each line schedules and when, and the lines that cannot be read.
#include "platform/backend.h"
#include "platform/headless/script.h"
#include "platform/pc/interrupts.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/ports.h"
#include "platform/pc/timer.h"
#include "support.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using ScriptTest = HeadlessTest;

// The length goes along with the text instead of relying on a terminator, so a NUL inside the
// script reaches the parser; the "a NUL byte" case below depends on that.
bool Schedule(const std::string& script, platform::headless::ScriptError& error) {
    return platform::headless::ScheduleKeyScript(script.data(), script.size(), error);
}

// Every keyboard byte with the virtual time it came at, while a handler of ours owns vector 9.
std::vector<std::pair<double, uint8_t>> Received;
// Runs as the handler of vector 9, once for each byte delivered, and stamps the byte with the
// virtual clock. The handler takes no arguments, so the list it fills has to be a global.
void RecordByte() {
    Received.emplace_back(platform::MsFromUnits(platform::headless::Now()), platform::InPort(0x60));
}

TEST_F(ScriptTest, LinesBecomeKeyBytesAtTheirTimes) {
    platform::headless::ScriptError error{};
    ASSERT_TRUE(Schedule("# the keys a game sees\n"
                         "0 press Left\n"
                         "  +16.5 release Left   # relative to the line before\n"
                         "100 tap Alt+F9\n"
                         "200 type Ab\n"
                         "+100 break\n",
                         error))
        << error.line << ": " << error.reason;
    // Received outlives each test, so it is emptied before the handler goes in. Scheduling alone
    // moves no time: the bytes arrive during the 1000 ms idle wait, which reaches well past the
    // last event at 300 ms.
    Received.clear();
    platform::SetInterruptVector(9, RecordByte);
    platform::IdleHint(static_cast<int32_t>(platform::UnitsFromMs(1000)));
    // A release is the press code with bit 7 set (0x4B, 0xCB), and Left sends 0xE0 before each. A
    // tap lets go 1 ms later in reverse order: Alt, F9 down at 100, F9, Alt up at 101. Typed
    // characters go down and up at once, 1 ms apart, so A with its Shift is at 200 and b at 201.
    // The "+100" counts from the time of the line before, 200, and not from its last character,
    // which makes 300.
    const std::vector<std::pair<double, uint8_t>> expected = {
        {0, 0xE0},   {0, 0x4B},   {16.5, 0xE0}, {16.5, 0xCB}, {100, 0x38}, {100, 0x43}, {101, 0xC3},
        {101, 0xB8}, {200, 0x2A}, {200, 0x1E},  {200, 0x9E},  {200, 0xAA}, {201, 0x30}, {201, 0xB0},
        {300, 0x1D}, {300, 0xE0}, {300, 0x46},  {300, 0xE0},  {300, 0xC6}, {300, 0x9D}};
    // The loop indexes Received by the positions in expected, so a shorter list has to stop the
    // test here.
    ASSERT_EQ(Received.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Times pass through timer units and back, which rounds them, so they are compared with a
        // tolerance; the bytes must match exactly.
        EXPECT_NEAR(Received[i].first, expected[i].first, 0.01) << i;
        EXPECT_EQ(Received[i].second, expected[i].second) << i;
    }
}

TEST_F(ScriptTest, KeyNamesAndModifiersAreTakenInAnyCase) {
    struct Case {
        const char* written;
        const char* canonical;
    };
    // Each pair is the same line in two spellings. Both are played and must give the same bytes at
    // the same times.
    for (Case c :
         {Case{"tap q", "tap Q"}, Case{"press alt+pageup", "press Alt+PageUp"},
          Case{"tap SHIFT+kp2", "tap Shift+KP2"},
          Case{"tap Ctrl+ALT+delete", "tap Ctrl+Alt+Delete"}, Case{"tap f12", "tap F12"}}) {
        std::vector<std::pair<double, uint8_t>> bytes[2];
        for (int i = 0; i < 2; ++i) {
            // Each spelling starts from a fresh machine. Without this the second run would begin
            // where the clock of the first one stopped, and the recorded times could not be equal.
            platform::headless::Reset();
            platform::headless::ScriptError error{};
            ASSERT_TRUE(Schedule(std::string("5 ") + (i == 0 ? c.written : c.canonical), error))
                << c.written << ": " << error.reason;
            Received.clear();
            platform::SetInterruptVector(9, RecordByte);
            platform::IdleHint(static_cast<int32_t>(platform::UnitsFromMs(100)));
            bytes[i] = Received;
        }
        // Two empty recordings would also be equal, so the canonical one must have produced
        // something.
        EXPECT_FALSE(bytes[1].empty()) << c.canonical;
        EXPECT_EQ(bytes[0], bytes[1]) << c.written;
    }
}

TEST_F(ScriptTest, TypedTextReachesTheBiosInCodePage437) {
    platform::headless::ScriptError error{};
    // The text runs to a '#' after a blank; spaces and any other '#' are typed. CR LF line
    // ends work.
    ASSERT_TRUE(Schedule("\r\n10 type  \xC3\xA4\xC3\x9F a#b  # a comment\r\n\t\r\n"
                         "20 tap Down\r\n",
                         error))
        << error.line << ": " << error.reason;
    std::vector<uint8_t> read;
    for (int i = 0; i < 8; ++i)
        read.push_back(platform::ReadBiosKey());
    // Of the two blanks after "type" the first separates and the second is typed; the blanks
    // before the comment are dropped. That makes seven characters, and the eighth read gets the 0
    // that announces a key without a character. The next read returns that key's scan code, 0x50
    // for Down.
    EXPECT_EQ(read, (std::vector<uint8_t>{' ', 0x84, 0xE1, ' ', 'a', '#', 'b', 0}));
    EXPECT_EQ(platform::ReadBiosKey(), 0x50);
    // Reading a key waits in virtual time until one is there, so the clock stands at the time of
    // the last key read.
    EXPECT_NEAR(platform::MsFromUnits(platform::headless::Now()), 20, 0.01);
}

TEST_F(ScriptTest, ABadLineIsReportedAndNothingIsScheduled) {
    struct Case {
        std::string script;
        uint32_t line;
        const char* reason;
    };
    const Case cases[] = {
        {"0 tap Foo", 1, "unknown key \"Foo\""},
        {"0 tap P\n\n# fine so far\n5 tap escape", 4, "unknown key \"escape\""},
        {"x tap P", 1, "the time \"x\" is not milliseconds"},
        {"-5 tap P", 1, "the time \"-5\" is not milliseconds"},
        {"+ tap P", 1, "the time \"+\" is not milliseconds"},
        {"1.2.3 tap P", 1, "the time \"1.2.3\" is not milliseconds"},
        {"100000000 tap P", 1, "the time lies more than a day ahead"},
        {"80000000 tap P\n+10000000 tap Q", 2, "the time lies more than a day ahead"},
        {"0", 1, "an action is missing after the time"},
        {"0 hit P", 1, "unknown action \"hit\""},
        {"0 tap", 1, "the key is missing"},
        {"0 tap P # c\n0 tap P Q", 2, "unexpected \"Q\" at the end of the line"},
        {"0 tap Meta+P", 1, "unknown modifier \"Meta\""},
        {"0 tap Alt+", 1, "unknown key \"\""},
        {"0 press Alt+F9x", 1, "unknown key \"F9x\""},
        {"0 type", 1, "type needs a text"},
        {"0 type   # only a comment", 1, "type needs a text"},
        {"0 type \xE2\x82\xAC", 1, "code page 437 lacks"},
        {"0 type a\xFF", 1, "not UTF-8"},
        {"0 type \xC3", 1, "not UTF-8"},
        {"0 break now", 1, "unexpected \"now\""},
        {std::string("0 tap P\n1 tap P\0", 16), 2, "a NUL byte"},
        {"0 type " + std::string(70000, 'a'), 1, "too many events"},
    };
    // Several scripts have good lines before the bad one. Equal room afterwards shows that those
    // were not left in the queue either.
    const uint32_t room = platform::headless::EventRoom();
    for (const Case& c : cases) {
        platform::headless::ScriptError error{};
        EXPECT_FALSE(Schedule(c.script, error)) << c.script;
        EXPECT_EQ(error.line, c.line) << c.script;
        EXPECT_NE(std::strstr(error.reason, c.reason), nullptr) << error.reason;
        EXPECT_EQ(platform::headless::EventRoom(), room) << c.script;
    }
}

// Accepted are digits with at most one point, where either side of the point may be empty but not
// both. Signs, blanks, exponents, hexadecimal and a decimal comma are refused.
TEST_F(ScriptTest, Milliseconds) {
    struct Case {
        const char* text;
        bool ok;
        double ms;
    };
    for (Case c :
         {Case{"250", true, 250}, Case{"16.5", true, 16.5}, Case{".5", true, 0.5},
          Case{"0", true, 0}, Case{"7.", true, 7}, Case{"0.0001", true, 0.0001}, Case{"", false, 0},
          Case{".", false, 0}, Case{"1e3", false, 0}, Case{" 5", false, 0}, Case{"5 ", false, 0},
          Case{"-1", false, 0}, Case{"0x10", false, 0}, Case{"1,5", false, 0}}) {
        // No case expects -1, so a call that reports success without storing a value fails the
        // comparison below. For refused texts the stored value is not looked at.
        double ms = -1;
        EXPECT_EQ(platform::headless::ParseMilliseconds(c.text, std::strlen(c.text), ms), c.ok)
            << c.text;
        if (c.ok) {
            EXPECT_NEAR(ms, c.ms, 1e-9) << c.text;
        }
    }
}

} // namespace
