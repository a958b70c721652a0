// The desktop program's command line: what each form of an option sets, and the words it
// refuses with the message a player sees.
#include "platform/sdl/options.h"

#include <gtest/gtest.h>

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

TEST(DesktopOptions, EachOptionSetsItsOwnSetting) {
    Parsed none = Parse({});
    ASSERT_TRUE(none.ok);
    EXPECT_EQ(none.options.action, Options::Action::Play);
    EXPECT_FALSE(none.options.fullScreen);

    EXPECT_TRUE(Parse({"--fullscreen"}).options.fullScreen);
    // The later of two contrary options wins, so an alias can be overridden.
    EXPECT_FALSE(Parse({"--fullscreen", "--window"}).options.fullScreen);
    // The same two words in the other order show that position decides, not a fixed preference for
    // the window.
    EXPECT_TRUE(Parse({"--window", "--fullscreen"}).options.fullScreen);
    EXPECT_EQ(Parse({"--help"}).options.action, Options::Action::ShowHelp);
    EXPECT_EQ(Parse({"--fullscreen", "--version"}).options.action, Options::Action::ShowVersion);
    EXPECT_TRUE(none.options.dataFolder.empty() && none.options.scoresFile.empty());

    // A value follows as the next word or after an equals sign, which may stand in it too.
    Parsed folders = Parse({"--data", "/srv/art", "--scores=my=list.hgh"});
    ASSERT_TRUE(folders.ok) << folders.error;
    EXPECT_EQ(folders.options.dataFolder, "/srv/art");
    // Only the first equals sign separates: "--scores" is the option and "my=list.hgh" its whole
    // value.
    EXPECT_EQ(folders.options.scoresFile, "my=list.hgh");
    EXPECT_EQ(Parse({"--data", "--window"}).options.dataFolder, "--window")
        << "the word after an option that takes a value is its value";
}

TEST(DesktopOptions, WordsItCannotReadAreRefusedWithWhy) {
    struct Case {
        std::vector<const char*> words;
        std::string error;
    };
    // The name is judged before the value: "--bogus=1" is reported as unknown, without its "=1",
    // while "--help=yes" is known and refused for the value. A missing value and an empty one get
    // different messages.
    const Case cases[] = {
        {{"--fulscreen"}, "unknown option '--fulscreen'"},
        {{"-f"}, "unknown option '-f'"},
        {{"--help=yes"}, "option '--help' takes no value"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"scores.hgh"}, "unexpected argument 'scores.hgh'"},
        {{"--window", "extra"}, "unexpected argument 'extra'"},
        {{"--data"}, "option '--data' needs DIR"},
        {{"--window", "--scores"}, "option '--scores' needs FILE"},
        {{"--data="}, "option '--data' needs DIR, not an empty one"},
        {{"--scores", ""}, "option '--scores' needs FILE, not an empty one"},
    };
    for (const Case& c : cases) {
        Parsed parsed = Parse(c.words);
        EXPECT_FALSE(parsed.ok) << c.error;
        // The whole text is compared, so a change of wording in the parser must be made here too.
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(DesktopOptions, HelpListsEveryOptionAndVersionNamesTheProgram) {
    std::string help = platform::sdl::HelpText();
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // help begins with the usage line.
    EXPECT_EQ(help.rfind(platform::sdl::UsageLine(), 0), 0u);
    // The two spaces before the name ask for an indented entry; a mention after a single space
    // does not count. The names are listed by hand, so a new option must be added here.
    for (const char* name :
         {"--fullscreen", "--window", "--data", "--scores", "--help", "--version"})
        EXPECT_NE(help.find(std::string("  ") + name), std::string::npos) << name;
    std::string version = platform::sdl::VersionText();
    EXPECT_EQ(version.rfind("quibbo ", 0), 0u);
    EXPECT_EQ(version.back(), '\n');
    // The text must be longer than the name, the space and the line end together, so something
    // stands where the version belongs, whatever its value.
    EXPECT_GT(version.size(), std::string("quibbo \n").size());
}

} // namespace
