// quibbo-headless's command line, driven by its option table: every option is in --help once,
// sets its own setting and nothing else, and is refused with why in each way it can be misused.
// The runs of the real program that these options make are in runner_test.cpp.
#include "platform/headless/runner_options.h"

#include "tests/option_table_checks.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using platform::headless::RunnerOptions;

// One reading of a command line. The error tells why when ok is false; the options are compared
// only after a reading that succeeded.
struct Parsed {
    bool ok;
    RunnerOptions options;
    std::string error;
};

// Puts the program's name first, as a real command line has it. The pointers borrow from words,
// which outlives the call, and no null pointer closes the list, so the count alone tells the
// reader where it ends.
Parsed Parse(const std::vector<std::string>& words) {
    std::vector<const char*> argv = {"quibbo-headless"};
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    Parsed parsed{};
    parsed.ok = platform::headless::ReadRunnerOptions(static_cast<int>(argv.size()), argv.data(),
                                                      parsed.options, parsed.error);
    return parsed;
}

// A value each option takes, and what it makes of it. An option added to the table without a
// line here fails the test.
struct Effect {
    // Null marks an option that takes no argument, which must agree with the table's own entry.
    const char* value;
    // Makes the expected result by changing a default RunnerOptions, so whatever it leaves alone
    // must stay at its default.
    std::function<void(RunnerOptions&)> apply;
};
// Looked up by the table's names, dashes included. Several values sit at the edge of what is
// accepted, and EveryMisuseIsRefusedWithWhy has the first value beyond it.
const std::map<std::string, Effect> Effects = {
    {"--keys", {"k.txt", [](RunnerOptions& o) { o.keys = "k.txt"; }}},
    {"--pieces",
     {"7,1,3",
      [](RunnerOptions& o) {
          o.pieces = {7, 1, 3};
      }}},
    {"--time",
     {"8:15:42.5",
      [](RunnerOptions& o) {
          o.timeGiven = true;
          // The last field counts hundredths, so ".5" is 50 and not 5; the one-digit hour is
          // accepted as well.
          o.time = {8, 15, 42, 50};
      }}},
    {"--daily",
     {"2024-02-29",
      [](RunnerOptions& o) {
          o.daily = true;
          // A day that exists only in a leap year; 2027-02-29 is refused below.
          o.day = {2024, 2, 29};
      }}},
    {"--free-memory",
     {"4294967295",
      [](RunnerOptions& o) {
          o.memoryGiven = true;
          // 4294967295 is the largest 32-bit number; 4294967296, one more, is refused below.
          o.freeMemory = 0xFFFFFFFFu;
      }}},
    {"--shot",
     {"16.5:a=b.png",
      [](RunnerOptions& o) {
          // The time may have a fraction. The "=" inside the file name matters in the joined form:
          // "--shot=16.5:a=b.png" must be split at its first "=" only.
          o.shots = {{16.5, "a=b.png"}};
      }}},
    {"--shot-end", {"end.raw", [](RunnerOptions& o) { o.shotEnd = "end.raw"; }}},
    {"--until",
     {"86400000",
      [](RunnerOptions& o) {
          o.untilGiven = true;
          // A whole day, 24 * 60 * 60 * 1000 milliseconds, is still allowed; 86400001 is not.
          o.until = 86400000;
      }}},
    {"--fail",
     {"rename:scores.hgh:5:2",
      [](RunnerOptions& o) {
          // The error number comes before the count: 5 is the error and 2 the N of
          // OPERATION:FILE:ERROR[:N].
          o.faults = {{platform::headless::FileOperation::Rename, "scores.hgh", 5, 2}};
      }}},
    {"--record", {"run.rec", [](RunnerOptions& o) { o.record = "run.rec"; }}},
    {"--replay", {"run.rec", [](RunnerOptions& o) { o.replay = "run.rec"; }}},
    {"--replay-scores", {"end.hgh", [](RunnerOptions& o) { o.replayScores = "end.hgh"; }}},
    {"--video", {"run.webm", [](RunnerOptions& o) { o.video = "run.webm"; }}},
    {"--video-size",
     {"1280x720",
      [](RunnerOptions& o) {
          o.videoSizeGiven = true;
          o.videoWidth = 1280;
          o.videoHeight = 720;
      }}},
    {"--help", {nullptr, [](RunnerOptions& o) { o.help = true; }}},
};

TEST(RunnerOptions, EachOptionSetsItsOwnSettingInEachForm) {
    Parsed none = Parse({});
    ASSERT_TRUE(none.ok);
    EXPECT_EQ(none.options, RunnerOptions{});
    size_t rules = 0;
    // Walking the program's own table, not Effects, is what makes a newly added option fail until
    // it has a line above.
    for (const auto& rule : platform::headless::RunnerOptionTable()) {
        ++rules;
        auto effect = Effects.find(rule.name);
        ASSERT_NE(effect, Effects.end()) << rule.name << " has no line in Effects";
        // Both must be null or neither. An ASSERT, since the forms below build strings from the
        // value whenever the rule takes an argument.
        ASSERT_EQ(effect->second.value == nullptr, rule.argument == nullptr) << rule.name;
        RunnerOptions expected;
        effect->second.apply(expected);
        // Without this, an Effects line that changes nothing would let an option that does nothing
        // pass.
        EXPECT_NE(expected, RunnerOptions{}) << rule.name << " changes nothing";
        // An option without an argument is tried bare. One with an argument is tried as two words
        // and joined, as in "--until 86400000" and "--until=86400000".
        std::vector<std::vector<std::string>> forms = {{rule.name}};
        if (rule.argument != nullptr)
            forms = {{rule.name, effect->second.value},
                     {std::string(rule.name) + "=" + effect->second.value}};
        for (const auto& words : forms) {
            Parsed parsed = Parse(words);
            ASSERT_TRUE(parsed.ok) << rule.name << ": " << parsed.error;
            // The whole structure is compared, so a setting changed by mistake shows up as well as
            // one that was missed.
            EXPECT_EQ(parsed.options, expected) << rule.name << " sets its own setting only";
        }
    }
    // The loop has found a line for each rule; equal counts then leave no line over for an option
    // that is gone from the table.
    EXPECT_EQ(rules, Effects.size()) << "an option in Effects that the table lacks";
    // The options that may be given again add to what they gave.
    Parsed twice = Parse({"--pieces", "1", "--pieces=2", "--fail", "open:a:2", "--fail",
                          "read:b:short", "--shot", "1:a.raw", "--shot", "2:b.png"});
    ASSERT_TRUE(twice.ok) << twice.error;
    // The kinds are joined in the order given, across both ways of writing the option.
    EXPECT_EQ(twice.options.pieces, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(twice.options.faults.size(), 2u);
    // The word "short" in place of a number is kept in the same error field, as ShortTransfer.
    EXPECT_EQ(twice.options.faults[1].error, platform::headless::ShortTransfer);
    EXPECT_EQ(twice.options.shots.size(), 2u);
}

TEST(RunnerOptions, EveryMisuseIsRefusedWithWhy) {
    // The error is compared whole, so a changed wording in the program has to be changed here too.
    struct Case {
        std::vector<std::string> words;
        std::string error;
    };
    // Not const, as more rows are added below. Many rows miss a rule narrowly: 961 is odd, 8192 is
    // over 4096, 2027 is no leap year, and kind 8 is one past the last.
    std::vector<Case> cases = {
        {{"--speed", "2"}, "unknown option '--speed'"},
        {{"keys.txt"}, "unexpected argument 'keys.txt'"},
        {{"--keys", "a", "--keys", "b"}, "--keys given twice"},
        {{"--pieces", "1,8"}, "--pieces takes kinds 1 to 7, comma-separated, not \"1,8\""},
        {{"--pieces", "1,,2"}, "--pieces takes kinds 1 to 7, comma-separated, not \"1,,2\""},
        {{"--time", "25:00:00.00"}, "--time takes HH:MM:SS.CC, not \"25:00:00.00\""},
        {{"--time", "12:00"}, "--time takes HH:MM:SS.CC, not \"12:00\""},
        {{"--time", "12:00:00.123"}, "--time takes HH:MM:SS.CC, not \"12:00:00.123\""},
        {{"--free-memory", "4294967296"},
         "--free-memory takes a number of bytes, not \"4294967296\""},
        {{"--shot", "title.png"},
         "--shot takes MS:FILE, MS milliseconds of at most a day, "
         "not \"title.png\""},
        {{"--shot", "100:title.bmp"}, "--shot takes a FILE ending in .png or .raw"},
        {{"--shot-end", ".png"}, "--shot-end takes a FILE ending in .png or .raw"},
        {{"--until", "86400001"}, "--until takes milliseconds, at most a day, not \"86400001\""},
        {{"--until", "-5"}, "--until takes milliseconds, at most a day, not \"-5\""},
        {{"--video-size", "961x720"},
         "--video-size takes WxH, even numbers of pixels from 16 to 4096 each, not \"961x720\""},
        {{"--video-size", "8192x4096"},
         "--video-size takes WxH, even numbers of pixels from 16 to 4096 each, not \"8192x4096\""},
        {{"--video-size", "960*720"},
         "--video-size takes WxH, even numbers of pixels from 16 to 4096 each, not \"960*720\""},
        {{"--fail", "open:scores.hgh"},
         "--fail takes OPERATION:FILE:ERROR[:N], not \"open:scores.hgh\""},
        {{"--fail", "delete:scores.hgh:5"},
         "--fail: unknown operation \"delete\" (open, create, seek, read, write, close, rename)"},
        {{"--fail", "open:scores.hgh:0"},
         "--fail: ERROR is a DOS error number 1 to 255 or short, not \"0\""},
        {{"--fail", "open:scores.hgh:5:0"}, "--fail: N counts from 1, not \"0\""},
        {{"--replay", "r", "--keys", "k"},
         "--replay takes its input from the recording: not with --keys, --pieces, --time, "
         "--daily, --free-memory, --fail or --record"},
        {{"--record", "a", "--replay", "r"},
         "--replay takes its input from the recording: not with --keys, --pieces, --time, "
         "--daily, --free-memory, --fail or --record"},
        {{"--daily", "2027-01-04", "--pieces", "1"},
         "--daily plays the day's pieces: not with --time or --pieces"},
        {{"--daily", "2027-02-29"},
         "--daily takes a day of the calendar, YYYY-MM-DD, not \"2027-02-29\""},
        {{"--record", "r", "--pieces", "1"},
         "--record keeps only what the program takes from outside: not with --pieces, "
         "--free-memory or --fail"},
    };
    std::vector<std::string> many;
    // Runs from 0 to 64 inclusive, which gives 65 shots, one more than the limit. Each pair is
    // valid by itself, so only the number of them can be refused.
    for (int i = 0; i <= 64; ++i) {
        many.push_back("--shot");
        many.push_back(std::to_string(i) + ":s.raw");
    }
    cases.push_back({many, "at most 64 --shot"});
    // These rows are derived from the option table, so they follow it when an option is added,
    // while the rows above are kept by hand.
    for (const OptionRefusal& refusal :
         RefusalsOfEachOption(platform::headless::RunnerOptionTable(), "--help"))
        cases.push_back({refusal.words, refusal.error});
    for (const Case& c : cases) {
        Parsed parsed = Parse(c.words);
        EXPECT_FALSE(parsed.ok) << c.error;
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(RunnerOptions, HelpShowsEveryOptionOnce) {
    std::string help = platform::headless::RunnerHelpText();
    ExpectEachOptionOnce(platform::headless::RunnerOptionTable(), help);
    // The table knows nothing of this part of the help, so it is counted separately.
    EXPECT_EQ(CountOf(help, "Exit code"), 1u);
}

} // namespace
