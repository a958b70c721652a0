// The desktop program's command line, driven by its option table: every option is in --help
// once, sets its own setting and nothing else, in each form of its value, and is refused with
// why in every way it can be misused.
#include "platform/sdl/options.h"

#include "tests/option_table_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::sdl::Options;
using platform::sdl::ParseOptions;

struct Parsed {
    bool ok;
    Options options;
    std::string error;
};

// Takes the words by value because it puts the program's name in front, where ParseOptions expects
// it as in argv; the tests list only what follows.
Parsed Parse(std::vector<const char*> words) {
    words.insert(words.begin(), "quibbo");
    // The braces clear ok and give the options their defaults, so nothing carries over from an
    // earlier parse.
    Parsed parsed{};
    parsed.ok =
        ParseOptions(static_cast<int>(words.size()), words.data(), parsed.options, parsed.error);
    return parsed;
}

// What each option does to the settings of a run with the options `before` (none but for an
// option whose setting is the default), given the value "v=1" where it takes one. An option
// added to the table without a line here fails the test.
struct Effect {
    std::vector<const char*> before;
    std::function<void(Options&)> apply;
    const char* value = "v=1"; // for an option that takes only values of a form of its own
};
const std::map<std::string, Effect> Effects = {
    {"--fullscreen", {{}, [](Options& o) { o.fullScreen = true; }}},
    {"--window", {{"--fullscreen"}, [](Options& o) { o.fullScreen = false; }}},
    {"--no-pause", {{}, [](Options& o) { o.pauseOnFocusLoss = false; }}},
    {"--record", {{}, [](Options& o) { o.record = "v=1"; }}},
    {"--replay", {{}, [](Options& o) { o.replay = "v=1"; }}},
    {"--replay-scores", {{"--replay", "r.rec"}, [](Options& o) { o.replayScores = "v=1"; }}},
    {"--video", {{"--replay", "r.rec"}, [](Options& o) { o.video = "v=1"; }}},
    {"--video-size",
     {{"--replay", "r.rec", "--video", "v.webm"},
      [](Options& o) {
          o.videoSizeGiven = true;
          o.videoWidth = 640;
          o.videoHeight = 480;
      },
      "640x480"}},
    {"--daily",
     {{},
      [](Options& o) {
          o.daily = true;
          o.day = platform::Day{2027, 1, 4};
      },
      "2027-01-04"}},
    {"--data", {{}, [](Options& o) { o.dataFolder = "v=1"; }}},
    {"--scores", {{}, [](Options& o) { o.scoresFile = "v=1"; }}},
    // --submit needs --board.
    {"--submit", {{"--board", "u"}, [](Options& o) { o.submit = "v=1"; }}},
    {"--board", {{}, [](Options& o) { o.board = "v=1"; }}},
    {"--name", {{}, [](Options& o) { o.boardName = "v=1"; }}},
    {"--help", {{}, [](Options& o) { o.action = Options::Action::ShowHelp; }}},
    {"--version", {{}, [](Options& o) { o.action = Options::Action::ShowVersion; }}},
};

TEST(DesktopOptions, EachOptionSetsItsOwnSettingInEachForm) {
    Parsed none = Parse({});
    ASSERT_TRUE(none.ok);
    EXPECT_EQ(none.options, Options{});
    EXPECT_EQ(none.options.action, Options::Action::Play);
    size_t rules = 0;
    for (const auto& rule : platform::sdl::OptionTable()) {
        ++rules;
        auto effect = Effects.find(rule.name);
        ASSERT_NE(effect, Effects.end()) << rule.name << " has no line in Effects";
        Parsed before = Parse(effect->second.before);
        ASSERT_TRUE(before.ok) << before.error;
        Options expected = before.options;
        effect->second.apply(expected);
        EXPECT_NE(expected, before.options) << rule.name << " changes nothing";
        const char* value = effect->second.value;
        std::string joined = std::string(rule.name) + "=" + value;
        std::vector<std::vector<const char*>> forms = {{rule.name}};
        if (rule.argument != nullptr) // the next word, or after an equals sign, which may
            forms = {{rule.name, value}, {joined.c_str()}}; // stand in the value too
        if (rule.letter != nullptr)                         // and as its letter
            forms.push_back(rule.argument != nullptr ? std::vector<const char*>{rule.letter, value}
                                                     : std::vector<const char*>{rule.letter});
        for (std::vector<const char*> words : forms) {
            words.insert(words.begin(), effect->second.before.begin(), effect->second.before.end());
            Parsed parsed = Parse(words);
            ASSERT_TRUE(parsed.ok) << rule.name << ": " << parsed.error;
            EXPECT_EQ(parsed.options, expected) << rule.name << " sets its own setting only";
        }
    }
    EXPECT_EQ(rules, Effects.size()) << "an option in Effects that the table lacks";
}

TEST(DesktopOptions, TheLaterOfTwoContraryOptionsWins) {
    EXPECT_EQ(Parse({"--fullscreen", "--window"}).options.fullScreen, false);
    EXPECT_EQ(Parse({"--window", "--fullscreen"}).options.fullScreen, true);
    EXPECT_EQ(Parse({}).options.fullScreen, std::nullopt) << "the settings decide";
    EXPECT_EQ(Parse({"--help", "--version"}).options.action, Options::Action::ShowVersion);
    EXPECT_EQ(Parse({"--data", "a", "--data", "b"}).options.dataFolder, "b");
    EXPECT_EQ(Parse({"--data", "--window"}).options.dataFolder, "--window")
        << "the word after an option that takes a value is its value";
    // The day may be left out (today's, in UTC), before another option or at the end.
    for (std::vector<const char*> words :
         {std::vector<const char*>{"--daily"}, std::vector<const char*>{"--daily", "--window"},
          std::vector<const char*>{"--daily=2027-01-04", "--daily"}}) {
        Parsed parsed = Parse(words);
        ASSERT_TRUE(parsed.ok) << parsed.error;
        EXPECT_TRUE(parsed.options.daily);
        EXPECT_EQ(parsed.options.day, std::nullopt);
    }
}

TEST(DesktopOptions, EveryMisuseOfAnOptionIsRefusedWithWhy) {
    struct Case {
        std::vector<std::string> words;
        std::string error;
    };
    std::vector<Case> cases = {
        {{"--fulscreen"}, "unknown option '--fulscreen'"},
        {{"-f"}, "unknown option '-f'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"scores.hgh"}, "unexpected argument 'scores.hgh'"},
        {{"--window", "extra"}, "unexpected argument 'extra'"},
        {{"--record", "a.rec", "--replay", "b.rec"},
         "--record and --replay cannot be given together"},
        {{"--replay=b.rec", "--window", "--record=a.rec"},
         "--record and --replay cannot be given together"},
        {{"--daily", "2027-02-29"},
         "--daily takes a day of the calendar, YYYY-MM-DD, not \"2027-02-29\""},
        {{"--daily", "today"}, "--daily takes a day of the calendar, YYYY-MM-DD, not \"today\""},
        {{"--daily", "--replay", "r.rec"},
         "--daily and --replay cannot be given together: a playback's pieces are its "
         "recording's"},
        {{"--submit", "run.replay", "--name", "Ann"},
         "--submit FILE needs the board's address: --board URL"},
        {{"--video", "run.webm"}, "--video makes a video of a playback: give it with --replay"},
        {{"--replay", "r.rec", "--video-size", "640x480"},
         "--video-size is the size of a video: give it with --video"},
        {{"--replay", "r.rec", "--video", "v.webm", "--video-size", "640x481"},
         "--video-size takes WxH, even numbers of pixels from 16 to 4096 each, not \"640x481\""},
    };
    // Each option of the table, misused in each way its kind allows.
    for (const OptionRefusal& refusal :
         RefusalsOfEachOption(platform::sdl::OptionTable(), "--window"))
        cases.push_back({refusal.words, refusal.error});
    for (const Case& c : cases) {
        std::vector<const char*> words;
        for (const std::string& word : c.words)
            words.push_back(word.c_str());
        Parsed parsed = Parse(words);
        EXPECT_FALSE(parsed.ok) << c.error;
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(DesktopOptions, HelpShowsEveryOptionOnceAndEachExitCodeOnce) {
    std::string help = platform::sdl::HelpText();
    EXPECT_EQ(help.rfind(platform::sdl::UsageLine(), 0), 0u);
    ExpectEachOptionOnce(platform::sdl::OptionTable(), help);
    EXPECT_EQ(CountOf(help, "Exit code"), 1u) << help;
    EXPECT_EQ(CountOf(help, "64: an option that cannot be read"), 1u);
    EXPECT_EQ(CountOf(help, "65: a recording that cannot be played"), 1u);
    EXPECT_EQ(CountOf(help, "73: a video that cannot be written"), 1u);
    std::string version = platform::sdl::VersionText();
    EXPECT_EQ(version.rfind("quibbo ", 0), 0u);
    EXPECT_EQ(version.back(), '\n');
    EXPECT_GT(version.size(), std::string("quibbo \n").size());
}

} // namespace
