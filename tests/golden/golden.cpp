/*
 * Runs the game on the headless machine to make recordings, plays recordings back, and boils the
 * state at each wait down to digests that can be stored as text and compared. A recording is
 * driven by a key script, to which the long game adds a bot called at the game's waits; a playback
 * puts a digesting observer in the same place. The bot and the digester keep their progress in
 * file-level variables that each run resets at its start, so only one run can be under way at a
 * time. Each text format has a writer and a parser that must change together.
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
#include "platform/host/keys.h"
#include "platform/host/recording_files.h"
#include "platform/host/sha256.h"
#include "platform/pc/system.h"
#include "platform/pc/video.h"
#include "scores/highscores.h"
#include "timing_input/keyboard.h"
#include "timing_input/last_key.h"
#include "timing_input/timer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

const char* const GoldenNames[3] = {"long_game", "short_game", "break_on_title"};
// The order matches the indexes StateNow fills. The first letters must stay distinct, because
// FormatStates and ParseStates use them as the tags of the parts.
const char* const StatePartNames[StateParts] = {"screen", "well", "piece", "counters"};

namespace {

// --- the long game's player ----------------------------------------------------------------

bool GameSeen = false;
// Set once Esc has been scheduled for the current game, so that the frames until the game reacts
// do not schedule it again.
bool Ended = false;
uint16_t BotLines = GoldenBotLines; // the rows the bot clears before it ends a game
// Counted down at name entry, not at the start of a game.
int GamesLeft = 1;                  // the games the bot plays before it quits
bool NameTyped = false;

// Called at the game's waits with their length. While the game owns the keyboard it plays or ends
// the game; otherwise it does nothing until a game has been seen, and then types the name once.
void BotFrame(int32_t units) {
    if (platform::GameOwnsKeyboard()) {
        // NameTyped still being set while a game has the keyboard means that a new game has begun,
        // so both marks of the last one are cleared.
        if (NameTyped) Ended = NameTyped = false; // the next game
        GameSeen = true;
        if (units > FrameUnits) return; // a line-clear step
        if (LinesCleared < BotLines) {
            SmartBotFrame();
        } else if (!Ended) {
            Ended = true;
            const platform::KeyInfo& esc = *platform::FindKey("Esc");
            // Esc goes down one unit from now and up after 60 ms. Both are scheduled ahead, as
            // this function must return for the game to go on.
            platform::headless::ScheduleKey(platform::headless::Now() + 1, esc, 0, true);
            platform::headless::ScheduleKey(platform::headless::Now() + platform::UnitsFromMs(60),
                                            esc, 0, false);
        }
        return;
    }
    if (!GameSeen || NameTyped) return;
    // Name entry: a name, Enter, and Q on the title screen that follows.
    NameTyped = true;
    // Everything is scheduled in one go: ten characters from 400 ms at steps of 90 ms leave the
    // time at 1300 ms, Enter follows at 1600 ms and the last key at 2800 ms.
    uint64_t at = platform::headless::Now() + platform::UnitsFromMs(400);
    for (const char* c = "Golden Bot"; *c != 0; ++c, at += platform::UnitsFromMs(90))
        platform::headless::ScheduleCharacter(at, static_cast<uint8_t>(*c));
    platform::headless::ScheduleCharacter(at + platform::UnitsFromMs(300), '\r');
    // The count drops before it is tested: with two games the first name entry leaves 1 and
    // presses p, the second leaves 0 and presses q.
    platform::headless::ScheduleCharacter(at + platform::UnitsFromMs(1500),
                                          --GamesLeft > 0 ? 'p' : 'q');
}

bool ScheduleScript(const std::string& text) {
    platform::headless::ScriptError error{};
    return platform::headless::ScheduleKeyScript(text.data(), text.size(), error);
}

// Binary mode keeps line endings as they are. A file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// --- the state digest -----------------------------------------------------------------------

uint64_t Chain = 0;
// Filled by DigestFrame during a playback; ReplayGolden adds the closing values and returns a
// copy.
FrameDigests Digests;

// Takes eight bytes at a time and the rest singly, so 12 bytes make one word and four single
// steps. Mixing the same bytes in differently split calls can therefore give another result, which
// would put stored digests out of date.
uint64_t Mix(uint64_t hash, const void* data, size_t length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        // Copied because the data may not be aligned for a 64-bit read. The word has the machine's
        // byte order, so digests match only between machines of the same order.
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * 0x100000001B3ull;
        // Multiplication carries differences only towards the high bits; the shift brings them
        // back down.
        hash ^= hash >> 29;
    }
    for (; i < length; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001B3ull;
    return hash;
}

// Hashes the bytes of the object, so its size matters: callers convert to a fixed-width type
// first. A type with padding must not be passed, as the padding would be hashed too.
template <typename T> uint64_t MixValue(uint64_t hash, const T& value) {
    return Mix(hash, &value, sizeof value);
}

uint64_t PrintFrame = 0; // the frame whose state is printed, from 1; 0 for none
// Belongs to the caller of ReplayGolden, and is null again once the playback has finished.
std::string* Printed = nullptr;
std::vector<uint8_t> ScreenBefore; // the screen after the frame before, while printing

// The digest of each part of the state, for the per-frame dump.
FrameState StateNow() {
    // Each part starts from this same value and not from the frame before, so equal parts give
    // equal digests whatever came earlier.
    const uint64_t seed = 0xCBF29CE484222325ull;
    FrameState state{};
    uint64_t screen = Mix(seed, platform::VideoMemory(), 64000);
    // 16 bits of each: the chain of the whole state still tells any difference.
    auto fold = [](uint64_t hash) {
        // Folds the four 16-bit quarters together: 0x1234000000000001 becomes 0x1235.
        return static_cast<uint16_t>(hash ^ hash >> 16 ^ hash >> 32 ^ hash >> 48);
    };
    state.parts[0] = fold(Mix(screen, platform::DacEntries(), 768));
    state.parts[1] = fold(Mix(seed, Playfield, sizeof Playfield));
    uint64_t piece = seed;
    for (int32_t value : {int32_t{PieceKind}, int32_t{PieceRotation}, int32_t{PieceX},
                          int32_t{PieceY}, int32_t{NextKind}})
        piece = MixValue(piece, value);
    state.parts[2] = fold(piece);
    uint64_t counters = Mix(seed, HighScoreTable, sizeof HighScoreTable);
    for (int i = 0; i < 128; ++i)
        counters = MixValue(counters, uint8_t{KeyState[i]});
    for (int32_t value : {Score, ShownScore, int32_t{Level}, int32_t{LinesCleared},
                          int32_t{FallDelay}, int32_t{GameOverFlag}, int32_t{LastKey}})
        counters = MixValue(counters, value);
    state.parts[3] = fold(counters);
    return state;
}

// One link of the chain: what the player sees (screen and colours) and what the game keeps.
void DigestFrame(int32_t) {
    // Starting from the last link makes a single differing frame change the links after it as
    // well. The constant keeps the first hash from being zero, which a stretch of zero bytes would
    // leave at zero.
    uint64_t hash = Chain ^ 0xCBF29CE484222325ull;
    hash = Mix(hash, platform::VideoMemory(), 64000);
    hash = Mix(hash, platform::DacEntries(), 768);
    hash = Mix(hash, Playfield, sizeof Playfield);
    // Copied one entry at a time into plain bytes, so that Mix gets exactly 128 of them.
    uint8_t keys[128];
    for (int i = 0; i < 128; ++i)
        keys[i] = KeyState[i];
    hash = Mix(hash, keys, sizeof keys);
    hash = Mix(hash, HighScoreTable, sizeof HighScoreTable);
    // The order of this list is part of the digest: moving, adding or dropping a value changes the
    // chain from the first frame on.
    for (int32_t value : {int32_t{PieceKind}, int32_t{PieceRotation}, int32_t{PieceX},
                          int32_t{PieceY}, int32_t{NextKind}, Score, ShownScore, int32_t{Level},
                          int32_t{LinesCleared}, int32_t{FallDelay}, int32_t{FallCounter},
                          int32_t{InputDelay}, int32_t{GameOverFlag}, int32_t{LastKey}})
        hash = MixValue(hash, value);
    Chain = hash;
    Digests.states.push_back(StateNow());
    // The count goes up before the test, so frames are numbered from 1 and the first checkpoint
    // falls after frame 1000.
    if (++Digests.frames % FrameDigests::CheckpointFrames == 0)
        Digests.checkpoints.push_back(Chain);
    if (PrintFrame == 0 || Printed == nullptr) return;
    if (Digests.frames == PrintFrame) {
        *Printed = PrintFrameState(ScreenBefore);
        // Zero makes later calls return above without printing again, while the stop scheduled one
        // unit ahead ends the run.
        PrintFrame = 0;
        platform::headless::StopAt(platform::headless::Now() + 1);
    } else {
        // Kept after each frame before the wanted one, so that PrintFrameState can compare it with
        // the screen of the next.
        ScreenBefore.assign(platform::VideoMemory(), platform::VideoMemory() + 64000);
    }
}

void WriteFile(const char* name, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Writes the two sizes as words with the low byte first, 320 as 0x40 0x01, and then the rows from
// the top. The colour is a plain function pointer, so a lambda passed here cannot capture
// anything.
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
        // The remainders keep the components within 0 to 63: entry 100 gets 36, 44 and 60.
        palette[i * 3] = static_cast<uint8_t>(i % 64);
        palette[i * 3 + 1] = static_cast<uint8_t>(i * 3 % 64);
        palette[i * 3 + 2] = static_cast<uint8_t>(i * 7 % 64);
    }
    palette[45] = palette[46] = palette[47] = 63; // entry 15 white
    WriteFile("klotzo.pal", palette);
    // Tile n: a pattern of its own, the empty tile all colour 0.
    std::vector<uint8_t> tiles(104, 0);
    for (int tile = 1; tile <= 23; ++tile) {
        // Static because the lambda below may use such a variable without capturing it.
        static int kind;
        kind = tile;
        AppendImage(tiles, 10, 10, [](int x, int y) {
            // The cast wraps at 256: the last pixel of tile 23 is 253 + 27 + 9 = 289, stored as
            // 33.
            return kind == 1 ? uint8_t{0} : static_cast<uint8_t>(kind * 11 + x * 3 + y);
        });
        // Brings the file to a whole number of 104-byte records, counting the zero record in
        // front. A 10 by 10 image already fills its record exactly.
        tiles.resize(104 * (tile + 1), 0);
    }
    WriteFile("lev.dat", tiles);
    std::vector<uint8_t> font;
    for (int glyph = 1; glyph <= 75; ++glyph) {
        static int number;
        number = glyph;
        AppendImage(font, 7, 8, [](int x, int y) {
            // Column 6 stays blank as the gap between letters. The ink is 100 plus the glyph's
            // number, 101 to 175, so glyphs differ in colour even where their patterns repeat.
            return (x + y + number) % 3 == 0 || x == 6 ? uint8_t{0}
                                                       : static_cast<uint8_t>(100 + number);
        });
    }
    WriteFile("yellow.fnx", font);
    std::vector<uint8_t> title, play;
    AppendImage(title, 320, 200,
                [](int x, int y) { return static_cast<uint8_t>(16 + (x / 8 + y / 5) % 8); });
    // Uses colours 40 to 47 where the title uses 16 to 23, so the two pictures have no pixel value
    // in common.
    AppendImage(play, 320, 200,
                [](int x, int y) { return static_cast<uint8_t>(40 + (x / 5 ^ y / 8) % 8); });
    WriteFile("klotzo.vpc", title);
    WriteFile("hint1.vpc", play);
}

std::string RecordGolden(const std::string& name, const std::string& sourceDir, uint16_t lines,
                         int games) {
    platform::headless::FreshStart();
    BotLines = lines;
    GamesLeft = games;
    platform::StartRecording();
    // Left over from an earlier run in the same process, these would make the bot skip its name or
    // its Esc.
    GameSeen = Ended = NameTyped = false;
    if (name == "long_game") {
        StartSmartBot(5);
        platform::headless::SetTimeOfDay(9, 41, 27, 35);
        // This tap comes from the script, because the bot does nothing before it has seen a game.
        ScheduleScript("700 tap P\n");
        platform::headless::SetIdleObserver(BotFrame);
    } else if (name == "short_game") {
        // The run is read from the example script in the docs, so an edit there changes what gets
        // recorded.
        ScheduleScript(ReadText(sourceDir + "/docs/examples/short_game.keys"));
    } else {
        // Any name other than the two above ends up here.
        ScheduleScript("900 break\n");
    }
    int code = platform::RunProgram(QuibboProgram);
    // Taken away before anything else runs, so that BotFrame is not called in a later run that
    // sets no observer of its own.
    platform::headless::SetIdleObserver(nullptr);
    return platform::FinishRecording(code, platform::headless::WasStopped());
}

FrameDigests ReplayGolden(const platform::Recording& recording, platform::ReplayOutcome& outcome,
                          uint64_t printFrame, std::string* printed) {
    platform::headless::FreshStart();
    Chain = 0;
    Digests = FrameDigests{};
    // With a frame to print the playback is cut short, so its digests are not comparable with
    // those of a full one.
    PrintFrame = printFrame;
    Printed = printed;
    // A first screen of all zeros: when frame 1 is printed, its nonzero pixels count as changed.
    ScreenBefore.assign(64000, 0);
    platform::StartReplay(recording, [] { platform::headless::StopNow(); });
    platform::headless::SetIdleObserver(DigestFrame);
    int code = platform::RunProgram(QuibboProgram);
    platform::headless::SetIdleObserver(nullptr);
    outcome = platform::FinishReplay(code);
    PrintFrame = 0;
    Printed = nullptr;
    // Covers the frames since the last checkpoint too: after 2500 frames the checkpoints stand at
    // 1000 and 2000, and only this value tells a change in the last 500.
    Digests.last = Chain;
    Digests.exitCode = code;
    // The word also keeps the line readable for ParseDigests, which needs something after the
    // name.
    if (!platform::GameFileDigest("scores.hgh", Digests.scores)) Digests.scores = "none";
    return Digests;
}

// The order is fixed: a comment, the frame count, the checkpoints, the last link, the exit code
// and the scores. ParseDigests reads the lines by position.
std::string FormatDigests(const FrameDigests& digests) {
    std::string text =
        "# The state digests of a golden run's playback; `make golden` writes them.\n";
    char line[96];
    std::snprintf(line, sizeof line, "frames %llu\n",
                  static_cast<unsigned long long>(digests.frames));
    text += line;
    for (size_t i = 0; i < digests.checkpoints.size(); ++i) {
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

// Stops at the first line that does not fit; digests then holds what was read up to there, so it
// is of use only when the result is true.
bool ParseDigests(const std::string& text, FrameDigests& digests) {
    digests = FrameDigests{};
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line); // the comment
    unsigned long long frames = 0, at = 0, value = 0;
    if (!std::getline(lines, line) || std::sscanf(line.c_str(), "frames %llu", &frames) != 1)
        return false;
    digests.frames = frames;
    // The number of checkpoint lines follows from the frame count: 2500 frames need exactly two,
    // numbered 1000 and 2000. A third would be taken for the "last" line and refused.
    for (uint64_t i = 1; i <= frames / FrameDigests::CheckpointFrames; ++i) {
        if (!std::getline(lines, line) ||
            std::sscanf(line.c_str(), "%llu %llx", &at, &value) != 2 ||
            at != i * FrameDigests::CheckpointFrames)
            return false;
        digests.checkpoints.push_back(value);
    }
    // Room for the 79 characters the format allows and the closing zero; a SHA-256 in hexadecimal
    // takes 64.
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

std::string PrintFrameState(const std::vector<uint8_t>& screenBefore) {
    std::string text =
        "the well (rows -4 to 19, columns 1 to 9; . for empty, else the cell's tile):\n";
    char line[160];
    for (int row = PlayfieldTopRow; row <= PlayfieldBottomRow; ++row) {
        std::snprintf(line, sizeof line, "  %3d ", row);
        text += line;
        for (int col = 1; col <= PlayfieldColumns; ++col) {
            uint8_t cell = PlayfieldCell(col, row);
            // The temporary string lives until the whole call has ended, so its characters are
            // still valid while they are formatted.
            std::snprintf(line, sizeof line, "%3s",
                          cell == EmptyCell ? "." : std::to_string(cell).c_str());
            text += line;
        }
        text += "\n";
    }
    std::snprintf(line, sizeof line,
                  "the piece: kind %d, rotation %d, at column %d row %d; next kind %d\n", PieceKind,
                  PieceRotation, PieceX, PieceY, NextKind);
    text += line;
    std::snprintf(line, sizeof line,
                  "the counters: score %d (shown %d), level %d, rows %d, fall delay %d, "
                  "fall counter %d, input delay %d, game over %d, last key %d\n",
                  Score, ShownScore, Level, LinesCleared, FallDelay, FallCounter, InputDelay,
                  GameOverFlag ? 1 : 0, LastKey);
    text += line;
    const uint8_t* screen = platform::VideoMemory();
    // The box starts inside out, so the first changed pixel sets all four sides: a single one at x
    // 5, y 7 gives 5 to 5 and 7 to 7.
    int changed = 0, top = 200, bottom = -1, left = 320, right = -1;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // With a screen before of any other size nothing can be compared, and all 64000 pixels
            // count as changed.
            if (screenBefore.size() == 64000 && screen[y * 320 + x] == screenBefore[y * 320 + x])
                continue;
            ++changed;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // Without a change the box still has its inside-out starting values, so it is not printed.
    if (changed == 0)
        std::snprintf(line, sizeof line, "the screen: as after the frame before\n");
    else
        std::snprintf(line, sizeof line,
                      "the screen: %d pixels changed since the frame before, in x %d to %d, "
                      "y %d to %d\n",
                      changed, left, right, top, bottom);
    return text + line;
}

uint64_t FirstDifferentFrame(const std::vector<FrameState>& shown,
                             const std::vector<FrameState>& expected, std::string& parts) {
    parts.clear();
    // Only the frames both playbacks have are compared part by part; a difference in length is
    // looked at afterwards.
    size_t common = std::min(shown.size(), expected.size());
    for (size_t i = 0; i < common; ++i) {
        if (shown[i] == expected[i]) continue;
        for (int part = 0; part < StateParts; ++part) {
            if (shown[i].parts[part] == expected[i].parts[part]) continue;
            parts += (parts.empty() ? "" : ", ") + std::string(StatePartNames[part]);
        }
        return i + 1;
    }
    if (shown.size() == expected.size()) return 0;
    // Equal as far as both go, so the first frame that only one of them has is the difference: 900
    // frames shown against 1000 expected give frame 901 and "the playback ended".
    parts = shown.size() < expected.size() ? "the playback ended" : "the playback went on";
    return common + 1;
}

std::string FormatStates(const std::vector<FrameState>& states) {
    std::string text =
        "# A golden run's playback, frame by frame: FRAME and a digest of each part of the\n"
        "# state that changed (s screen, w well, p piece, c counters); `make golden`\n"
        "# writes it.\n";
    // A space, the letter, four digits and the closing zero take seven bytes.
    char part[8];
    FrameState before{};
    for (size_t i = 0; i < states.size(); ++i) {
        std::string line;
        for (int p = 0; p < StateParts; ++p) {
            // The first frame has nothing before it and writes all its parts, even those that are
            // zero.
            if (i > 0 && states[i].parts[p] == before.parts[p]) continue;
            std::snprintf(part, sizeof part, " %c%04x", StatePartNames[p][0],
                          static_cast<unsigned>(states[i].parts[p]));
            line += part;
        }
        if (!line.empty()) text += std::to_string(i + 1) + line + "\n";
        before = states[i];
    }
    // The count lets ParseStates restore unchanged frames at the end: three frames of which only
    // the second changed the well give lines for 1 and 2, then "3 end".
    return text + std::to_string(states.size()) + " end\n";
}

bool ParseStates(const std::string& text, std::vector<FrameState>& states) {
    states.clear();
    std::istringstream lines(text);
    std::string line;
    // Carries the parts from line to line, since a line names only those that changed.
    FrameState now{};
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        unsigned long long frame = 0;
        std::string word;
        // Frame 0 and going backwards are refused. The last number may come again, as it does on
        // the end line when the last frame changed something.
        if (!(words >> frame) || frame == 0 || frame < states.size()) return false;
        // The frames between changed nothing.
        if (frame > states.size()) states.resize(frame, now);
        int parts = 0;
        while (words >> word) {
            // The end must stand alone after its number. By now the list has been extended to that
            // number with copies of the last state.
            if (word == "end") return parts == 0 && !(words >> word);
            int p = 0;
            while (p < StateParts && word[0] != StatePartNames[p][0])
                ++p;
            unsigned value = 0;
            char extra = 0;
            // The %c catches a word whose digits stop early: "w12g4" reads 12 and then g, so two
            // values come back and the word is refused.
            if (p == StateParts || word.size() != 5 ||
                std::sscanf(word.c_str() + 1, "%4x%c", &value, &extra) != 1)
                return false;
            now.parts[p] = static_cast<uint16_t>(value);
            ++parts;
        }
        if (parts == 0) return false;
        // The list ends at this line's frame, so the last entry is the one to set.
        states.back() = now;
    }
    return false; // no end line: cut short
}
