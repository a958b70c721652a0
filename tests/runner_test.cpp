// The whole program through quibbo-headless, as a separate process in a folder of its own:
// start-up and every way out, the title screen's keys and lines, the title loop after each
// kind of game, one random sequence over several games, and the runner's own options.
#include "default_scores.h"
#include "runner_support.h"
#include "support.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class RunnerTest : public HeadlessTest {
  protected:
    void SetUp() override {
        // The base class has to prepare its folder first, because CopyDataFiles copies into
        // whatever folder is current.
        HeadlessTest::SetUp();
        CopyDataFiles();
    }

    // The folder as a new player finds it: only the data files.
    void FreshFolder() {
        // Clears away what an earlier run left, such as keys.txt, captures and a score list. The
        // clearing goes through folder while CopyDataFiles writes to the current folder, so the
        // two must be the same place.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            std::filesystem::remove_all(entry.path());
        CopyDataFiles();
    }

    // A sorted set makes two listings comparable whatever order the directory returns. It holds
    // names alone, so changed contents have to be checked separately.
    std::set<std::string> FolderContents() {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
};

bool StoppedReport(const std::string& errors, double& ms) {
    std::smatch match;
    // regex_match has to cover the whole string, so any further message before or after the report
    // makes this false and leaves ms untouched. "stopped at 1110.5 ms" with its line end gives
    // 1110.5.
    if (!std::regex_match(errors, match, std::regex("stopped at ([0-9]+(\\.[0-9]+)?) ms\n")))
        return false;
    ms = std::stod(match[1]);
    return true;
}

// A file of the source tree, read where the tests can hold the runner's page to what it says.
std::string SourceText(const char* path) {
    // A file that cannot be opened gives an empty string, not an error, so a caller has to notice
    // that itself.
    std::ifstream in(std::string(QUIBBO_SOURCE_DIR "/") + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(RunnerTest, AFirstStartWritesTheDefaultListAndShowsIt) {
    RunResult run = RunRunner({"--shot-end", "end.raw"});
    EXPECT_EQ(run.code, 124);
    // With no key script the title screen waits for nothing: the runner says what it needs.
    const std::string needsKeys = "quibbo-headless: the program waits for a key, and without a "
                                  "key script none will come: give one with --keys FILE (see "
                                  "--help)\n";
    size_t stop = run.errors.find("quibbo-headless:");
    ASSERT_NE(stop, std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.substr(stop), needsKeys);
    double ms = 0;
    EXPECT_TRUE(StoppedReport(run.errors.substr(0, stop), ms)) << run.errors;
    EXPECT_EQ(ReadFileBytes("scores.hgh"), DefaultScoresFile());
    EXPECT_TRUE(SameScreen(ReadFileBytes("end.raw"), ExpectedTitle(DefaultTitleLines)));
}

// The rows also pin down the order of start-up. Too little memory ends the program before a list
// exists, while a missing palette, tiles, font or title picture is met after the default list has
// been saved.
TEST_F(RunnerTest, EveryWayOut) {
    // Says whether the run must leave the default list behind or no list at all.
    enum class Scores { None, Default };
    struct Case {
        const char* what;
        const char* removed; // a data file taken away before the run
        std::vector<std::string> arguments;
        std::string script;
        int code;
        std::string errors;
        Scores scores;
    };
    // Exit code 2 has two sources here, a data file that is missing and a key script that cannot
    // be read, so the code and the message are checked together. The two memory rows mark the
    // limit: 64049 bytes are refused and 64050 are enough.
    const Case cases[] = {
        {"Quit", nullptr, {}, "100 tap Q\n", 0, "", Scores::Default},
        {"scores.hgh cannot be created, not even in place",
         nullptr,
         {"--fail", "create:scores.hgh:5", "--fail", "open:scores.hgh:5:2"},
         "",
         5,
         "Runtime error 005 at SaveHighScores scores.hgh\n",
         Scores::None},
        {"no palette",
         "klotzo.pal",
         {},
         "",
         2,
         "Runtime error 002 at LoadPalette klotzo.pal\n",
         Scores::Default},
        {"no tiles",
         "lev.dat",
         {},
         "",
         2,
         "Runtime error 002 at LoadTiles lev.dat\n",
         Scores::Default},
        {"no font",
         "yellow.fnx",
         {},
         "",
         2,
         "Runtime error 002 at LoadFont yellow.fnx\n",
         Scores::Default},
        {"no title picture",
         "klotzo.vpc",
         {},
         "",
         2,
         "Runtime error 002 at LoadPicture klotzo.vpc\n",
         Scores::Default},
        {"a short palette",
         nullptr,
         {"--fail", "read:klotzo.pal:short"},
         "",
         100,
         "Runtime error 100 at LoadPalette klotzo.pal\n",
         Scores::Default},
        {"too little memory",
         nullptr,
         {"--free-memory", "64049"},
         "",
         1,
         "Zu wenig Speicher ! (SecPage)\r\n",
         Scores::None},
        {"just enough memory",
         nullptr,
         {"--free-memory", "64050"},
         "100 tap Q\n",
         0,
         "",
         Scores::Default},
        {"Ctrl-Break at the title",
         nullptr,
         {},
         "100 type x\n200 break\n",
         255,
         "^C\r\n",
         Scores::Default},
        {"a bad script line",
         nullptr,
         {},
         "100 tap P\n200 tap Foo\n",
         2,
         "quibbo-headless: keys.txt:2: unknown key \"Foo\"\n",
         Scores::None},
    };
    for (const Case& c : cases) {
        // A list left by the row before would hide whether this run wrote one.
        FreshFolder();
        if (c.removed != nullptr) std::remove(c.removed);
        // Taken after the removal, so a run that put the missing data file back would fail the
        // comparison too.
        std::set<std::string> before = FolderContents();
        RunResult run = RunRunner(c.arguments, c.script);
        EXPECT_EQ(run.code, c.code) << c.what;
        EXPECT_EQ(run.errors, c.errors) << c.what;
        // Nothing but the best scores is ever written, and only through its temporary file.
        std::set<std::string> after = FolderContents();
        // RunRunner writes keys.txt for a script that is not empty, so the file is expected in
        // just those rows.
        if (!c.script.empty()) before.insert("keys.txt");
        // In a row with Scores::None the name is not added, and a scores.hgh in the folder then
        // makes the sets differ. A temporary file left behind does the same.
        if (c.scores == Scores::Default) {
            before.insert("scores.hgh");
            EXPECT_EQ(ReadFileBytes("scores.hgh"), DefaultScoresFile()) << c.what;
        }
        EXPECT_EQ(after, before) << c.what;
    }
}

TEST_F(RunnerTest, TheTitleScreenTakesPAndQInEveryForm) {
    struct Case {
        const char* key;
        bool play;
    };
    // On DOS a special key is read as a zero and then a second code, and some of these codes equal
    // letters. Down and KP2 give 80, which is P, and Alt+F9 gives 112, which is p. PageDown and
    // KP3 give 81, which is Q, and Alt+F10 gives 113, which is q.
    const Case cases[] = {{"tap P", true},         {"tap Shift+P", true},  {"type p", true},
                          {"tap Down", true},      {"tap KP2", true},      {"tap Alt+F9", true},
                          {"tap Q", false},        {"tap Shift+Q", false}, {"type q", false},
                          {"tap PageDown", false}, {"tap KP3", false},     {"tap Alt+F10", false}};
    for (const Case& c : cases) {
        FreshFolder();
        std::string script = std::string("1000 ") + c.key + "\n";
        // A game is on the screen until Esc; then the title is back and waits for Q.
        if (c.play) script += "3000 press Esc\n3100 release Esc\n5000 tap Q\n";
        RunResult run = RunRunner(
            {"--shot", "500:title.raw", "--shot", "2000:game.raw", "--shot", "4000:again.raw"},
            script);
        EXPECT_EQ(run.code, 0) << c.key << "\n" << run.errors;
        // Quit comes before the later shots' time: they are named, as they were never taken.
        EXPECT_EQ(run.errors,
                  c.play ? ""
                         : "quibbo-headless: no --shot 2000:game.raw, the program ended first\n"
                           "quibbo-headless: no --shot 4000:again.raw, the program ended first\n")
            << c.key;
        // With a Q key the program has ended before 2000 ms, so a game.raw would mean that the key
        // was taken for something else.
        EXPECT_EQ(FileExists("game.raw"), c.play) << c.key;
        if (c.play) {
            EXPECT_FALSE(SameScreen(ReadFileBytes("game.raw"), ReadFileBytes("title.raw")))
                << c.key;
            // The title after a game must be the same picture as before it, with nothing of the
            // game left on the screen.
            EXPECT_TRUE(SameScreen(ReadFileBytes("again.raw"), ReadFileBytes("title.raw")))
                << c.key;
        }
    }
}

TEST_F(RunnerTest, EveryOtherKeyLeavesTheTitleScreenAsItIs) {
    // Several of these keys are direct neighbours of the accepted ones. O and R stand beside P and
    // Q, End and Insert give the second codes 79 and 82 beside 80 and 81, and Alt+F8 gives 111,
    // one below p.
    RunResult run = RunRunner({"--shot", "500:title.raw", "--shot-end", "end.raw"},
                              "1000 tap Enter\n+10 tap Esc\n+10 tap Space\n+10 tap A\n"
                              "+10 type x\n+10 tap F1\n+10 tap Up\n+10 tap End\n"
                              "+10 tap Alt+F8\n+10 tap R\n+10 tap O\n+10 tap Insert\n");
    EXPECT_EQ(run.code, 124);
    double ms = 0;
    // The report must be all of stderr. With a key script given, the hint about --keys does not
    // appear.
    ASSERT_TRUE(StoppedReport(run.errors, ms)) << run.errors;
    // The first key comes at 1000 ms and eleven more follow, each 10 ms later, which puts the last
    // one at 1110.
    EXPECT_GE(ms, 1110) << "stops once the last key has been read";
    EXPECT_TRUE(SameScreen(ReadFileBytes("end.raw"), ReadFileBytes("title.raw")));
}

TEST_F(RunnerTest, TitleLinesOfEveryWidthFromTheFile) {
    // The scores are out of order on purpose of the check: the title shows the entries as they
    // stand in the file. The set also holds an empty name, a name of the full 20 letters and both
    // ends of the int32_t range.
    const ScoreLine lines[10] = {{"Zehn Stellen", 2147483647},
                                 {"", 5000},
                                 {"Anna", 0},
                                 {"Minus", -42},
                                 {"Ganz unten", INT32_MIN},
                                 {"\x84\x94\x81 \x8E\x99\x9A \xE1", 7},
                                 {"   Leerzeichen", 12345678},
                                 {"Zwanzig Zeichen Name", 123456789},
                                 {"-", 1},
                                 {"x", -1}};
    // The score field is at least 8 columns wide and grows when the number needs more. 2147483647
    // takes ten and INT32_MIN eleven, and the rest of the line moves to the right instead of being
    // cut.
    const char* const shown[10] = {"2147483647 -         Zehn Stellen",
                                   "    5000 -                     ",
                                   "       0 -                 Anna",
                                   "     -42 -                Minus",
                                   "-2147483648 -           Ganz unten",
                                   "       7 -            \x84\x94\x81 \x8E\x99\x9A \xE1",
                                   "12345678 -          Leerzeichen",
                                   "123456789 - Zwanzig Zeichen Name",
                                   "       1 -                    -",
                                   "      -1 -                    x"};
    WriteScores(lines);
    RunResult run = RunRunner({"--shot-end", "end.raw"});
    EXPECT_EQ(run.code, 124);
    EXPECT_TRUE(SameScreen(ReadFileBytes("end.raw"), ExpectedTitle(shown)));
}

TEST_F(RunnerTest, GamesOfOneRunContinueOneRandomSequence) {
    // Three games ended with Esc, each seen 2 s after its start.
    const std::string script = "1000 tap P\n3500 press Esc\n3600 release Esc\n5000 tap P\n"
                               "7500 press Esc\n7600 release Esc\n9000 tap P\n"
                               "11500 press Esc\n11600 release Esc\n13000 tap Q\n";
    // Takes the arguments by value, so the --shot options added here do not reach the next call.
    // The prefix keeps the captures of the three runs apart in the one folder.
    auto play = [&](std::vector<std::string> arguments, const char* prefix) {
        // The captures fall at 3000, 7000 and 11000 ms, while the games start at 1000, 5000 and
        // 9000.
        for (int game = 1; game <= 3; ++game) {
            arguments.push_back("--shot");
            arguments.push_back(std::to_string(game * 4000 - 1000) + ":" + prefix +
                                std::to_string(game) + ".raw");
        }
        RunResult run = RunRunner(arguments, script);
        EXPECT_EQ(run.code, 0) << prefix << "\n" << run.errors;
    };
    play({}, "a");
    // Two kinds given first take the first game's draws (its piece and the next one), so the
    // generator's sequence starts one game later.
    play({"--pieces", "7,7"}, "b");
    // This run differs from the first in nothing but the time of day.
    play({"--time", "08:15:42.37"}, "c");
    std::vector<uint8_t> a1 = ReadFileBytes("a1.raw"), a2 = ReadFileBytes("a2.raw");
    // Makes sure that a real picture of 320 by 200 bytes is there, since two empty captures would
    // also compare as equal.
    ASSERT_EQ(a1.size(), 64000u);
    // The second game of run b shows what the first game of run a showed, and the third what the
    // second showed. This also needs both runs to start from the same seed although neither gives
    // a --time.
    EXPECT_TRUE(SameScreen(ReadFileBytes("b2.raw"), a1));
    EXPECT_TRUE(SameScreen(ReadFileBytes("b3.raw"), a2));
    EXPECT_FALSE(SameScreen(ReadFileBytes("c1.raw"), a1)) << "the seed comes from the time of day";
}

TEST_F(RunnerTest, AfterGameOverTheTitleScreenComesBack) {
    // Scores no game without a key reaches, so the game ends without name entry.
    ScoreLine lines[10];
    for (ScoreLine& line : lines)
        line = {"Hoch", 1000000};
    WriteScores(lines);
    // Kept to show afterwards that a game without a place on the list leaves the file unchanged to
    // the byte.
    std::vector<uint8_t> file = ReadFileBytes("scores.hgh");
    // No key is pressed during the game, so the pieces pile up until it ends. The script spans 600
    // seconds but must finish within RunRunner's one-minute limit, which works because the
    // runner's clock is not tied to real time.
    RunResult run = RunRunner({"--shot", "500:title.raw", "--shot", "599000:after.raw"},
                              "1000 tap P\n600000 tap Q\n");
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_TRUE(SameScreen(ReadFileBytes("after.raw"), ReadFileBytes("title.raw")));
    EXPECT_EQ(ReadFileBytes("scores.hgh"), file);
}

TEST_F(RunnerTest, AfterNameEntryTheTitleShowsTheNewLine) {
    const ScoreLine lines[10] = {{"Eins", 900},    {"Zwei", 800},  {"Drei", 700},   {"Vier", 600},
                                 {"F\x81nf", 500}, {"Sechs", 400}, {"Sieben", 300}, {"Acht", 200},
                                 {"Neun", 100},    {"Null", 0}};
    WriteScores(lines);
    // A game ended at once scores 0, which ties place 10 and so takes it.
    RunResult run =
        RunRunner({"--shot", "4500:after.raw"}, "1000 tap P\n2000 press Esc\n2100 release Esc\n"
                                                "3000 type Anna\n4000 tap Enter\n"
                                                "5000 tap Q\n");
    EXPECT_EQ(run.code, 0) << run.errors;
    // The expected list is the old one with place 10 replaced: "Null" drops out and the nine lines
    // above stay as they were.
    ScoreLine entered[10];
    std::copy(std::begin(lines), std::end(lines), entered);
    entered[9] = {"Anna", 0};
    // Has to be read before the next line, because WriteScores writes its expected list over the
    // same file.
    std::vector<uint8_t> scores = ReadFileBytes("scores.hgh");
    WriteScores(entered);
    EXPECT_EQ(scores, ReadFileBytes("scores.hgh"));
    const char* const shown[10] = {
        "     900 -                 Eins",    "     800 -                 Zwei",
        "     700 -                 Drei",    "     600 -                 Vier",
        "     500 -                 F\x81nf", "     400 -                Sechs",
        "     300 -               Sieben",    "     200 -                 Acht",
        "     100 -                 Neun",    "       0 -                 Anna"};
    // The capture at 4500 ms falls after Enter at 4000 and before Q at 5000, when the title is
    // back with the new line.
    EXPECT_TRUE(SameScreen(ReadFileBytes("after.raw"), ExpectedTitle(shown)));
}

TEST_F(RunnerTest, TheHelpAndOptionsThatCannotBeRead) {
    RunResult help = RunRunner({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char* option : {"--keys", "--pieces", "--time", "--free-memory", "--shot ",
                               "--shot-end", "--until", "--fail", "press KEY", "type TEXT"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_NE(SourceText("docs/runner.md").find("```\n" + help.out + "```\n"), std::string::npos)
        << "docs/runner.md shows --help as it is";
    struct Case {
        std::vector<std::string> arguments;
        const char* says;
    };
    const Case cases[] = {
        {{"--speed", "2"}, "unknown option '--speed'"},
        {{"--pieces", "1,8"}, "--pieces takes kinds 1 to 7"},
        {{"--time", "25:00:00.00"}, "--time takes HH:MM:SS.CC"},
        {{"--shot", "100:title.bmp"}, "ending in .png or .raw"},
        {{"--shot", "100:no/such/folder.png"}, "cannot write no/such/folder.png"},
        {{"--until"}, "option '--until' needs MS"},
        {{"--fail", "delete:scores.hgh:5"}, "unknown operation \"delete\""},
        {{"--fail", "open:scores.hgh:0"}, "ERROR is a DOS error number"},
        {{"--keys", "missing.txt"}, "cannot read missing.txt"},
    };
    for (const Case& c : cases) {
        RunResult run = RunRunner(c.arguments);
        EXPECT_EQ(run.code, 2) << c.says;
        EXPECT_NE(run.errors.find(c.says), std::string::npos) << run.errors;
        EXPECT_FALSE(FileExists("scores.hgh")) << "the program did not start: " << c.says;
    }
}

// A file named by --shot or --shot-end is touched only once the whole command line has been
// read: a typo elsewhere loses nothing, and a link's target is not cut short.
TEST_F(RunnerTest, AShotsFileIsLeftAloneUntilTheCommandLineIsRead) {
    const std::vector<uint8_t> picture = {'k', 'e', 'e', 'p'};
    WriteFileBytes("target.png", picture);
    std::filesystem::create_symlink("target.png", "link.png");
    WriteFileBytes("end.raw", picture);
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"--shot", "100:link.png", "--shot-end", "end.raw", "--spead"},
          std::vector<std::string>{"--shot-end", "end.raw", "--until", "soon"},
          std::vector<std::string>{"--shot=5:link.png", "--keys"}}) {
        RunResult run = RunRunner(words);
        EXPECT_EQ(run.code, 2) << run.errors;
        EXPECT_EQ(ReadFileBytes("target.png"), picture) << run.errors;
        EXPECT_EQ(ReadFileBytes("end.raw"), picture) << run.errors;
        EXPECT_TRUE(std::filesystem::is_symlink("link.png"));
    }
}

TEST_F(RunnerTest, TheShippedExamplePlaysAGameTheSameWayEveryTime) {
    std::string example = SourceText("docs/examples/short_game.keys");
    // An empty text would match an empty pair of fences in the page and prove nothing.
    ASSERT_FALSE(example.empty());
    std::string page = SourceText("docs/runner.md");
    EXPECT_NE(page.find("```\n" + example + "```\n"), std::string::npos)
        << "docs/runner.md shows the example as it is shipped";
    EXPECT_NE(page.find("--keys ../docs/examples/short_game.keys"), std::string::npos)
        << "docs/runner.md's command names the shipped file";
    std::vector<uint8_t> screens[2], scores[2];
    for (int run = 0; run < 2; ++run) {
        // The second run must not start from the list that the first one saved, or the two results
        // could differ for that reason alone.
        FreshFolder();
        // The script goes in through standard input, which --keys - selects. The script argument
        // stays empty, so RunRunner writes no keys.txt.
        RunResult result = RunRunner({"--keys", "-", "--shot-end", "end.raw"}, "", example);
        EXPECT_EQ(result.code, 0) << result.errors;
        EXPECT_EQ(result.errors, "");
        screens[run] = ReadFileBytes("end.raw");
        scores[run] = ReadFileBytes("scores.hgh");
    }
    EXPECT_EQ(screens[0], screens[1]);
    EXPECT_EQ(scores[0], scores[1]);
    ASSERT_EQ(scores[0].size(), 250u);
    // Place 9 starts at byte 8 * 25 = 200 with the length 4, followed by the name. The literal is
    // in two parts because the A of Anna would otherwise be read as another hex digit of \x04.
    EXPECT_EQ(std::string(scores[0].begin() + 8 * 25, scores[0].begin() + 8 * 25 + 5), "\x04"
                                                                                       "Anna")
        << "place 9";
}

// A game that ends at once with Esc, a name for a list of zeros, Enter and Quit.
const char NameAndQuit[] = "500 tap P\n600 press Esc\n700 release Esc\n"
                           "1000 type Anna\n1100 tap Enter\n1500 tap Q\n";

bool ListStartsWithAnna(const std::vector<uint8_t>& list) {
    // The size is checked first, so the reads of the length byte and the four letters stay inside
    // the vector.
    return list.size() == 250 && list[0] == 4 && std::memcmp(&list[1], "Anna", 4) == 0;
}

// Name entry ends on Enter with Shift held too, the main Enter's and the keypad's, and a Greek
// beta types the sharp s, which the code page draws with the same glyph.
TEST_F(RunnerTest, ShiftEnterEndsTheNameAndBetaTypesTheSharpS) {
    struct Case {
        const char* what;
        const char* keys;
        std::string name;
    };
    const Case cases[] = {
        {"Shift+Enter", "1000 type Anna\n1100 tap Shift+Enter\n", "Anna"},
        {"Shift with the keypad's Enter", "1000 type Anna\n1100 tap Shift+KPEnter\n", "Anna"},
        {"a Greek beta", "1000 type Fu\xCE\xB2\n1100 tap Enter\n", "Fu\xE1"},
    };
    for (const Case& c : cases) {
        WriteScoresOf(0);
        RunResult run = RunRunner({}, std::string("500 tap P\n600 press Esc\n700 release Esc\n") +
                                          c.keys + "1500 tap Q\n");
        EXPECT_EQ(run.code, 0) << c.what << ": " << run.errors;
        std::vector<uint8_t> list = ReadFileBytes("scores.hgh");
        ASSERT_EQ(list.size(), 250u) << c.what;
        EXPECT_EQ(std::string(list.begin() + 1, list.begin() + 1 + list[0]), c.name) << c.what;
    }
}

// An installed or shared folder: data files the player may only read, in a folder the player
// may not write, with a list of the player's own. The game plays and saves the name in place.
TEST_F(RunnerTest, AFolderThePlayerMayNotWriteStillPlaysAndSaves) {
    // A game ended at once scores 0, which ties with place 1 of this list and so takes it.
    WriteScoresOf(0);
    // Written here and not by RunRunner, because the folder may already be closed to writing when
    // RunRunner is called. The -1 leaves out the zero that ends the string.
    WriteFileBytes("keys.txt",
                   std::vector<uint8_t>(std::begin(NameAndQuit), std::end(NameAndQuit) - 1));
    std::vector<std::vector<uint8_t>> data;
    for (const char* name : DataFiles) {
        data.push_back(ReadFileBytes(name));
        ASSERT_EQ(::chmod(name, 0444), 0);
    }
    // Root may write anything: the program then runs as nobody, whose the list is.
    std::vector<std::string> launcher;
    // Permission bits do not hold root back, so a run as root would not show what this test is
    // about.
    if (::geteuid() == 0) {
        if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to drop root";
        launcher = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        // The list has to belong to the user the program runs as, since it is saved in place. The
        // folder keeps its owner and with mode 0755 can be entered and read by that user but not
        // written.
        ASSERT_EQ(::chown("scores.hgh", 65534, 65534), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    } else {
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    }
    const std::set<std::string> before = FolderContents();
    // The folder is opened for writing again straight after the run, before the checks, so that
    // its files can be removed later.
    RunResult run = RunRunner({"--keys", "keys.txt"}, "", "", launcher);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_EQ(run.errors, "");
    EXPECT_TRUE(ListStartsWithAnna(ReadFileBytes("scores.hgh")));
    // Neither a temporary file nor a second list may remain. keys.txt was there before the run and
    // so is in both sets.
    EXPECT_EQ(FolderContents(), before);
    for (size_t i = 0; i < data.size(); ++i)
        EXPECT_EQ(ReadFileBytes(DataFiles[i]), data[i]) << DataFiles[i];
}

// Files copied from a DOS disk keep the names it gave them: KLOTZO.PAL, Hint1.Vpc. The game
// finds them, and saves the list it found under its own name, with no second list beside it.
TEST_F(RunnerTest, FilesNamedInAnyCaseAreFoundAndTheListKeepsItsName) {
    WriteScoresOf(0);
    // Paired by index with DataFiles, so both must keep the same order.
    const char* const dosNames[] = {"KLOTZO.PAL", "Lev.Dat", "YELLOW.FNX", "hint1.VPC",
                                    "KLOTZO.VPC"};
    for (int i = 0; i < 5; ++i)
        std::filesystem::rename(DataFiles[i], dosNames[i]);
    std::filesystem::rename("scores.hgh", "SCORES.HGH");
    // Taken after the renaming, so it holds SCORES.HGH. A new scores.hgh beside it would show up
    // as an extra name.
    const std::set<std::string> before = FolderContents();
    RunResult run = RunRunner({}, NameAndQuit);
    EXPECT_EQ(run.code, 0) << run.errors;
    EXPECT_TRUE(ListStartsWithAnna(ReadFileBytes("SCORES.HGH")));
    std::set<std::string> after = FolderContents();
    // RunRunner wrote keys.txt after the first listing was taken, so it is left out of the
    // comparison.
    after.erase("keys.txt");
    EXPECT_EQ(after, before);
}

} // namespace
