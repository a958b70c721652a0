// Recordings: the digest they keep of each file, reading one and refusing a damaged one with
// its line, refusing a folder that is not the one the run started in, and whole runs recorded
// and played back by quibbo-headless to the same exit code, best scores and screens.
#include "game/program.h"
#include "platform/backend.h"
#include "platform/host/playback.h"
#include "platform/host/recorded_run.h"
#include "platform/host/recording_files.h"
#include "platform/host/sha256.h"
#include "platform/pc/timer.h"
#include "runner_support.h"
#include "support.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// Built from the range of bytes, so a zero byte in the file does not end the string early.
std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Replaces a file that is already there. The stream is a temporary, closed at the end of the
// statement, so the text is on disk before the runner is started on it.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Covers no data at all, a message within one block, padding that needs a second block, and many
// blocks.
TEST(Sha256Test, KnownDigests) {
    struct Case {
        std::string message;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        // A block is 64 bytes, so the first piece of 77 fills one and leaves 13 waiting for the
        // next call. The million letters end with a piece of one byte, and the empty message makes
        // no call to Add at all.
        platform::Sha256 sha;
        // In uneven pieces, so blocks are filled across calls.
        for (size_t at = 0; at < c.message.size(); at += 77)
            sha.Add(c.message.data() + at, std::min<size_t>(77, c.message.size() - at));
        EXPECT_EQ(sha.HexDigest(), c.digest) << c.message.size() << " bytes";
    }
}

const char Header[] =
    "QUIBBO recording 1\n"
    "program 1.0.0\n"
    "klotzo.pal 0000000000000000000000000000000000000000000000000000000000000000\n"
    "lev.dat 1111111111111111111111111111111111111111111111111111111111111111\n"
    "yellow.fnx 2222222222222222222222222222222222222222222222222222222222222222\n"
    "klotzo.vpc 3333333333333333333333333333333333333333333333333333333333333333\n"
    "hint1.vpc 4444444444444444444444444444444444444444444444444444444444444444\n"
    "scores.hgh none\n";

TEST(RecordingTest, ReadsEveryKindOfLine) {
    std::string text = std::string(Header) +
                       "time 09:41:27.35\n101 key 1970\n101 waited 835227\n102 byte e0\n"
                       "102 byte 4b\n300 break\n300 quit 0\nend 0\n";
    platform::Recording recording;
    uint32_t line = 0;
    std::string reason;
    ASSERT_TRUE(platform::ParseRecording(text.data(), text.size(), recording, line, reason))
        << line << ": " << reason;
    EXPECT_EQ(recording.program, "1.0.0");
    EXPECT_EQ(recording.digests[1], std::string(64, '1'));
    EXPECT_EQ(recording.digests[5], "none");
    EXPECT_TRUE(recording.timeKnown);
    EXPECT_EQ(recording.hour * 1000000 + recording.minute * 10000 + recording.second * 100 +
                  recording.hundredths,
              9412735);
    using K = platform::OutsideInput;
    ASSERT_EQ(recording.inputs.size(), 6u);
    const platform::RecordedInput expected[] = {
        {101, K::BiosKey, 0x1970}, {101, K::KeyWaitEnd, 835227}, {102, K::Byte, 0xE0},
        {102, K::Byte, 0x4B},      {300, K::Break, 0},           {300, K::Quit, 0}};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(recording.inputs[i].at, expected[i].at) << i;
        EXPECT_EQ(recording.inputs[i].kind, expected[i].kind) << i;
        EXPECT_EQ(recording.inputs[i].value, expected[i].value) << i;
    }
    EXPECT_FALSE(recording.stopped);
    EXPECT_EQ(recording.exitCode, 0);

    std::string stopped = std::string(Header) + "5 key 1970\n40 stop\n";
    ASSERT_TRUE(platform::ParseRecording(stopped.data(), stopped.size(), recording, line, reason));
    EXPECT_TRUE(recording.stopped);
    EXPECT_EQ(recording.stopAt, 40u);
}

TEST(RecordingTest, ADamagedOneIsRefusedWithItsLine) {
    std::string header = Header;
    struct Case {
        std::string text;
        uint32_t line;
        const char* says;
    } cases[] = {
        {"", 1, "not a QUIBBO recording"},
        {"QUIBBO recording 3\n", 1, "format \"3\", which this QUIBBO cannot play"},
        {"\xEF\xBB\xBF" + header, 1, "byte-order mark"},
        {"QUIBBO recording 1\rprogram 1.0.0\r", 1, "carriage return alone"},
        {std::string(5000, '\0'), 1, "not a QUIBBO recording"},
        {"QUIBBO recording 1\nversion 1\n", 2, "program"},
        {header.substr(0, header.find("lev.dat")), 4, "lev.dat DIGEST"},
        {header.substr(0, header.find("lev.dat")) + "lev.dat 12\n", 4, "lev.dat DIGEST"},
        {header.substr(0, header.find("scores.hgh")) + "scores.hgh " + std::string(64, 'A') + "\n",
         8, "scores.hgh none"},
        {header, 9, "no end line"},
        {header + "1 key 1970\n", 10, "no end line"},
        {header + "time 25:00:00.00\nend 0\n", 9, "HH:MM:SS.CC"},
        {header + "time 12:00:00.00\ntime 12:00:00.00\nend 0\n", 10, "second time"},
        {header + "daily 2027-02-29\nend 0\n", 9, "daily YYYY-MM-DD"},
        {header + "daily 27-01-04\nend 0\n", 9, "daily YYYY-MM-DD"},
        {header + "daily 2027-01-04\ndaily 2027-01-04\nend 0\n", 10, "second daily"},
        {header + "1 byte 100\nend 0\n", 9, "byte HH"},
        {header + "1 key 19\nend 0\n", 9, "not a key QUIBBO knows"},
        {header + "1 jump\nend 0\n", 9, "not an input QUIBBO knows"},
        {header + "x byte 10\nend 0\n", 9, "COUNT"},
        {header + "99999999999 byte 10\nend 0\n", 9, "COUNT"},
        {header + "5 byte 10\n4 byte 10\nend 0\n", 10, "goes back"},
        {header + "1 quit 256\nend 0\n", 9, "quit 0"},
        // Codes that mean something else to the runner, or that no end from outside gives.
        {header + "1 quit 2\nend 0\n", 9, "quit 0"},
        {header + "1 quit 124\nend 0\n", 9, "quit 0"},
        {header + "1 waited 721636473601\nend 0\n", 9, "at most a week of play, 721636473600 "},
        {header + "9 waited 500\n9 waited 400\nend 0\n", 10, "time goes back"},
        // The 700-byte recording whose next input comes at the last count there is: its own
        // times say the run cannot have got there.
        {header + "101 waited 596591\n4294967295 byte 1c\nend 0\n", 10, "beyond any run"},
        {header + "101 waited 596591\n5000 key 1c0d\n5000 waited 600000\nend 0\n", 11,
         "runs ahead of the recording's times"},
        {header + "end 300\n", 9, "end CODE"},
        {header + "\nend 0\n", 9, "empty line"},
        {header + "end 0\n1 byte 10\n", 10, "nothing may follow"},
        {header + "3 stop\nend 0\n", 10, "nothing may follow"},
        {header + "1 " + std::string(2000, 'x') + "\nend 0\n", 9, "longer than any line"},
        // Format 2 carries the list; its end line has the count.
        {"QUIBBO recording 2" + header.substr(18, header.find("scores.hgh") - 18) +
             "scores.hgh 0a0\n",
         8, "their 250 bytes in hex"},
        {"QUIBBO recording 2" + header.substr(18) + "end 0\n", 9, "not a line QUIBBO knows"},
    };
    for (const Case& c : cases) {
        platform::Recording recording;
        uint32_t line = 0;
        std::string reason;
        EXPECT_FALSE(
            platform::ParseRecording(c.text.data(), c.text.size(), recording, line, reason))
            << c.text;
        EXPECT_EQ(line, c.line) << c.text;
        EXPECT_NE(reason.find(c.says), std::string::npos) << reason;
    }
}

// Each test works on its own copy of the data files, which it may damage or rename.
class ReplayRunTest : public HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        CopyDataFiles();
    }
    // The folder as the recorded run found it: the data files, and no best scores.
    void Fresh() { std::filesystem::remove("scores.hgh"); }
};

// The README's short game with captures on the title screen, in the game and in name entry.
const char ShortGame[] = "500 tap P\n1000 press Down\n1000 press Left\n5000 press Up\n"
                         "5500 release Up\n9000 release Left\n9000 press Right\n"
                         "17000 release Right\n60000 release Down\n80000 type Anna\n"
                         "+500 tap Enter\n+1000 tap Q\n";

// Each run is recorded, then played back beside another list (which the playback leaves as it
// is: it plays on its own copy of the one the recording carries), also with CR LF line ends.
TEST_F(ReplayRunTest, ARecordedRunPlaysBackToTheSameCodeFileAndScreens) {
    const std::vector<uint8_t> zeros(250, 0); // a list that every game's score reaches
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> options;
        bool zeroList;
        int code;
    } cases[] = {
        {"a whole game with a name", ShortGame, {"--time", "07:15:02.50"}, false, 0},
        {"stopped in the middle of a game", ShortGame, {"--until", "30000"}, false, 124},
        // Down held ends the game long before the break, in name entry; nothing is stored.
        {"Ctrl-Break in name entry", "500 tap P\n1000 press Down\n70000 break\n", {}, true, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        if (c.zeroList) WriteFileBytes("scores.hgh", zeros);
        std::vector<std::string> record = c.options;
        for (const char* option :
             {"--record", "run.replay", "--shot", "300:a1.raw", "--shot", "20000:a2.raw", "--shot",
              "69000:a3.raw", "--shot-end", "a4.raw"})
            record.push_back(option);
        RunResult recorded = RunRunner(record, c.script);
        ASSERT_EQ(recorded.code, c.code) << recorded.errors;
        std::vector<uint8_t> scores = ReadFileBytes("scores.hgh");
        if (c.zeroList) {
            EXPECT_EQ(scores, zeros) << "Ctrl-Break in name entry stores nothing";
        }
        std::string text = ReadText("run.replay");
        std::string crlf;
        for (char ch : text)
            crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        WriteText("crlf.replay", crlf);

        for (const char* file : {"run.replay", "crlf.replay"}) {
            SCOPED_TRACE(file);
            std::vector<uint8_t> other = ReadFileBytes("yellow.fnx");
            other.resize(250);
            WriteFileBytes("scores.hgh", other);
            std::filesystem::remove("end.hgh");
            RunResult played = RunRunner({"--replay", file, "--replay-scores", "end.hgh", "--shot",
                                          "300:b1.raw", "--shot", "20000:b2.raw", "--shot",
                                          "69000:b3.raw", "--shot-end", "b4.raw"});
            EXPECT_EQ(played.code, c.code) << played.errors;
            EXPECT_EQ(played.errors.find("replay:"), std::string::npos) << played.errors;
            EXPECT_EQ(played.errors.find("none will come"), std::string::npos) << played.errors;
            EXPECT_EQ(ReadFileBytes("end.hgh"), scores);
            EXPECT_EQ(ReadFileBytes("scores.hgh"), other) << "the player's list is left alone";
            for (const char* shot : {"1", "2", "3", "4"}) {
                std::string a = std::string("a") + shot + ".raw",
                            b = std::string("b") + shot + ".raw";
                if (!FileExists(a)) continue; // the run ended before it
                EXPECT_TRUE(SameScreen(ReadFileBytes(b), ReadFileBytes(a))) << "shot " << shot;
                std::filesystem::remove(b);
            }
        }
        for (const char* shot : {"a1.raw", "a2.raw", "a3.raw", "a4.raw"})
            std::filesystem::remove(shot);
    }
}

// The recording with the line that begins with start replaced by line (removed when empty).
std::string WithLine(const std::string& text, const std::string& start, const std::string& line) {
    size_t at = text.find(start);
    EXPECT_NE(at, std::string::npos) << start;
    size_t end = text.find('\n', at) + 1;
    return text.substr(0, at) + (line.empty() ? "" : line + "\n") + text.substr(end);
}

TEST_F(ReplayRunTest, ARecordingIsRefusedInAnotherFolderOrDamaged) {
    ASSERT_EQ(RunRunner({"--record", "run.replay"}, "500 tap Q\n").code, 0);
    std::string text = ReadText("run.replay");
    Fresh();
    std::vector<uint8_t> font = ReadFileBytes("yellow.fnx");
    font.back() ^= 1;
    WriteFileBytes("yellow.fnx", font);
    RunResult otherFont = RunRunner({"--replay", "run.replay"});
    EXPECT_EQ(otherFont.code, platform::RecordingExitCode);
    EXPECT_NE(otherFont.errors.find("yellow.fnx is not the one the recording was made with"),
              std::string::npos)
        << otherFont.errors;
    EXPECT_FALSE(FileExists("scores.hgh")) << "a refused recording does not start the program";
    CopyDataFiles();

    WriteText("cut.replay", text.substr(0, text.rfind('\n', text.size() - 2) + 1));
    RunResult cut = RunRunner({"--replay", "cut.replay"});
    EXPECT_EQ(cut.code, platform::RecordingExitCode);
    EXPECT_NE(
        cut.errors.find("cut.replay: line 12: the recording has no end line: it was cut short"),
        std::string::npos)
        << cut.errors;

    // A recording of format 1 plays only beside the list its run started with.
    size_t end = text.rfind(" end ");
    std::string first = WithLine(text, "QUIBBO recording", "QUIBBO recording 1");
    first = WithLine(first, "scores.hgh", "scores.hgh none");
    first = first.substr(0, first.rfind('\n', first.size() - 2) + 1) + "end 0\n";
    ASSERT_NE(end, std::string::npos);
    WriteText("first.replay", first);
    WriteFileBytes("scores.hgh", std::vector<uint8_t>(250, 0));
    RunResult beside = RunRunner({"--replay", "first.replay"});
    EXPECT_EQ(beside.code, platform::RecordingExitCode);
    EXPECT_NE(beside.errors.find("had none, but there is a scores.hgh here"), std::string::npos)
        << beside.errors;
    Fresh();
    EXPECT_EQ(RunRunner({"--replay", "first.replay"}).code, 0);
    EXPECT_FALSE(FileExists("scores.hgh")) << "a playback of format 1 plays on a copy too";

    // A file in another case is the same file, for the recording as for the game.
    std::filesystem::rename("lev.dat", "LEV.DAT");
    RunResult otherCase = RunRunner({"--replay", "run.replay"});
    EXPECT_EQ(otherCase.code, 0) << otherCase.errors;
    std::filesystem::rename("LEV.DAT", "lev.dat");

    // No file of a recording's, or one without end: said at once, with memory to spare.
    std::filesystem::create_directory("folder.replay");
    struct Refused {
        const char* path;
        const char* says;
    } refused[] = {
        {"folder.replay", "folder.replay is a folder, not a recording"},
        {"/dev/zero", "/dev/zero: line 1: this is not a QUIBBO recording"},
        {"missing.replay", "cannot read missing.replay"},
    };
    for (const Refused& r : refused) {
        RunResult result = RunRunner({"--replay", r.path});
        EXPECT_EQ(result.code, platform::RecordingExitCode) << r.path;
        EXPECT_NE(result.errors.find(r.says), std::string::npos) << result.errors;
    }
    EXPECT_EQ(RunRunner({"--replay", "run.replay", "--keys", "run.replay"}).code, 2);
    EXPECT_EQ(RunRunner({"--record", "x.replay", "--pieces", "1,2"}).code, 2);
    EXPECT_EQ(RunRunner({"--replay-scores", "x.hgh"}).code, 2);
}

// A recording that cannot be written whole, onto a full disk, is said; the run's own exit code
// stays. Its few lines wait in the write buffer until the file is closed, so only the close
// finds out.
TEST_F(ReplayRunTest, ARecordingOntoAFullDiskIsSaid) {
#ifdef _WIN32
    GTEST_SKIP() << "a full disk is Linux's /dev/full";
#endif
    RunResult full = RunRunner({"--record", "/dev/full"}, "500 tap Q\n");
    EXPECT_EQ(full.code, 0);
    EXPECT_NE(full.errors.find("could not write /dev/full"), std::string::npos) << full.errors;
}

// The playback's list goes only into a regular file, through the list's own save: what is no
// file is refused before the run, a write that fails ends with its error, and a list that is a
// link to something else is never written through.
TEST_F(ReplayRunTest, ReplayScoresWritesOnlyARegularFileThroughTheSave) {
    ASSERT_EQ(RunRunner({"--record", "run.replay"}, "500 tap Q\n").code, 0);
    std::vector<uint8_t> list = ReadFileBytes("scores.hgh");
    std::filesystem::create_directory("folder");
    struct Case {
        const char* path;
        int code;
        const char* says;
    };
    std::vector<Case> cases = {
        {"folder", platform::CannotWriteExitCode, "--replay-scores folder is not a regular file"},
        {"missing/end.hgh", platform::ErrorPathNotFound, "could not write missing/end.hgh"},
    };
#if !defined(_WIN32)
    ASSERT_EQ(::mkfifo("fifo", 0644), 0);
    cases.push_back({"/dev/full", platform::CannotWriteExitCode,
                     "--replay-scores /dev/full is not a regular file"});
    cases.push_back({"fifo", platform::CannotWriteExitCode,
                     "--replay-scores fifo is not a regular file"}); // never opened: no hang
#endif
    for (const Case& c : cases) {
        RunResult result = RunRunner({"--replay", "run.replay", "--replay-scores", c.path});
        EXPECT_EQ(result.code, c.code) << c.path << ": " << result.errors;
        EXPECT_NE(result.errors.find(c.says), std::string::npos) << result.errors;
    }

    // The player's list named itself: replaced by a fresh file, never cut and rewritten.
    std::vector<uint8_t> other = ReadFileBytes("yellow.fnx");
    other.resize(250);
    WriteFileBytes("scores.hgh", other);
#if !defined(_WIN32)
    auto inodeOf = [](const char* path) {
        struct stat status {};
        EXPECT_EQ(::stat(path, &status), 0) << path;
        return status.st_ino;
    };
    ino_t before = inodeOf("scores.hgh");
#endif
    RunResult own = RunRunner({"--replay", "run.replay", "--replay-scores", "scores.hgh"});
    EXPECT_EQ(own.code, 0) << own.errors;
    EXPECT_EQ(ReadFileBytes("scores.hgh"), list);
#if !defined(_WIN32)
    EXPECT_NE(inodeOf("scores.hgh"), before) << "a plain write over the list";

    // A link to a file that is no list is refused; the file keeps every byte. (POSIX alone: a
    // link on Windows needs a privilege the tests do not have.)
    std::vector<uint8_t> notes(1046, 'n');
    WriteFileBytes("notes.txt", notes);
    std::filesystem::create_symlink("notes.txt", "linked.hgh");
    RunResult linked = RunRunner({"--replay", "run.replay", "--replay-scores", "linked.hgh"});
    EXPECT_EQ(linked.code, platform::ErrorAccessDenied) << linked.errors;
    EXPECT_NE(linked.errors.find("could not write linked.hgh"), std::string::npos) << linked.errors;
    EXPECT_EQ(ReadFileBytes("notes.txt"), notes);
    EXPECT_TRUE(std::filesystem::is_symlink("linked.hgh"));
#endif
}

// A playback that comes out otherwise than the recorded run says how, and ends with 65.
TEST_F(ReplayRunTest, APlaybackThatComesOutOtherwiseSaysHow) {
    ASSERT_EQ(RunRunner({"--record", "run.replay"}, "500 tap Q\n").code, 0);
    std::string text = ReadText("run.replay");
    size_t endLine = text.rfind('\n', text.size() - 2) + 1;
    std::string endCount = text.substr(endLine, text.find(' ', endLine) - endLine);
    std::string later = std::to_string(std::stoul(endCount) + 5);
    std::string key = text.substr(text.find(" key ") - endCount.size(), endCount.size());
    struct Case {
        const char* what;
        std::string text;
        const char* says;
    } cases[] = {
        {"an input left unplayed",
         text.substr(0, endLine) + later + " byte 10\n" + later + " end 0\n",
         "ended with exit code 0 with 1 of the recording's inputs unplayed"},
        {"another end", text.substr(0, endLine) + endCount + " end 255\n",
         "ended with exit code 0, the recorded run ended with exit code 255"},
        {"a recording that ran out", WithLine(text, key + " key", ""),
         "the recording ran out: the game waited for a key that the recording does not have"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText("other.replay", c.text);
        RunResult result = RunRunner({"--replay", "other.replay"});
        EXPECT_EQ(result.code, platform::RecordingExitCode);
        EXPECT_EQ(result.errors.find("quibbo-headless: other.replay: "), 0u) << result.errors;
        EXPECT_NE(result.errors.find(c.says), std::string::npos) << result.errors;
    }
}

// A run ended from outside (the desktop's window closed) in the middle of a game: a headless
// stand-in ends it at a frame, and the playback ends at the same place with the same screen.
uint64_t EndAt = 0;
void EndFromOutsideAt(int32_t) {
    if (platform::headless::Now() >= EndAt) platform::EndFromOutside(0);
}

TEST_F(ReplayRunTest, AnEndFromOutsidePlaysBackAtItsPlace) {
    platform::headless::ScheduleKey(platform::UnitsFromMs(500), *platform::FindKey("P"), 0, true);
    platform::headless::ScheduleKey(platform::UnitsFromMs(501), *platform::FindKey("P"), 0, false);
    platform::headless::ScheduleKey(platform::UnitsFromMs(2000), *platform::FindKey("Left"), 0,
                                    true);
    EndAt = platform::UnitsFromMs(9000);
    platform::headless::SetIdleObserver(EndFromOutsideAt);
    platform::StartRecording();
    ASSERT_EQ(platform::RunProgram(QuibboProgram), 0);
    std::string text = platform::FinishRecording(0, false);
    uint8_t recorded[64000];
    platform::headless::CaptureScreen(recorded);
    EXPECT_NE(text.find(" quit 0\n"), std::string::npos) << text;

    platform::headless::Reset();
    platform::Recording recording;
    uint32_t line = 0;
    std::string reason;
    ASSERT_TRUE(platform::ParseRecording(text.data(), text.size(), recording, line, reason));
    // Keys of this machine's own are not the recording's: they are left out.
    platform::headless::ScheduleKey(platform::UnitsFromMs(300), *platform::FindKey("Q"), 0, true);
    platform::StartReplay(recording, [] { platform::headless::StopNow(); });
    EXPECT_EQ(platform::RunProgram(QuibboProgram), 0);
    EXPECT_EQ(platform::FinishReplay(0), platform::ReplayOutcome::Complete);
    uint8_t played[64000];
    platform::headless::CaptureScreen(played);
    EXPECT_TRUE(SameScreen(std::vector<uint8_t>(played, played + 64000),
                           std::vector<uint8_t>(recorded, recorded + 64000)));
}

TEST_F(ReplayRunTest, EscStopsAPlayback) {
    ASSERT_EQ(RunRunner({"--record", "run.replay"}, ShortGame).code, 0);
    Fresh();
    std::string text = ReadText("run.replay");
    platform::Recording recording;
    uint32_t line = 0;
    std::string reason;
    ASSERT_TRUE(platform::ParseRecording(text.data(), text.size(), recording, line, reason));
    // Esc in the middle of the game, as a viewer of the window presses it.
    platform::headless::ScheduleKey(platform::UnitsFromMs(20000), *platform::FindKey("Esc"), 0,
                                    true);
    platform::StartReplay(recording, [] { platform::headless::StopNow(); });
    EXPECT_EQ(platform::RunProgram(QuibboProgram), platform::headless::StoppedExitCode);
    EXPECT_EQ(platform::FinishReplay(platform::headless::StoppedExitCode),
              platform::ReplayOutcome::Escaped);
    EXPECT_NEAR(platform::MsFromUnits(platform::headless::Now()), 20000, 20);
    for (const std::string& name : FolderNames())
        EXPECT_FALSE(name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) << name;
}

// In-process, as the board checks a run: the games' scores and the name come from the playback
// itself, the list is the playback's copy in memory, and no file is written.
platform::PlayedRun PlayInProcess(const std::string& text) {
    platform::headless::FreshStart();
    platform::Recording recording;
    uint32_t line = 0;
    std::string reason;
    EXPECT_TRUE(platform::ParseRecording(text.data(), text.size(), recording, line, reason))
        << reason;
    return platform::PlayRecording(
        QuibboProgram, recording, [] { platform::headless::StopNow(); }, nullptr,
        platform::headless::WasStopped);
}

TEST_F(ReplayRunTest, APlaybackInProcessTellsWhatTheRunProduced) {
    ASSERT_EQ(RunRunner({"--record", "run.replay"}, ShortGame).code, 0);
    std::vector<uint8_t> recordedList = ReadFileBytes("scores.hgh");
    std::string text = ReadText("run.replay");
    std::filesystem::remove("scores.hgh");
    std::vector<std::string> before = FolderNames();

    platform::PlayedRun run = PlayInProcess(text);
    EXPECT_EQ(run.outcome, platform::ReplayOutcome::Complete);
    EXPECT_EQ(run.difference, "");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.games.size(), 1u);
    const platform::PlayedGame& game = run.games[0];
    EXPECT_TRUE(game.finished);
    EXPECT_GT(game.score, 0);
    EXPECT_TRUE(game.nameAsked && game.nameEntered);
    EXPECT_EQ(game.name, "Anna");
    EXPECT_TRUE(run.listLeft);
    EXPECT_EQ(run.list, recordedList);
    EXPECT_GT(platform::headless::Now(), platform::UnitsFromMs(80000));
    EXPECT_EQ(FolderNames(), before) << "the playback wrote a file";

    std::string otherEnd = text.substr(0, text.rfind(" end ")) + " end 255\n";
    platform::PlayedRun differs = PlayInProcess(otherEnd);
    EXPECT_EQ(differs.outcome, platform::ReplayOutcome::Differs);
    EXPECT_NE(differs.difference.find("exit code 255"), std::string::npos) << differs.difference;
}

// A playback stopped at a count stops at that count's own progress point: the recorded run had
// passed exactly that many, and the playback gives the inputs of the count before it stops.
uint32_t PointsPassed = 0;
void PassPoints() {
    for (;;) {
        ++PointsPassed;
        platform::CountProgressPoint();
    }
}

TEST(ReplayStopTest, AStoppedRecordingStopsAtItsOwnCount) {
    platform::headless::Reset();
    std::string text = std::string(Header) + "7 byte 1c\n7 stop\n";
    platform::Recording recording;
    uint32_t line = 0;
    std::string reason;
    ASSERT_TRUE(platform::ParseRecording(text.data(), text.size(), recording, line, reason))
        << reason;
    PointsPassed = 0;
    platform::StartReplay(recording, [] { platform::headless::StopNow(); });
    EXPECT_EQ(platform::RunProgram(PassPoints), platform::headless::StoppedExitCode);
    EXPECT_EQ(platform::FinishReplay(platform::headless::StoppedExitCode),
              platform::ReplayOutcome::Complete);
    EXPECT_EQ(PointsPassed, 8u) << "points 0 to 7: the stop comes at point 7, after its byte";
    platform::headless::Reset();
}

} // namespace
