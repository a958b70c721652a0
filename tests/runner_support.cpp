/*
 * Runs quibbo-headless as a child process and makes the bytes its results are compared with.
 * RunRunner turns script and input into files, builds the argument list, waits about a minute at
 * most and returns the exit code with both output streams, read back from temporary files. The
 * child works in the current folder, so data files and a prepared scores.hgh must be there before
 * the run. The expected title is drawn in the test's own process with the game's drawing code, and
 * SameScreen compares it with what the child captured.
 */
#include "runner_support.h"

#include "graphics/font.h"
#include "graphics/pages.h"
#include "graphics/picture.h"
#include "graphics/primitives.h"
#include "support.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#if defined(_WIN32)
// Without the window and drawing calls, whose macros (DrawText) would hide the game's names.
#define WIN32_LEAN_AND_MEAN
#define NOUSER
#define NOGDI
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared by hand, as POSIX leaves this to the program; posix_spawn needs it to pass on the
// environment.
extern char** environ;
#endif

void CopyDataFiles() {
    for (const char* name : DataFiles)
        CopyFileOver(std::string(QUIBBO_BINARY_DIR "/data/") + name, name);
}

namespace {

// A file outside the test's folder, so that "nothing was created" stays checkable.
std::string TemporaryFile() {
#if defined(_WIN32)
    // The process id keeps test processes running side by side apart, the counter the calls within
    // one. Only a name is made here; the file appears when it is first written.
    static int made = 0;
    std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("quibbo-run-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made));
    return path.string();
#else
    // An array and not a pointer to a literal, because mkstemp writes the chosen name over the
    // X's.
    char pattern[] = "/tmp/quibbo-run-XXXXXX";
    int descriptor = mkstemp(pattern);
    // Only the name is needed: the empty file stays and is opened again by path.
    if (descriptor >= 0) close(descriptor);
    return pattern;
#endif
}

// Deletes the file after reading it, so it can be called only once for a path.
std::string Slurp(const std::string& path) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    std::remove(path.c_str());
    return std::string(bytes.begin(), bytes.end());
}

#if defined(_WIN32)
// One argument quoted as Windows' command-line parser takes it apart again.
std::string Quoted(const std::string& argument) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as escapes only before a quote, where they are doubled and one more is
        // added: one backslash and a quote become three backslashes and a quote. Before any other
        // character they stay as they are.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote follows, so backslashes at the end are doubled, or the last would escape
    // it.
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

HANDLE Inherited(const std::string& path, DWORD access, DWORD disposition) {
    // TRUE makes the handle inheritable; CreateProcessA must also be told to pass handles on.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The run as a Windows process, its standard handles on the three files, a minute at most.
RunResult SpawnWindows(const std::vector<std::string>& arguments, const std::string& inPath,
                       const std::string& outPath, const std::string& errPath) {
    std::string line;
    for (const std::string& argument : arguments)
        line += (line.empty() ? "" : " ") + Quoted(argument);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = Inherited(inPath, GENERIC_READ, OPEN_EXISTING);
    start.hStdOutput = Inherited(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    start.hStdError = Inherited(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    // The code stays -1 if the process cannot be started or is killed.
    RunResult result{-1, "", ""};
    std::string binary = arguments.front();
    // CreateProcessA adds no extension to a program path given by itself. The length is tested
    // first so that size() - 4 cannot wrap around.
    if (binary.size() < 4 || binary.compare(binary.size() - 4, 4, ".exe") != 0) binary += ".exe";
    if (CreateProcessA(binary.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &start, &process)) {
        if (WaitForSingleObject(process.hProcess, 60000) == WAIT_TIMEOUT) {
            TerminateProcess(process.hProcess, 255);
            // Termination is not immediate; the wait makes sure the process is gone before its
            // output is read.
            WaitForSingleObject(process.hProcess, INFINITE);
            result.errors = "killed after a minute; ";
        } else {
            DWORD code = 0;
            GetExitCodeProcess(process.hProcess, &code);
            result.code = static_cast<int>(code);
        }
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    // The files were opened without sharing for deletion, so they could not be removed while these
    // handles are open.
    CloseHandle(start.hStdInput);
    CloseHandle(start.hStdOutput);
    CloseHandle(start.hStdError);
    return result;
}
#endif

} // namespace

RunResult RunRunner(std::vector<std::string> arguments, const std::string& script,
                    const std::string& input, const std::vector<std::string>& launcher) {
    if (!script.empty()) {
        WriteFileBytes("keys.txt", std::vector<uint8_t>(script.begin(), script.end()));
        arguments.insert(arguments.begin(), {"--keys", "keys.txt"});
    }
    std::string inPath = TemporaryFile(), outPath = TemporaryFile(), errPath = TemporaryFile();
    WriteFileBytes(inPath, std::vector<uint8_t>(input.begin(), input.end()));
    std::string runner = QUIBBO_BINARY_DIR "/platform/headless/quibbo-headless";
    arguments.insert(arguments.begin(), runner);
    // Each insertion goes to the front, so the last one comes first: launcher, runner, "--keys
    // keys.txt", then the caller's arguments.
    arguments.insert(arguments.begin(), launcher.begin(), launcher.end());
#if defined(_WIN32)
    RunResult result = SpawnWindows(arguments, inPath, outPath, errPath);
#else
    // posix_spawn does not search PATH, so a launcher has to be given with its path.
    std::string binary = arguments.front();
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, which must not change from here until the
    // child is started.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    // No O_CREAT: TemporaryFile has already made the file.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_TRUNC, 0);
    pid_t child = 0;
    int spawned = posix_spawn(&child, binary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    RunResult result{-1, "", ""};
    // A run that hangs is a failure of its own, not a test run that never ends.
    pid_t ended = 0;
    // Asks about once a millisecond, up to 60000 times; waitpid returns 0 while the child still
    // runs. A failed start skips the loop.
    for (int waited = 0; spawned == 0 && waited < 60000; ++waited) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended != 0) break;
        usleep(1000);
    }
    if (spawned == 0 && ended == 0) {
        kill(child, SIGKILL);
        // Collects the killed child so that no zombie is left. As ended stays 0, the code remains
        // -1.
        waitpid(child, &status, 0);
        result.errors = "killed after a minute; ";
    }
    // A child that died of a signal has no exit code and keeps the -1.
    if (ended == child && WIFEXITED(status)) result.code = WEXITSTATUS(status);
#endif
    std::remove(inPath.c_str());
    result.out = Slurp(outPath);
    // Appended, so that the note about a killed run stays in front.
    result.errors += Slurp(errPath);
    return result;
}

void WriteScores(const ScoreLine (&lines)[10]) {
    HighScoreList table = {};
    for (uint8_t place = 1; place <= 10; ++place)
        SetScoreEntry(table, place, reinterpret_cast<const uint8_t*>(lines[place - 1].name),
                      static_cast<uint8_t>(std::strlen(lines[place - 1].name)),
                      lines[place - 1].score);
    // The list in memory is laid out as the file is, so its bytes are written unchanged.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(table);
    WriteFileBytes("scores.hgh", std::vector<uint8_t>(bytes, bytes + sizeof table));
}

void WriteScoresOf(int32_t score) {
    WriteScores({{"a", score},
                 {"b", score},
                 {"c", score},
                 {"d", score},
                 {"e", score},
                 {"f", score},
                 {"g", score},
                 {"h", score},
                 {"i", score},
                 {"j", score}});
}

std::vector<uint8_t> ExpectedTitle(const char* const (&lines)[10]) {
    platform::headless::Reset();
    InitDrawing();
    AllocateSecPage();
    LoadFont("yellow.fnx");
    // Draws into the second page. The order counts: the page is cleared, then the picture is laid
    // down, then the text goes over it.
    DrawTarget = SecPage;
    FillRect(0, 0, 319, 199, 0);
    LoadPicture(0, 0, "klotzo.vpc");
    DrawText(10, 10, "P Play");
    DrawText(10, 20, "Q Quit");
    for (int place = 1; place <= 10; ++place)
        DrawText(40, static_cast<uint16_t>(67 + 9 * place), lines[place - 1]);
    // Set back so that later drawing in the same test goes to the screen again.
    DrawTarget = ScreenPage;
    const uint8_t* page = PageBytes(SecPage);
    // 320 * 200 pixels of one byte each, copied so that later drawing cannot change the result.
    return std::vector<uint8_t>(page, page + 64000);
}

testing::AssertionResult SameScreen(const std::vector<uint8_t>& shown,
                                    const std::vector<uint8_t>& expected) {
    if (shown.size() != expected.size())
        return testing::AssertionFailure()
               << "sizes " << shown.size() << " and " << expected.size();
    size_t first = shown.size(), count = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == expected[i]) continue;
        if (count++ == 0) first = i;
    }
    if (count == 0) return testing::AssertionSuccess();
    // Rows are 320 bytes long, so byte 6410 is x 10, y 20. The casts print the pixels as numbers
    // and not as characters.
    return testing::AssertionFailure()
           << count << " bytes differ, the first at x " << first % 320 << ", y " << first / 320
           << ": " << int(shown[first]) << " instead of " << int(expected[first]);
}

std::vector<uint8_t> ListOf(int32_t score) {
    std::vector<uint8_t> list(250, 0);
    // A line takes 25 bytes with the score in the last four, low byte first: 1000 gives E8 03 00
    // 00 at 21 to 24. The unsigned cast keeps the shifts well defined for a negative score.
    for (int place = 0; place < 10; ++place)
        for (int i = 0; i < 4; ++i)
            list[place * 25 + 21 + i] =
                static_cast<uint8_t>(static_cast<uint32_t>(score) >> (8 * i));
    return list;
}

std::string NameAt(const std::vector<uint8_t>& list, int place) {
    const uint8_t* line = list.data() + (place - 1) * 25;
    // The first byte is the name's length. It is capped at 20, the room a name has, so a larger
    // value cannot reach into the score.
    return std::string(reinterpret_cast<const char*>(line + 1), line[0] > 20 ? 20 : line[0]);
}
