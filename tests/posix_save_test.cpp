// The save of the best-scores list on a POSIX system: what it writes through a symbolic link,
// what it refuses, what it keeps of the old file, two copies saving into one folder, a save cut
// short by a signal, and paths too long or without a home.
#include "platform/headless/headless.h"
#include "platform/os/os_folders.h"
#include "platform/posix/posix_folders.h"
#include "runner_support.h"
#include "scores/highscores.h"
#include "support.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using platform::os::Folders;

class SaveTest : public HeadlessTest {
  protected:
    void TearDown() override {
        platform::os::UseFolders(Folders{});
        HeadlessTest::TearDown();
    }
    // The table as the file holds it.
    static std::vector<uint8_t> Table() {
        const auto* bytes = reinterpret_cast<const uint8_t*>(HighScoreTable);
        return std::vector<uint8_t>(bytes, bytes + sizeof HighScoreTable);
    }
    static void Insert(const char* name, int32_t score) {
        InsertHighScore(HighScoreTable, reinterpret_cast<const uint8_t*>(name),
                        static_cast<uint8_t>(std::strlen(name)), score);
    }
    // Runs a piece of the game; its exit code (-1: it returned) and its error output.
    static std::pair<int, std::string> Run(void (*piece)()) {
        testing::internal::CaptureStderr();
        int code = RunUntilEnd(piece);
        return {code, testing::internal::GetCapturedStderr()};
    }
};

void LoadThenSaveWithANewLine() {
    LoadOrCreateHighScores();
    InsertHighScore(HighScoreTable, reinterpret_cast<const uint8_t*>("New"), 3, 5000);
    SaveHighScores(HighScoreTable, HighScoreFileName);
}

// Through a symbolic link only a regular list of 250 bytes is written, and a link to anything
// else, or to nothing, is refused with a line that names it; a FIFO or a folder in the list's
// place is refused at once, link or not. What the link points at stays as it was.
TEST_F(SaveTest, OnlyABestScoresListIsWrittenThroughALink) {
    std::vector<uint8_t> photo(300, 0x11);
    std::fill(photo.begin() + 246, photo.begin() + 250, 0); // any game would enter its tenth line
    struct Case {
        const char* what;
        void (*plant)();    // makes "scores.hgh" and what it points at
        const char* report; // "" when the save goes through
    };
    static std::vector<uint8_t> planted;
    planted = photo;
    const Case cases[] = {
        {"a link to a photo",
         [] {
             WriteFileBytes("elsewhere/photo.jpg", planted);
             EXPECT_EQ(::symlink("elsewhere/photo.jpg", "scores.hgh"), 0);
         },
         "Runtime error 005 at LoadHighScores scores.hgh: a symbolic link to something that is "
         "not a best-scores list\n"},
        {"a dangling link", [] { EXPECT_EQ(::symlink("elsewhere/.profile", "scores.hgh"), 0); },
         "Runtime error 005 at SaveHighScores scores.hgh: a symbolic link to a file that does not "
         "exist\n"},
        {"a link to a FIFO",
         [] {
             ::mkfifo("elsewhere/fifo", 0600);
             EXPECT_EQ(::symlink("elsewhere/fifo", "scores.hgh"), 0);
         },
         "Runtime error 005 at LoadHighScores scores.hgh: not a regular file\n"},
        {"a link to a folder", [] { EXPECT_EQ(::symlink("elsewhere", "scores.hgh"), 0); },
         "Runtime error 005 at LoadHighScores scores.hgh: not a regular file\n"},
        {"a FIFO", [] { ::mkfifo("scores.hgh", 0600); },
         "Runtime error 005 at LoadHighScores scores.hgh: not a regular file\n"},
        {"a folder", [] { ::mkdir("scores.hgh", 0700); },
         "Runtime error 005 at LoadHighScores scores.hgh: not a regular file\n"},
        {"a link to a list",
         [] {
             WriteFileBytes("elsewhere/list.hgh", ListOf(100));
             EXPECT_EQ(::symlink("elsewhere/list.hgh", "scores.hgh"), 0);
         },
         ""},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all("scores.hgh");
        std::filesystem::remove_all("elsewhere");
        ASSERT_EQ(::mkdir("elsewhere", 0755), 0);
        platform::headless::Reset();
        std::memset(HighScoreTable, 0, sizeof HighScoreTable);
        c.plant();
        auto [code, errors] = Run(LoadThenSaveWithANewLine);
        EXPECT_EQ(errors, c.report) << c.what;
        if (c.report[0] == 0) {
            EXPECT_EQ(code, -1) << c.what;
            EXPECT_EQ(ReadFileBytes("elsewhere/list.hgh"), Table()) << c.what;
            EXPECT_EQ(NameAt(Table(), 1), "New");
        } else {
            EXPECT_EQ(code, 5) << c.what;
        }
        struct stat status {};
        EXPECT_EQ(::lstat("scores.hgh", &status), 0) << c.what << ": its place is left as it was";
        EXPECT_FALSE(FileExists("elsewhere/.profile")) << c.what << ": nothing made through a link";
        if (FileExists("elsewhere/photo.jpg")) {
            EXPECT_EQ(ReadFileBytes("elsewhere/photo.jpg"), photo) << c.what;
        }
        std::vector<std::string> left = FolderNames("elsewhere");
        for (const std::string& name : left)
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << c.what << ": " << name;
    }
}

// Where no fresh file can be made the list is rewritten in place, and then only the file the
// save looked at: a link, or another file, swapped into the list's place at the very moment of
// that open (the fault hook makes the swap there) is refused, and keeps every byte.
TEST_F(SaveTest, AFileSwappedInAtTheInPlaceOpenIsNeverWritten) {
    static void (*swap)() = nullptr;
    const std::vector<uint8_t> notes(1046, 'n'), other = ListOf(100);
    struct Case {
        const char* what;
        void (*swap)();
        const char* untouched;
    } cases[] = {
        {"a link to another user's notes",
         [] {
             std::rename("scores.hgh", "old.hgh");
             EXPECT_EQ(::symlink("notes.txt", "scores.hgh"), 0);
         },
         "notes.txt"},
        {"another list renamed over it", [] { std::rename("other.hgh", "scores.hgh"); },
         "scores.hgh"},
    };
    for (const Case& c : cases) {
        platform::headless::Reset();
        for (const char* name : {"scores.hgh", "old.hgh", "notes.txt", "other.hgh"})
            std::remove(name);
        WriteFileBytes("notes.txt", notes);
        WriteFileBytes("other.hgh", other);
        LoadOrCreateHighScores();
        Insert("New", 5000);
        swap = c.swap;
        platform::os::SetOperationHook(
            [](platform::os::FileOperation operation, const char* name) -> uint16_t {
                if (std::strcmp(name, "scores.hgh") != 0) return 0;
                if (operation == platform::os::FileOperation::Create)
                    return platform::ErrorAccessDenied;
                if (operation == platform::os::FileOperation::Open && swap != nullptr) {
                    swap();
                    swap = nullptr;
                }
                return 0;
            });
        auto [code, errors] = Run([] { SaveHighScores(HighScoreTable, HighScoreFileName); });
        EXPECT_EQ(code, 5) << c.what << ": " << errors;
        EXPECT_EQ(ReadFileBytes(c.untouched),
                  std::string(c.untouched) == "notes.txt" ? notes : other)
            << c.what;
    }
}

// A link is followed from its own folder, whether its target is relative or absolute, also
// when the list is named through a folder (the desktop's --scores ../home/x/scores.hgh).
TEST_F(SaveTest, ALinkIsFollowedFromItsOwnFolder) {
    for (bool absolute : {false, true}) {
        std::filesystem::remove_all("home");
        std::filesystem::remove_all("start");
        std::filesystem::create_directories("home/x");
        std::filesystem::create_directories("home/synced");
        std::filesystem::create_directories("start/synced");
        WriteFileBytes("home/synced/list.hgh", ListOf(100));
        WriteFileBytes("start/synced/list.hgh", ListOf(7)); // where a link read from the start
                                                            // folder would lead
        std::string target = absolute ? folder + "/home/synced/list.hgh" : "../synced/list.hgh";
        ASSERT_EQ(::symlink(target.c_str(), "home/x/scores.hgh"), 0);
        ASSERT_EQ(::chdir("start"), 0);
        platform::headless::Reset();
        platform::os::UseFolders(Folders{"", "../home/x/scores.hgh"});
        auto [code, errors] = Run(LoadThenSaveWithANewLine);
        ASSERT_EQ(::chdir(folder.c_str()), 0);
        EXPECT_EQ(code, -1) << errors;
        EXPECT_EQ(ReadFileBytes("home/synced/list.hgh"), Table()) << absolute;
        EXPECT_EQ(EntryScore(HighScoreTable[1]), 100) << "the list read was the link's target";
        EXPECT_EQ(ReadFileBytes("start/synced/list.hgh"), ListOf(7));
        struct stat status {};
        EXPECT_EQ(::lstat("home/x/scores.hgh", &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link stays a link";
        EXPECT_EQ(FolderNames("home/synced"), std::vector<std::string>{"list.hgh"});
    }
}

// The fresh file takes the old list's extended attributes, its ACL among them, as an editor's
// safe save does.
TEST_F(SaveTest, ASaveKeepsExtendedAttributesAndTheAcl) {
    WriteFileBytes("scores.hgh", ListOf(100));
    if (::setxattr("scores.hgh", "user.quibbo.note", "synced", 6, 0) != 0)
        GTEST_SKIP() << "this file system keeps no extended attributes";
    // An access ACL: the owner rw, user 4242 r, the group r, the mask r, others nothing.
    struct Entry {
        uint16_t tag, permissions;
        uint32_t id;
    };
    const uint32_t version = 2;
    const Entry entries[] = {{0x01, 6, 0xFFFFFFFF},
                             {0x02, 4, 4242},
                             {0x04, 4, 0xFFFFFFFF},
                             {0x10, 4, 0xFFFFFFFF},
                             {0x20, 0, 0xFFFFFFFF}};
    std::vector<uint8_t> acl(reinterpret_cast<const uint8_t*>(&version),
                             reinterpret_cast<const uint8_t*>(&version) + 4);
    acl.insert(acl.end(), reinterpret_cast<const uint8_t*>(entries),
               reinterpret_cast<const uint8_t*>(entries) + sizeof entries);
    bool withAcl =
        ::setxattr("scores.hgh", "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    struct stat before {};
    ASSERT_EQ(::stat("scores.hgh", &before), 0);
    auto [code, errors] = Run(LoadThenSaveWithANewLine);
    EXPECT_EQ(code, -1) << errors;
    struct stat after {};
    ASSERT_EQ(::stat("scores.hgh", &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "saved through a fresh file";
    EXPECT_EQ(ReadFileBytes("scores.hgh"), Table());
    char value[64] = {};
    EXPECT_EQ(::getxattr("scores.hgh", "user.quibbo.note", value, sizeof value), 6);
    EXPECT_STREQ(value, "synced");
    if (withAcl) {
        std::vector<uint8_t> kept(256);
        ssize_t size =
            ::getxattr("scores.hgh", "system.posix_acl_access", kept.data(), kept.size());
        ASSERT_GT(size, 0);
        kept.resize(static_cast<size_t>(size));
        EXPECT_EQ(kept, acl);
        EXPECT_EQ(after.st_mode & 0777, before.st_mode & 0777);
    }
}

// What the list is on the disk stays: its permission bits, its owner and group (as far as the
// player may set them), a symbolic link into another folder, a hard link, a name in capitals.
TEST_F(SaveTest, ASaveKeepsWhatTheListIsOnTheDisk) {
    LoadOrCreateHighScores();
    const std::vector<uint8_t> before = ReadFileBytes("scores.hgh");
    Insert("Kept", 5000);
    const std::vector<uint8_t> saved(reinterpret_cast<const uint8_t*>(HighScoreTable),
                                     reinterpret_cast<const uint8_t*>(HighScoreTable) + 250);
    auto status = [](const char* path) {
        struct stat s {};
        EXPECT_EQ(::lstat(path, &s), 0) << path;
        return s;
    };

    // Each list below is planted as a copy of the game would find it at its start; a list changed
    // behind a running copy's back is another copy's save, whose lines the save would keep.
    auto plant = [&](const char* path) {
        WriteFileBytes(path, before);
        platform::headless::ResetFiles();
    };
    // A private list stays private; as root, another user's list stays theirs.
    for (mode_t mode : {0600, 0640, 0664}) {
        plant("scores.hgh");
        ASSERT_EQ(::chmod("scores.hgh", mode), 0);
        const bool root = ::geteuid() == 0;
        if (root) {
            ASSERT_EQ(::chown("scores.hgh", 65534, 65534), 0);
        }
        struct stat was = status("scores.hgh");
        SaveHighScores(HighScoreTable, "scores.hgh");
        struct stat is = status("scores.hgh");
        EXPECT_EQ(is.st_mode & 07777, mode);
        EXPECT_EQ(is.st_uid, was.st_uid) << std::oct << mode;
        EXPECT_EQ(is.st_gid, was.st_gid) << std::oct << mode;
        EXPECT_EQ(ReadFileBytes("scores.hgh"), saved);
    }

    // A link into a synced folder: the target changes, the link stays, nothing is left beside.
    std::remove("scores.hgh");
    ASSERT_EQ(::mkdir("synced", 0755), 0);
    plant("synced/list.hgh");
    ASSERT_EQ(::symlink("synced/list.hgh", "scores.hgh"), 0);
    SaveHighScores(HighScoreTable, "scores.hgh");
    EXPECT_TRUE(S_ISLNK(status("scores.hgh").st_mode));
    EXPECT_EQ(ReadFileBytes("synced/list.hgh"), saved);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"scores.hgh", "synced"}));
    EXPECT_EQ(FolderNames("synced"), std::vector<std::string>{"list.hgh"});
    std::remove("scores.hgh");
    std::filesystem::remove_all("synced");

    // A list with a second hard link is rewritten in place, so both names keep showing it.
    plant("scores.hgh");
    ASSERT_EQ(::link("scores.hgh", "backup.hgh"), 0);
    SaveHighScores(HighScoreTable, "scores.hgh");
    EXPECT_EQ(ReadFileBytes("backup.hgh"), saved);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"backup.hgh", "scores.hgh"}));
    std::remove("backup.hgh");
    std::remove("scores.hgh");

    // A list copied from a DOS disk in capitals is the one read and the one saved.
    WriteFileBytes("SCORES.HGH", before);
    std::memset(HighScoreTable, 0, sizeof HighScoreTable);
    ASSERT_TRUE(LoadHighScores(HighScoreTable, "scores.hgh"));
    EXPECT_EQ(NameAt(Table(), 1), "   Glass Otter");
    Insert("Kept", 5000);
    SaveHighScores(HighScoreTable, "scores.hgh");
    EXPECT_EQ(ReadFileBytes("SCORES.HGH"), saved);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"SCORES.HGH"});
}

// --- the real program ---------------------------------------------------------------------------

class SaveRunTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        CopyDataFiles();
    }
};

// A game that ends at once with Esc and scores 0, the name, Enter and Quit.
std::string NameThenQuit(const char* name) {
    return std::string("500 tap P\n600 press Esc\n700 release Esc\n1000 type ") + name +
           "\n1100 tap Enter\n1500 tap Q\n";
}

// Starts quibbo-headless in the current folder with a key script, its output thrown away.
pid_t StartRunner(const std::string& keys) {
    std::string runner = QUIBBO_BINARY_DIR "/platform/headless/quibbo-headless";
    std::string keysOption = "--keys", keysFile = keys;
    char* argv[] = {runner.data(), keysOption.data(), keysFile.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    EXPECT_EQ(posix_spawn(&child, runner.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Waits until a save's fresh file stands in the folder: the runner is in the middle of its save.
bool FreshFileAppears() {
    for (int tries = 0; tries < 1000; ++tries) {
        for (const std::string& name : FolderNames())
            if (name.find(".tmp") != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

int WaitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

// Holds the lock every copy's save takes on the list's folder, as another copy's save would.
struct FolderLock {
    int descriptor = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FolderLock() { EXPECT_EQ(::flock(descriptor, LOCK_EX), 0); }
    ~FolderLock() { Release(); }
    void Release() {
        if (descriptor >= 0) ::close(descriptor);
        descriptor = -1;
    }
};

// Two copies started from one folder: the one that saves second has read the list before the
// first saved, and still both lines are kept, whichever name saves first.
TEST_F(SaveRunTest, TwoCopiesSavingIntoOneFolderKeepBothLines) {
    for (const char* first : {"Alpha", "Beta"}) {
        const char* second = std::strcmp(first, "Alpha") == 0 ? "Beta" : "Alpha";
        WriteScoresOf(0); // a game of 0 points ties place 10, and so goes to the top
        const std::vector<uint8_t> before = ReadFileBytes("scores.hgh");
        std::string lateKeys = NameThenQuit(second), earlyKeys = NameThenQuit(first);
        WriteFileBytes("late.txt", std::vector<uint8_t>(lateKeys.begin(), lateKeys.end()));
        WriteFileBytes("early.txt", std::vector<uint8_t>(earlyKeys.begin(), earlyKeys.end()));
        // The late copy reads the list, plays, and is held in its save by the lock; stopped
        // there, it lets the other copy start, play and save its line first.
        FolderLock lock;
        pid_t late = StartRunner("late.txt");
        ASSERT_TRUE(FreshFileAppears());
        ASSERT_EQ(::kill(late, SIGSTOP), 0);
        lock.Release();
        pid_t early = StartRunner("early.txt");
        int status = WaitFor(early);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << first;
        EXPECT_EQ(NameAt(ReadFileBytes("scores.hgh"), 1), first);
        ASSERT_EQ(::kill(late, SIGCONT), 0);
        status = WaitFor(late);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << second;
        std::vector<uint8_t> list = ReadFileBytes("scores.hgh");
        ASSERT_EQ(list.size(), 250u);
        // Both scored 0: the later save's line goes above, as in one copy's list.
        EXPECT_EQ(NameAt(list, 1), second) << first << " saved first";
        EXPECT_EQ(NameAt(list, 2), first) << first << " saved first";
        EXPECT_TRUE(std::equal(list.begin() + 50, list.end(), before.begin()))
            << "the old list below them";
    }
}

// What keeps a save whole through a crash and beside another copy, as the system sees it: the
// folder's lock taken exclusive (a shared one lets two copies' saves overlap, and one loses the
// other's line), and the fresh list on the disk before its name takes the list's place.
TEST_F(SaveRunTest, ASaveLocksTheFolderAloneAndSyncsTheFreshListBeforeItsRename) {
    if (std::system("command -v strace >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is not installed (make deps installs it)";
    WriteScoresOf(0);
    RunResult run =
        RunRunner({}, NameThenQuit("Anna"), "",
                  {"/bin/sh", "-c",
                   "exec strace -f -o trace.txt -e "
                   "trace=openat,flock,fsync,fdatasync,rename,renameat,renameat2 \"$@\"",
                   "sh"});
    if (run.code != 0 && run.errors.find("ptrace") != std::string::npos)
        GTEST_SKIP() << "strace may not trace here: " << run.errors;
    ASSERT_EQ(run.code, 0) << run.errors;
    std::vector<uint8_t> bytes = ReadFileBytes("trace.txt");
    std::string trace(bytes.begin(), bytes.end());
    std::smatch fresh;
    ASSERT_TRUE(std::regex_search(
        trace, fresh,
        std::regex(
            R"re(openat\(AT_FDCWD, "(scores\.hgh\.\w+\.tmp)", [^)]*O_CREAT[^)]*\)\s+= (\d+))re")))
        << trace;
    std::smatch renamed;
    ASSERT_TRUE(std::regex_search(
        trace, renamed,
        std::regex("rename\\w*\\(.*\"" + fresh[1].str() + "\", .*\"scores\\.hgh\"")))
        << trace;
    std::string between =
        trace.substr(static_cast<size_t>(fresh.position(0)),
                     static_cast<size_t>(renamed.position(0) - fresh.position(0)));
    EXPECT_TRUE(std::regex_search(
        between, std::regex("(fsync|fdatasync)\\(" + fresh[2].str() + "\\)\\s+= 0")))
        << "the fresh list is synced before its rename:\n"
        << trace;
    EXPECT_TRUE(std::regex_search(between, std::regex(R"(flock\(\d+, LOCK_EX\|LOCK_NB\)\s+= 0)")))
        << trace;
    EXPECT_EQ(trace.find("LOCK_SH"), std::string::npos) << trace;
    EXPECT_EQ(NameAt(ReadFileBytes("scores.hgh"), 1), "Anna");
}

// SIGTERM, SIGHUP or SIGINT in the middle of a save (here while it waits for another copy's
// save) ends the program as the signal does, and the fresh file goes with it: the list is the
// one before, whole, and nothing else is left.
TEST_F(SaveRunTest, AStopSignalInTheMiddleOfASaveLeavesNoFreshFile) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        WriteScoresOf(0);
        const std::vector<uint8_t> before = ReadFileBytes("scores.hgh");
        std::string keys = NameThenQuit("Anna");
        WriteFileBytes("keys.txt", std::vector<uint8_t>(keys.begin(), keys.end()));
        std::vector<std::string> names = FolderNames();
        FolderLock lock;
        pid_t runner = StartRunner("keys.txt");
        ASSERT_TRUE(FreshFileAppears()) << signal;
        ASSERT_EQ(::kill(runner, signal), 0);
        int status = WaitFor(runner);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_EQ(ReadFileBytes("scores.hgh"), before) << signal;
        EXPECT_EQ(FolderNames(), names) << signal;
    }
}

// A save killed in the middle (SIGKILL, which nothing can catch) leaves its fresh file; the next
// save in that folder removes it once it is older than any save lasts, and leaves a young one,
// which may be another copy's save in progress, and every other name alone.
TEST_F(SaveRunTest, AKilledSavesFreshFileIsRemovedByALaterSave) {
    WriteScoresOf(0);
    std::string keys = NameThenQuit("Anna");
    WriteFileBytes("keys.txt", std::vector<uint8_t>(keys.begin(), keys.end()));
    std::string leftover;
    {
        FolderLock lock;
        pid_t runner = StartRunner("keys.txt");
        ASSERT_TRUE(FreshFileAppears());
        ASSERT_EQ(::kill(runner, SIGKILL), 0);
        WaitFor(runner);
    }
    for (const std::string& name : FolderNames())
        if (name.find(".tmp") != std::string::npos) leftover = name;
    ASSERT_EQ(leftover.size(), std::string("scores.hgh.XXXXXX.tmp").size()) << leftover;
    // Names that only look alike stay whatever their age.
    const char* const alike[] = {"scores.hgh.ABCDEF.tmp", "scores.hgh.abc12.tmp",
                                 "notes.abc123.tmp", "scores.hgh.abc123.tmp.bak"};
    for (const char* name : alike)
        WriteFileBytes(name, std::vector<uint8_t>(3, 'x'));
    auto age = [](const std::string& name, int seconds) {
        timespec times[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << name;
    };
    for (const char* name : alike)
        age(name, 3600);

    WriteScoresOf(0);
    ASSERT_EQ(RunRunner({"--keys", "keys.txt"}).code, 0);
    EXPECT_TRUE(FileExists(leftover)) << "a fresh file of a few seconds may be a save's own";
    age(leftover, 120);
    WriteScoresOf(0);
    ASSERT_EQ(RunRunner({"--keys", "keys.txt"}).code, 0);
    EXPECT_FALSE(FileExists(leftover));
    for (const char* name : alike)
        EXPECT_TRUE(FileExists(name)) << name;
}

// A FIFO in place of a data file or of the list is refused at once with a line that says so;
// nothing waits for a writer that never comes.
TEST_F(SaveRunTest, AFifoInPlaceOfAFileIsRefusedAtOnce) {
    struct Case {
        const char* name;
        const char* report;
    };
    const Case cases[] = {
        {"klotzo.pal", "Runtime error 005 at LoadPalette klotzo.pal: not a regular file\n"},
        {"scores.hgh", "Runtime error 005 at LoadHighScores scores.hgh: not a regular file\n"},
    };
    for (const Case& c : cases) {
        CopyDataFiles();
        std::remove("scores.hgh");
        std::remove(c.name);
        ASSERT_EQ(::mkfifo(c.name, 0600), 0);
        RunResult run = RunRunner({}, "1000 tap Q\n");
        EXPECT_EQ(run.code, 5) << c.name;
        EXPECT_EQ(run.errors, c.report);
        std::remove(c.name);
    }
}

// A path too long for the system, by one character, fails with its report line; it is never cut
// short to a name that fits, nor saved anywhere else. One character less is saved.
TEST_F(SaveTest, APathOneCharacterTooLongIsReportedAndNothingIsWritten) {
    const long nameMax = ::pathconf(".", _PC_NAME_MAX);
    ASSERT_GT(nameMax, 11);
    struct Case {
        std::string path;
        const char* says; // nullptr: saved
    };
    // Beside "lists/", a path of 4096 characters: one more than a path may have with its end.
    std::string deep;
    for (int step = 0; step < 2040; ++step)
        deep += "f/";
    deep += "scores.hgh";
    const Case cases[] = {
        {std::string(static_cast<size_t>(nameMax), 'n'), nullptr},
        {std::string(static_cast<size_t>(nameMax) + 1, 'n'),
         ": the path is longer than the system allows"},
        {deep, ": the path is longer than the system allows"},
    };
    for (const Case& c : cases) {
        platform::headless::Reset();
        std::filesystem::remove_all("lists");
        ASSERT_EQ(::mkdir("lists", 0755), 0);
        platform::os::UseFolders(Folders{"", "lists/" + c.path});
        auto [code, errors] = Run(LoadOrCreateHighScores);
        std::vector<std::string> left = FolderNames("lists");
        if (c.says == nullptr) {
            EXPECT_EQ(code, -1) << errors;
            EXPECT_EQ(left, std::vector<std::string>{c.path});
            continue;
        }
        EXPECT_EQ(code, 3) << c.path.size();
        EXPECT_EQ(errors, "Runtime error 003 at LoadHighScores lists/" + c.path + c.says + "\n");
        EXPECT_EQ(left, std::vector<std::string>{}) << "nothing saved under another name";
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"lists"});
    }
}

// Without a home folder the list has nowhere to go: the report says where it belongs, and
// nothing is written into the folder the game was started in.
TEST_F(SaveTest, WithoutAHomeTheReportSaysWhereTheListCouldNotGo) {
    platform::os::FolderFacts facts;
    facts.installedData = "/usr/share/quibbo";
    for (const char* home : {"", "relative/home"}) {
        platform::posix::AddPlayerFolders(facts, "", "", home);
        Folders folders = platform::os::ChooseFolders(facts);
        EXPECT_TRUE(folders.noHome) << home;
        platform::os::UseFolders(folders);
        platform::headless::Reset();
        auto [code, errors] = Run(LoadOrCreateHighScores);
        EXPECT_EQ(code, 3);
        EXPECT_EQ(errors, "Runtime error 003 at LoadHighScores ~/.local/share/quibbo/scores.hgh: "
                          "there is no home folder\n");
        EXPECT_EQ(FolderNames(), std::vector<std::string>{});
    }
}

} // namespace
