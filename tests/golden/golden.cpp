/*
 * Runs QuibboProgram on the headless machine, once to record it and once to play it back, and
 * boils the playback down to a chain of hashes. Both runs start from ResetGameState and hook in
 * through the idle observer: BotFrame schedules keys for the long game's recording, DigestFrame
 * hashes the state during playback. The bot's flags, the chain and the digests are shared
 * file-level variables, so only one run can be under way at a time. WriteGoldenData must have
 * filled the current folder before either run.
 */
#include "golden.h"

#include "../soak/soak.h"
#include "game/counters.h"
#include "game/pieces.h"
#include "game/play.h"
#include "game/program.h"
#include "graphics/pages.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/headless/script.h"
#include "platform/keys.h"
#include "platform/sha256.h"
#include "platform/system.h"
#include "platform/video.h"
#include "scores/highscores.h"
#include "timing_input/keyboard.h"
#include "timing_input/last_key.h"
#include "timing_input/timer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

// RecordGolden picks a run's input by these names. A new name without its own branch there would
// get the break script.
const char* const GoldenNames[3] = {"long_game", "short_game", "break_on_title"};

namespace {

// --- the long game's player ----------------------------------------------------------------

bool GameSeen = false;
bool Ended = false;
bool NameTyped = false;

// Idle observer of the long game. It only schedules keys ahead of the headless clock; the game
// takes them up on a later wait.
void BotFrame(int32_t units) {
    if (platform::GameOwnsKeyboard()) {
        GameSeen = true;
        if (units > FrameUnits) return; // a line-clear step
        if (LinesCleared < GoldenBotLines) {
            SmartBotFrame();
        } else if (!Ended) {
            // Set at once, since further frames may pass before the game reacts to Esc, and each
            // would schedule it again.
            Ended = true;
            const platform::KeyInfo& esc = *platform::FindKey("Esc");
            headless::ScheduleKey(headless::Now() + 1, esc, 0, true);
            headless::ScheduleKey(headless::Now() + headless::UnitsFromMs(60), esc, 0, false);
        }
        return;
    }
    // The keyboard is also not the game's before play starts, so GameSeen tells name entry from
    // the first title screen.
    if (!GameSeen || NameTyped) return;
    // Name entry: a name, Enter, and Q on the title screen that follows.
    NameTyped = true;
    // Each time builds on the last: ten characters from 400 ms to 1210 ms, which leaves `at` near
    // 1300, so Enter falls at about 1600 ms and Q at 2800 ms.
    uint64_t at = headless::Now() + headless::UnitsFromMs(400);
    for (const char* c = "Golden Bot"; *c != 0; ++c, at += headless::UnitsFromMs(90))
        headless::ScheduleCharacter(at, static_cast<uint8_t>(*c));
    headless::ScheduleCharacter(at + headless::UnitsFromMs(300), '\r');
    headless::ScheduleCharacter(at + headless::UnitsFromMs(1500), 'q');
}

bool ScheduleScript(const std::string& text) {
    headless::ScriptError error{};
    return headless::ScheduleKeyScript(text.data(), text.size(), error);
}

std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// --- the state digest -----------------------------------------------------------------------

uint64_t Chain = 0;
// DigestFrame adds frames and checkpoints as the playback runs; ReplayGolden clears it beforehand
// and fills in the rest once the program has ended.
FrameDigests Digests;

// Takes eight bytes per step, then the remainder singly: 768 bytes make 96 steps and no remainder.
// Words are read in the host's byte order, so stored digests compare only between hosts that share
// it.
uint64_t Mix(uint64_t hash, const void* data, size_t length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * 0x100000001B3ull;
        // Multiplication carries changes only towards the high bits; this folds them back down.
        hash ^= hash >> 29;
    }
    for (; i < length; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

template <typename T> uint64_t MixValue(uint64_t hash, const T& value) {
    return Mix(hash, &value, sizeof value);
}

// One link of the chain: what the player sees (screen and colours) and what the game keeps.
void DigestFrame(int32_t) {
    // Starting from the previous link carries a difference in one frame into the links after it,
    // so a checkpoint also covers the frames before it.
    uint64_t hash = Chain ^ 0xCBF29CE484222325ull;
    hash = Mix(hash, platform::VideoMemory(), 64000);
    hash = Mix(hash, platform::DacEntries(), 768);
    hash = Mix(hash, Playfield, sizeof Playfield);
    // Mix takes a pointer to plain memory, while the key states are handled as volatile, hence the
    // copy.
    uint8_t keys[128];
    for (int i = 0; i < 128; ++i)
        keys[i] = KeyState[i];
    hash = Mix(hash, keys, sizeof keys);
    hash = Mix(hash, HighScoreTable, sizeof HighScoreTable);
    // Widening gives each value four bytes whatever its own type. The order is part of the digest:
    // moving or adding a value changes the stored results.
    for (int32_t value : {int32_t{PieceKind}, int32_t{PieceRotation}, int32_t{PieceX},
                          int32_t{PieceY}, int32_t{NextKind}, Score, ShownScore, int32_t{Level},
                          int32_t{LinesCleared}, int32_t{FallDelay}, int32_t{FallCounter},
                          int32_t{InputDelay}, int32_t{GameOverFlag}, int32_t{LastKey}})
        hash = MixValue(hash, value);
    Chain = hash;
    if (++Digests.frames % FrameDigests::CheckpointFrames == 0)
        Digests.checkpoints.push_back(Chain);
}

// The game's variables as a fresh process finds them: a run in the same process as an earlier
// one (the tests) must not start with, say, a key that the earlier run left held.
void ResetGameState() {
    headless::Reset();
    std::memset(Playfield, 0, sizeof Playfield);
    std::memset(HighScoreTable, 0, sizeof HighScoreTable);
    PieceKind = PieceRotation = NextKind = 1;
    PieceX = 4;
    PieceY = -3;
    Score = ShownScore = 0;
    Level = 0;
    LinesCleared = 0;
    FallDelay = 30;
    FallCounter = 0;
    InputDelay = 0;
    GameOverFlag = false;
    LastKey = 0;
    for (volatile uint8_t& key : KeyState)
        key = 0;
    KeyboardHandlerInstalled = 0;
    TimerOverhead = 0;
    DrawTarget = ScreenPage;
    GraphicsActive = 0;
}

void WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Appends a record: width and height as little-endian words, then one byte per pixel, row by row.
// A width of 320 is written as 0x40, 0x01. The colour callback is a plain function pointer, so
// lambdas passed here cannot capture.
void AppendImage(std::vector<uint8_t>& bytes, uint16_t width, uint16_t height,
                 uint8_t (*colour)(int x, int y)) {
    for (uint16_t word : {width, height}) {
        bytes.push_back(static_cast<uint8_t>(word & 0xFF));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes.push_back(colour(x, y));
}

} // namespace

void WriteGoldenData() {
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 256; ++i) {
        // The remainders keep each component within the DAC's range of 0 to 63: entry 100 becomes
        // 36, 44, 60.
        palette[i * 3] = static_cast<uint8_t>(i % 64);
        palette[i * 3 + 1] = static_cast<uint8_t>(i * 3 % 64);
        palette[i * 3 + 2] = static_cast<uint8_t>(i * 7 % 64);
    }
    palette[45] = palette[46] = palette[47] = 63; // entry 15 white
    WriteFile("klotzo.pal", palette);
    // Tile n: a pattern of its own, the empty tile all colour 0.
    std::vector<uint8_t> tiles(104, 0);
    // Tile n starts at byte 104 * n, four bytes of size and 100 pixels, so slot 0 stays zeros and
    // the file ends at 2496 bytes.
    for (int tile = 1; tile <= 23; ++tile) {
        // Static, so that the captureless lambda can read it. The colour sum may pass 255 and
        // wrap: tile 23 at (9, 9) gives 289, stored as 33.
        static int kind;
        kind = tile;
        AppendImage(tiles, 10, 10, [](int x, int y) {
            return kind == 1 ? uint8_t{0} : static_cast<uint8_t>(kind * 11 + x * 3 + y);
        });
        tiles.resize(104 * (tile + 1), 0);
    }
    WriteFile("lev.dat", tiles);
    std::vector<uint8_t> font;
    for (int glyph = 1; glyph <= 75; ++glyph) {
        static int number;
        number = glyph;
        AppendImage(font, 7, 8, [](int x, int y) {
            // Column 6 stays colour 0 in each glyph; the lit pixels use colours 101 to 175, one
            // per glyph.
            return (x + y + number) % 3 == 0 || x == 6 ? uint8_t{0}
                                                       : static_cast<uint8_t>(100 + number);
        });
    }
    WriteFile("yellow.fnx", font);
    std::vector<uint8_t> title, play;
    AppendImage(title, 320, 200,
                [](int x, int y) { return static_cast<uint8_t>(16 + (x / 8 + y / 5) % 8); });
    AppendImage(play, 320, 200,
                [](int x, int y) { return static_cast<uint8_t>(40 + (x / 5 ^ y / 8) % 8); });
    WriteFile("klotzo.vpc", title);
    WriteFile("hint1.vpc", play);
}

std::string RecordGolden(const std::string& name, const std::string& sourceDir) {
    ResetGameState();
    platform::StartRecording();
    // ResetGameState leaves the bot's flags alone, so they are cleared here for a second recording
    // in the same process.
    GameSeen = Ended = NameTyped = false;
    if (name == "long_game") {
        StartSmartBot(5);
        headless::SetTimeOfDay(9, 41, 27, 35);
        ScheduleScript("700 tap P\n");
        headless::SetIdleObserver(BotFrame);
    } else if (name == "short_game") {
        ScheduleScript(ReadText(sourceDir + "/docs/examples/short_game.keys"));
    } else {
        ScheduleScript("900 break\n");
    }
    int code = platform::RunProgram(QuibboProgram);
    headless::SetIdleObserver(nullptr);
    return platform::FinishRecording(code, headless::WasStopped());
}

FrameDigests ReplayGolden(const platform::Recording& recording, platform::ReplayOutcome& outcome) {
    ResetGameState();
    // The chain must start from zero, or the digests would depend on an earlier playback.
    Chain = 0;
    Digests = FrameDigests{};
    platform::StartReplay(recording, [] { headless::StopNow(); });
    headless::SetIdleObserver(DigestFrame);
    int code = platform::RunProgram(QuibboProgram);
    headless::SetIdleObserver(nullptr);
    outcome = platform::FinishReplay(code);
    Digests.last = Chain;
    Digests.exitCode = code;
    // The word "none" also keeps the text form readable, as ParseDigests needs a non-empty word
    // there.
    if (!platform::FileSha256("scores.hgh", Digests.scores)) Digests.scores = "none";
    return Digests;
}

std::string FormatDigests(const FrameDigests& digests) {
    std::string text =
        "# The state digests of a golden run's playback; `make golden` writes them.\n";
    char line[96];
    std::snprintf(line, sizeof line, "frames %llu\n",
                  static_cast<unsigned long long>(digests.frames));
    text += line;
    for (size_t i = 0; i < digests.checkpoints.size(); ++i) {
        // The label is the frame number, so index 0 is written as 1000. ParseDigests reads these
        // lines back in the same order.
        std::snprintf(line, sizeof line, "%llu %016llx\n",
                      static_cast<unsigned long long>((i + 1) * FrameDigests::CheckpointFrames),
                      static_cast<unsigned long long>(digests.checkpoints[i]));
        text += line;
    }
    std::snprintf(line, sizeof line, "last %016llx\nexit %d\n",
                  static_cast<unsigned long long>(digests.last), digests.exitCode);
    text += line;
    text += "scores.hgh " + digests.scores + "\n";
    return text;
}

bool ParseDigests(const std::string& text, FrameDigests& digests) {
    digests = FrameDigests{};
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line); // the comment
    unsigned long long frames = 0, at = 0, value = 0;
    if (!std::getline(lines, line) || std::sscanf(line.c_str(), "frames %llu", &frames) != 1)
        return false;
    digests.frames = frames;
    // The frame count fixes how many checkpoint lines must follow: 2500 frames need exactly 1000
    // and 2000, and a missing, extra or misplaced line gives false. By then `digests` may be
    // partly filled.
    for (uint64_t i = 1; i <= frames / FrameDigests::CheckpointFrames; ++i) {
        if (!std::getline(lines, line) ||
            std::sscanf(line.c_str(), "%llu %llx", &at, &value) != 2 ||
            at != i * FrameDigests::CheckpointFrames)
            return false;
        digests.checkpoints.push_back(value);
    }
    // Room for 79 characters and the terminator; a SHA-256 in hex takes 64.
    char scores[80] = {};
    if (!std::getline(lines, line) || std::sscanf(line.c_str(), "last %llx", &value) != 1)
        return false;
    digests.last = value;
    if (!std::getline(lines, line) || std::sscanf(line.c_str(), "exit %d", &digests.exitCode) != 1)
        return false;
    if (!std::getline(lines, line) || std::sscanf(line.c_str(), "scores.hgh %79s", scores) != 1)
        return false;
    digests.scores = scores;
    return true;
}
