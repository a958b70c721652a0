// Recordings: the digest they keep of each file, reading one and refusing a damaged one with
// its line, refusing a folder that is not the one the run started in, and whole runs recorded
// and played back by quibbo-headless to the same exit code, best scores and screens.
#include "game/program.h"
#include "platform/backend.h"
#include "platform/replay.h"
#include "platform/sha256.h"
#include "runner_support.h"
#include "support.h"

#include <filesystem>
#include <fstream>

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
    // The digests are kept in the order of the header: klotzo.pal is 0, lev.dat is 1 and
    // scores.hgh is 5.
    EXPECT_EQ(recording.digests[1], std::string(64, '1'));
    EXPECT_EQ(recording.digests[5], "none");
    EXPECT_TRUE(recording.timeKnown);
    // Packs the four parts into one number so that one check covers them: 09:41:27.35 becomes
    // 9000000 + 410000 + 2700 + 35.
    EXPECT_EQ(recording.hour * 1000000 + recording.minute * 10000 + recording.second * 100 +
                  recording.hundredths,
              9412735);
    using K = platform::RecordedInput;
    // Fatal if it fails, since the loop below indexes six entries.
    ASSERT_EQ(recording.inputs.size(), 6u);
    // Keys and bytes are written in hexadecimal, while the value after "waited" is decimal.
    // Several inputs may share one count, and they keep the order of their lines.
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

    // A recording of a stopped run ends in a "stop" line instead of "end". This one also leaves
    // out the time, which is optional, and is read into the recording already used above.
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
        // Only a part of the expected reason; the rest of the wording may change without breaking
        // the test.
        const char* says;
    } cases[] = {
        {"", 1, "not a QUIBBO recording"},
        {"QUIBBO recording 2\n", 1, "not a QUIBBO recording"},
        {"QUIBBO recording 1\nversion 1\n", 2, "program"},
        {header.substr(0, header.find("lev.dat")), 4, "lev.dat DIGEST"},
        {header.substr(0, header.find("lev.dat")) + "lev.dat 12\n", 4, "lev.dat DIGEST"},
        {header.substr(0, header.find("scores.hgh")) + "scores.hgh " + std::string(64, 'A') + "\n",
         8, "scores.hgh none"},
        {header, 9, "no end line"},
        {header + "1 key 1970\n", 10, "no end line"},
        {header + "time 25:00:00.00\nend 0\n", 9, "HH:MM:SS.CC"},
        {header + "time 12:00:00.00\ntime 12:00:00.00\nend 0\n", 10, "second time"},
        {header + "1 byte 100\nend 0\n", 9, "byte HH"},
        {header + "1 key 19\nend 0\n", 9, "key HHHH"},
        {header + "1 jump\nend 0\n", 9, "COUNT then"},
        {header + "x byte 10\nend 0\n", 9, "COUNT"},
        {header + "99999999999 byte 10\nend 0\n", 9, "COUNT"},
        {header + "5 byte 10\n4 byte 10\nend 0\n", 10, "goes back"},
        {header + "1 quit 256\nend 0\n", 9, "quit CODE"},
        {header + "end 300\n", 9, "end CODE"},
        {header + "\nend 0\n", 9, "empty line"},
        {header + "end 0\n1 byte 10\n", 10, "nothing may follow"},
        {header + "3 stop\nend 0\n", 10, "nothing may follow"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a line or reason left by the one before cannot pass for this
        // one's.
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

// Each case runs twice, once from a script while recording and once from the recording alone, and
// the two runs are then compared by exit code, best scores and screens.
TEST_F(ReplayRunTest, ARecordedRunPlaysBackToTheSameCodeFileAndScreens) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> options;
        int code;
    } cases[] = {
        {"a whole game with a name", ShortGame, {"--time", "07:15:02.50"}, 0},
        {"stopped in the middle of a game", ShortGame, {"--until", "30000"}, 124},
        {"Ctrl-Break in name entry", "500 tap P\n1000 press Down\n70000 break\n", {}, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed before both runs: the recording notes that there was no scores.hgh, and playback
        // is refused if one is there.
        Fresh();
        // The case's own options go to the recording run only. The playback gets neither the time
        // nor the stopping point, so both have to come from the recording.
        std::vector<std::string> record = c.options;
        for (const char* option :
             {"--record", "run.replay", "--shot", "300:a1.raw", "--shot", "20000:a2.raw", "--shot",
              "80400:a3.raw", "--shot-end", "a4.raw"})
            record.push_back(option);
        RunResult recorded = RunRunner(record, c.script);
        ASSERT_EQ(recorded.code, c.code) << recorded.errors;
        // Read now, because the next step deletes the file before the playback writes its own.
        std::vector<uint8_t> scores = ReadFileBytes("scores.hgh");

        Fresh();
        // The shots are taken at the same times as before but saved under other names, so that
        // each pair can be compared.
        RunResult played =
            RunRunner({"--replay", "run.replay", "--shot", "300:b1.raw", "--shot", "20000:b2.raw",
                       "--shot", "80400:b3.raw", "--shot-end", "b4.raw"});
        EXPECT_EQ(played.code, c.code) << played.errors;
        // The right exit code is not enough: the runner must not have complained about the
        // recording or about a shot either.
        EXPECT_EQ(played.errors.find("run.replay:"), std::string::npos) << played.errors;
        EXPECT_EQ(played.errors.find("none will come"), std::string::npos) << played.errors;
        EXPECT_EQ(ReadFileBytes("scores.hgh"), scores);
        for (const char* shot : {"1", "2", "3", "4"}) {
            std::string a = std::string("a") + shot + ".raw", b = std::string("b") + shot + ".raw";
            if (!FileExists(a)) continue; // the run ended before it
            EXPECT_TRUE(SameScreen(ReadFileBytes(b), ReadFileBytes(a))) << "shot " << shot;
        }
    }
}

TEST_F(ReplayRunTest, ARecordingIsRefusedInAnotherFolderOrDamaged) {
    // A short run that quits on the title screen is enough, as only the checks made before playing
    // matter here.
    ASSERT_EQ(RunRunner({"--record", "run.replay"}, "500 tap Q\n").code, 0);
    std::string text = ReadText("run.replay");
    // The run left a scores.hgh behind; the recorded one started without.
    RunResult withScores = RunRunner({"--replay", "run.replay"});
    EXPECT_EQ(withScores.code, 2);
    EXPECT_NE(withScores.errors.find("started without scores.hgh"), std::string::npos)
        << withScores.errors;
    Fresh();
    std::vector<uint8_t> font = ReadFileBytes("yellow.fnx");
    // Flips one bit of the last byte. The length stays the same, so only the content can give the
    // change away.
    font.back() ^= 1;
    WriteFileBytes("yellow.fnx", font);
    RunResult otherFont = RunRunner({"--replay", "run.replay"});
    EXPECT_EQ(otherFont.code, 2);
    EXPECT_NE(otherFont.errors.find("yellow.fnx differs"), std::string::npos) << otherFont.errors;
    EXPECT_FALSE(FileExists("scores.hgh")) << "a refused recording does not start the program";
    // Puts the undamaged font back; the steps below need a folder that matches the recording.
    CopyDataFiles();

    // The text finishes with "end 0" and a newline, six bytes, so dropping four leaves "en": a
    // last line that is broken, not absent.
    WriteText("cut.replay", text.substr(0, text.size() - 4));
    RunResult cut = RunRunner({"--replay", "cut.replay"});
    EXPECT_EQ(cut.code, 2);
    EXPECT_NE(cut.errors.find("cut.replay:"), std::string::npos) << cut.errors;
    EXPECT_NE(cut.errors.find("end"), std::string::npos) << cut.errors;

    // A file in another case is the same file, for the recording as for the game.
    Fresh();
    std::filesystem::rename("lev.dat", "LEV.DAT");
    RunResult otherCase = RunRunner({"--replay", "run.replay"});
    EXPECT_EQ(otherCase.code, 0) << otherCase.errors;
    // Back to the usual spelling, so that the remaining refusals cannot be due to the renamed
    // file.
    std::filesystem::rename("LEV.DAT", "lev.dat");

    // Options that do not go together, and a recording that is not there, give the same exit code
    // 2 as a refused one.
    EXPECT_EQ(RunRunner({"--replay", "run.replay", "--keys", "run.replay"}).code, 2);
    EXPECT_EQ(RunRunner({"--record", "x.replay", "--pieces", "1,2"}).code, 2);
    EXPECT_EQ(RunRunner({"--replay", "missing.replay"}).code, 2);
}

// A run ended from outside (the desktop's window closed) in the middle of a game: a headless
// stand-in ends it at a frame, and the playback ends at the same place with the same screen.
uint64_t EndAt = 0;
// The time is compared with >= because the observer may not be called at exactly the wanted
// moment. The argument is not used; it is there to fit the observer's signature.
void EndFromOutsideAt(int32_t) {
    if (headless::Now() >= EndAt) platform::EndFromOutside(0);
}

// Runs inside the test process, not through the runner, because the end has to come from a
// function of the test's own.
TEST_F(ReplayRunTest, AnEndFromOutsidePlaysBackAtItsPlace) {
    headless::ScheduleKey(headless::UnitsFromMs(500), *platform::FindKey("P"), 0, true);
    headless::ScheduleKey(headless::UnitsFromMs(501), *platform::FindKey("P"), 0, false);
    // Left is never released, so the run ends with a key still held down.
    headless::ScheduleKey(headless::UnitsFromMs(2000), *platform::FindKey("Left"), 0, true);
    // Set before the observer is installed; at its initial 0 the run would be ended at the first
    // call.
    EndAt = headless::UnitsFromMs(9000);
    headless::SetIdleObserver(EndFromOutsideAt);
    platform::StartRecording();
    ASSERT_EQ(platform::RunProgram(QuibboProgram), 0);
    std::string text = platform::FinishRecording(0, false);
    uint8_t recorded[64000];
    // The screen must be copied before the reset and the second run, which draws over it.
    headless::CaptureScreen(recorded);
    EXPECT_NE(text.find(" quit 0\n"), std::string::npos) << text;

    headless::Reset();
    platform::Recording recording;
    uint32_t line = 0;
    std::string reason;
    ASSERT_TRUE(platform::ParseRecording(text.data(), text.size(), recording, line, reason));
    // Keys of this machine's own are not the recording's: they are left out.
    headless::ScheduleKey(headless::UnitsFromMs(300), *platform::FindKey("Q"), 0, true);
    platform::StartReplay(recording, [] { headless::StopNow(); });
    EXPECT_EQ(platform::RunProgram(QuibboProgram), 0);
    // Complete tells a playback that ran to its recorded end from one that was broken off, which
    // the exit code alone might not show.
    EXPECT_EQ(platform::FinishReplay(0), platform::ReplayOutcome::Complete);
    uint8_t played[64000];
    headless::CaptureScreen(played);
    EXPECT_TRUE(SameScreen(std::vector<uint8_t>(played, played + 64000),
                           std::vector<uint8_t>(recorded, recorded + 64000)));
}

// The whole game is recorded first, so at 20000 ms the playback still has plenty of input left
// when Esc breaks it off.
TEST_F(ReplayRunTest, EscStopsAPlayback) {
    ASSERT_EQ(RunRunner({"--record", "run.replay"}, ShortGame).code, 0);
    // The recorded run has left its best scores behind, and the playback should start as that run
    // did, without any.
    Fresh();
    std::string text = ReadText("run.replay");
    platform::Recording recording;
    uint32_t line = 0;
    std::string reason;
    ASSERT_TRUE(platform::ParseRecording(text.data(), text.size(), recording, line, reason));
    // Esc in the middle of the game, as a viewer of the window presses it.
    headless::ScheduleKey(headless::UnitsFromMs(20000), *platform::FindKey("Esc"), 0, true);
    platform::StartReplay(recording, [] { headless::StopNow(); });
    // The run reports the code of a stopped run, not the 0 that the recorded game ended with.
    EXPECT_EQ(platform::RunProgram(QuibboProgram), headless::StoppedExitCode);
    EXPECT_EQ(platform::FinishReplay(headless::StoppedExitCode), platform::ReplayOutcome::Escaped);
    // A margin of 20 ms either way, as the stop need not fall on the exact moment of the key
    // press.
    EXPECT_NEAR(headless::MsFromUnits(headless::Now()), 20000, 20);
    // No temporary file may be left in the folder by the broken-off run. The length is tested
    // first, because subtracting 4 from a shorter unsigned size would wrap to a huge position.
    for (const std::string& name : FolderNames())
        EXPECT_FALSE(name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) << name;
}

} // namespace
