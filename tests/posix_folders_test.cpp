// Which folder a bare name means: the start folder with the data files, the installed data
// folder and the player's data folder, and the folders the player names; and where the
// settings file is.
#include "platform/os/os_folders.h"
#include "platform/posix/posix_folders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using platform::os::ChooseFolders;
using platform::os::FolderFacts;
using platform::os::Folders;
using platform::os::PathIn;

// No row touches the process environment: the XDG values and the home go in as arguments, and the
// paths need not exist because they are compared only as strings.
TEST(PosixFolders, EachCaseMeansItsFolders) {
    struct Case {
        const char* what;
        bool startHasData;
        const char* data;
        const char* scores;
        const char* xdg;
        // Where klotzo.pal and scores.hgh open.
        const char* palette;
        const char* list;
        // The defaults let a row that is not about settings stop after its list; XDG_CONFIG_HOME
        // then counts as unset and the settings fall under the home's .config.
        const char* xdgConfig = "";
        const char* settings = "/home/p/.config/quibbo/quibbo.conf";
    };
    // The options act separately. With data files in the start folder and --data art, the palette
    // comes from art/klotzo.pal, while the list stays the bare scores.hgh because the start folder
    // still decides it. A trailing slash is not doubled: /x/ gives /x/quibbo/scores.hgh.
    const Case cases[] = {
        {"a folder of data files plays there", true, "", "", "/x", "klotzo.pal", "scores.hgh"},
        {"elsewhere the installed data and XDG_DATA_HOME", false, "", "", "/x", "/usr/d/klotzo.pal",
         "/x/quibbo/scores.hgh"},
        {"XDG_DATA_HOME unset", false, "", "", "", "/usr/d/klotzo.pal",
         "/home/p/.local/share/quibbo/scores.hgh"},
        {"a relative XDG_DATA_HOME counts as unset", false, "", "", "rel", "/usr/d/klotzo.pal",
         "/home/p/.local/share/quibbo/scores.hgh"},
        {"a trailing slash", false, "", "", "/x/", "/usr/d/klotzo.pal", "/x/quibbo/scores.hgh"},
        {"--data names only the data files", true, "art", "", "/x", "art/klotzo.pal", "scores.hgh"},
        {"--data elsewhere", false, "art", "", "/x", "art/klotzo.pal", "/x/quibbo/scores.hgh"},
        {"--scores in a folder of data files", true, "", "my.hgh", "/x", "klotzo.pal", "my.hgh"},
        {"--scores elsewhere", false, "", "/s/list", "/x", "/usr/d/klotzo.pal", "/s/list"},
        {"both", false, "/art/", "/s/list", "/x", "/art/klotzo.pal", "/s/list"},
        {"XDG_CONFIG_HOME holds the settings", false, "", "", "/x", "/usr/d/klotzo.pal",
         "/x/quibbo/scores.hgh", "/c", "/c/quibbo/quibbo.conf"},
        {"a relative XDG_CONFIG_HOME counts as unset", false, "", "", "/x", "/usr/d/klotzo.pal",
         "/x/quibbo/scores.hgh", "rel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderFacts facts;
        facts.startFolderHasData = c.startHasData;
        facts.dataOption = c.data;
        facts.scoresOption = c.scores;
        facts.installedData = "/usr/d";
        // This has to run before ChooseFolders, which sees the XDG values and the home only
        // through the facts filled in here.
        platform::posix::AddPlayerFolders(facts, c.xdg, c.xdgConfig, "/home/p");
        Folders folders = ChooseFolders(facts);
        EXPECT_EQ(PathIn(folders, "klotzo.pal"), c.palette);
        EXPECT_EQ(PathIn(folders, "scores.hgh"), c.list);
        EXPECT_EQ(facts.settingsFile, c.settings);
    }
}

// Changes ASCII letters only, so digits and the dot stay: 'a' (97) minus 32 is 'A' (65). It works
// on its own copy, which leaves the shared table of names untouched.
std::string Upper(std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return name;
}

// Runs each test with root/start as the current folder, so relative names in a test land there and
// root itself stays free for sibling folders. The current folder belongs to the whole process.
class PosixFoldersOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        // A folder of each test's own: ctest runs them side by side, and other runs too.
        root = std::filesystem::path(testing::TempDir()) /
               (std::string("quibbo-folders-") +
                testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                std::to_string(getpid()));
        // Process numbers come round again, so a run that died before its TearDown may have left a
        // folder of this very name.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "start");
        std::filesystem::current_path(root / "start");
    }
    void TearDown() override {
        // Step out first: once the current folder is deleted, relative paths no longer resolve for
        // whatever runs next in this process.
        std::filesystem::current_path(testing::TempDir());
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
};

TEST_F(PosixFoldersOnDisk, TheStartFolderCountsOnlyWithAllFiveDataFiles) {
    setenv("XDG_DATA_HOME", "/somewhere", 1);
    setenv("HOME", "/home/player", 1);
    unsetenv("XDG_CONFIG_HOME");
    // Each pass checks first and then adds one file, so the check sees exactly `present` files:
    // none on the first pass, all five on the sixth. The sixth adds nothing, as index 5 is past
    // the five names.
    for (size_t present = 0; present <= 5; ++present) {
        FolderFacts facts = platform::os::FactsOfThisProcess("", "", "../share/quibbo");
        EXPECT_EQ(facts.startFolderHasData, present == 5) << present << " files";
        // In any case, as files copied from a DOS disk are named.
        if (present < 5) std::ofstream(Upper(platform::DataFileNames[present])) << "x";
    }
    FolderFacts facts = platform::os::FactsOfThisProcess("d", "s", "../share/quibbo");
    EXPECT_EQ(facts.playerFolder, "/somewhere/quibbo");
    EXPECT_EQ(facts.settingsFile, "/home/player/.config/quibbo/quibbo.conf");
    EXPECT_EQ(facts.dataOption, "d");
    EXPECT_EQ(facts.scoresOption, "s");
    // Beside this program's own folder.
    std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    // The installed folder is joined to the program's folder as it stands; the ".." is kept in the
    // string, not resolved.
    EXPECT_EQ(facts.installedData, program + "/../share/quibbo");
}

// A HOME that is unset, empty or relative counts as unset: the home is the user database's, so
// the list never goes to a relative .local/share in the folder the game was started in.
TEST_F(PosixFoldersOnDisk, AnUnsetEmptyOrRelativeHomeIsTheUserDatabasesHome) {
    const passwd* entry = ::getpwuid(::getuid());
    ASSERT_NE(entry, nullptr);
    // Copied because getpwuid returns storage that a later lookup, such as one made inside the
    // calls under test, may overwrite.
    const std::string databaseHome = entry->pw_dir;
    ASSERT_EQ(databaseHome[0], '/');
    const char* given = std::getenv("HOME");
    // Copied before the loop, since setenv and unsetenv may invalidate the pointer getenv gave.
    const std::string was = given != nullptr ? given : "";
    unsetenv("XDG_DATA_HOME");
    // The cast gives the null entry the same type as the strings; a braced list mixing nullptr
    // with them would have no single element type to deduce.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative", "./home"}) {
        if (home == nullptr)
            unsetenv("HOME");
        else
            setenv("HOME", home, 1);
        FolderFacts facts = platform::os::FactsOfThisProcess("", "", "../share/quibbo");
        EXPECT_EQ(platform::posix::HomeOfThisProcess(), databaseHome) << (home ? home : "unset");
        Folders folders = ChooseFolders(facts);
        EXPECT_FALSE(folders.noHome);
        EXPECT_EQ(folders.scoresFile, databaseHome + "/.local/share/quibbo/scores.hgh");
    }
    setenv("HOME", was.c_str(), 1);
}

TEST_F(PosixFoldersOnDisk, ANameIsFoundInAnyCaseInItsOwnFolder) {
    std::filesystem::create_directories(root / "art");
    std::ofstream(root / "art/Lev.Dat") << "x";
    std::ofstream(root / "art/klotzo.pal") << "x";
    // A decoy in the current folder: a lookup that ignored the chosen data folder would find this
    // one instead of art/Lev.Dat.
    std::ofstream(root / "start/LEV.DAT") << "x";
    Folders folders{(root / "art").string(), (root / "kept/scores.hgh").string()};
    using platform::os::HostPathFor;
    // The result carries the spelling found on the disk, not the one asked for, so it can be
    // opened on a case-sensitive file system.
    EXPECT_EQ(HostPathFor(folders, "lev.dat"), (root / "art/Lev.Dat").string());
    EXPECT_EQ(HostPathFor(folders, "klotzo.pal"), (root / "art/klotzo.pal").string());
    // Not there in any case, or in a folder that is not there: the chosen path itself.
    EXPECT_EQ(HostPathFor(folders, "yellow.fnx"), (root / "art/yellow.fnx").string());
    EXPECT_EQ(HostPathFor(folders, "scores.hgh"), (root / "kept/scores.hgh").string());
    // With no folder chosen, the name is looked up in the current folder and comes back without
    // any prefix; the decoy is now the right answer.
    EXPECT_EQ(HostPathFor(Folders{}, "lev.dat"), "LEV.DAT") << "the start folder";
}

TEST_F(PosixFoldersOnDisk, TheScoresFolderIsMadeForThePlayerAlone) {
    // Neither data, home nor quibbo exists yet, so one call has to make the whole chain of
    // parents.
    Folders folders{"", (root / "data/home/quibbo/scores.hgh").string()};
    ASSERT_TRUE(platform::os::MakeScoresFolder(folders));
    struct stat made {};
    ASSERT_EQ(stat((root / "data/home/quibbo").c_str(), &made), 0);
    EXPECT_TRUE(S_ISDIR(made.st_mode));
    // The mask drops the file type bits, leaving the permissions: all for the owner, none for
    // group or others.
    EXPECT_EQ(made.st_mode & 0777, 0700u);
    EXPECT_TRUE(platform::os::MakeScoresFolder(folders)) << "it may be there already";
    // A bare file name has no folder part, so there is nothing to make and the call succeeds.
    EXPECT_TRUE(platform::os::MakeScoresFolder(Folders{"", "scores.hgh"}));

    // A file where the folder should be.
    std::ofstream(root / "blocked") << "x";
    // Cleared so that the ENOTDIR below can only come from this call; callers can rely on errno to
    // tell why the folder was not made.
    errno = 0;
    EXPECT_FALSE(platform::os::MakeScoresFolder(Folders{"", (root / "blocked/quibbo/s").string()}));
    EXPECT_EQ(errno, ENOTDIR);
}

} // namespace

namespace {

// The folder of a path, as std::filesystem tells it: the report's folder must not change with
// the file service's own arithmetic.
TEST_F(PosixFoldersOnDisk, AFilesFolderIsWhatTheSystemsPathArithmeticSays) {
    std::filesystem::create_directories(root / "start" / "a" / "b");
    for (const char* path : {"scores.hgh", "a/b/lev.dat", "./a//b/./x", "../x", "a/b/../c", "a/b/",
                             "a/..", "a/b/.", "/x", "/", "/a/../../y", "//a//b"}) {
        // Normalising is purely textual and keeps a trailing slash as an empty last name. So a/b/
        // has the folder start/a/b, a/.. has start itself, and a/b/../c has start/a. Going above
        // the root stays there: /a/../../y becomes /y, whose folder is /.
        std::filesystem::path whole = std::filesystem::absolute(path).lexically_normal();
        EXPECT_EQ(platform::os::AbsoluteFolderOf(path), whole.parent_path().string()) << path;
    }
}

TEST_F(PosixFoldersOnDisk, APrivateFolderIsMadeInTheTemporaryFolderAndRemovedWithItsFiles) {
    // Points the temporary folder at this test's own root, so the parent can be checked exactly
    // and TearDown clears up whatever is left.
    setenv("TMPDIR", root.c_str(), 1);
    std::string reason;
    std::string folder = platform::os::MakePrivateFolder(reason);
    ASSERT_FALSE(folder.empty()) << reason;
    EXPECT_EQ(std::filesystem::path(folder).parent_path(), root);
    struct stat made {};
    ASSERT_EQ(stat(folder.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700u) << "no one else may put a list into it";
    // Puts a file inside so that the removal has to deal with a folder that is not empty.
    std::ofstream(platform::os::PathInFolder(folder, "scores.hgh")) << "x";
    platform::os::RemovePrivateFolder(folder);
    EXPECT_FALSE(std::filesystem::exists(folder));
    setenv("TMPDIR", (root / "missing").c_str(), 1);
    // Failure is the empty string, with the reason filled in: the temporary folder that was tried,
    // then the system's error text.
    EXPECT_EQ(platform::os::MakePrivateFolder(reason), "");
    EXPECT_EQ(reason, (root / "missing").string() + ": No such file or directory");
    // The value names a path under root, which TearDown deletes, so it must not outlast this test
    // in the process.
    unsetenv("TMPDIR");
}

} // namespace
