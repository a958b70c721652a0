// quibbo-golden: records the golden runs afresh, after a deliberate change of what the game
// does: each recording, the digests of its playback and its per-frame dump. `make golden`
// runs it.
// Usage: quibbo-golden SOURCE_DIR (writes SOURCE_DIR/tests/golden/NAME.*), or
//        quibbo-golden --data FOLDER (writes only the golden runs' data files into FOLDER), or
//        quibbo-golden --long GAMES FILE (records into FILE a run of GAMES games of the long
//        game's bot, each until it loses, on those data files).
// The last two are for playing a long run elsewhere: the web edition's test of its share link.
#include "golden.h"

#include "game/counters.h"
#include "platform/os/os_start.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Flushing before the test brings out a write error still waiting in the buffer; a file that
// failed to open also gives false.
bool Write(const fs::path& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file.flush());
}

// A fresh folder with the golden data files and no best scores.
fs::path FreshFolder(const std::string& name) {
    // The folder name is the same each time, so leftovers of an interrupted run are removed first.
    // The current folder changes too, because the data files are written and read by bare names.
    fs::path folder = fs::temp_directory_path() / ("quibbo-golden-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::current_path(folder);
    WriteGoldenData();
    return folder;
}

} // namespace

int main(int argc, char** argv) {
    platform::os::StartProgram();
    if (argc == 3 && std::string(argv[1]) == "--data") {
        fs::create_directories(argv[2]);
        fs::current_path(argv[2]);
        WriteGoldenData();
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--long") {
        // The bot plays until it loses, GAMES games in one run.
        fs::path file = fs::absolute(argv[3]);
        FreshFolder("long");
        std::string text = RecordGolden("long_game", "", UINT16_MAX, std::stoi(argv[2]));
        std::printf("%zu bytes of recording\n", text.size());
        fs::remove_all(fs::temp_directory_path() / "quibbo-golden-long");
        return Write(file, text) ? 0 : 1;
    }
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: quibbo-golden SOURCE_DIR | --data FOLDER | --long GAMES FILE\n");
        return 2;
    }
    fs::path source = fs::absolute(argv[1]);
    fs::path out = source / "tests" / "golden";
    for (const char* name : GoldenNames) {
        FreshFolder(name);
        std::string text = RecordGolden(name, source.string());
        if (std::string(name) == "long_game" && LinesCleared < GoldenBotLines) {
            std::fprintf(stderr,
                         "%s: the bot lost its game after %u rows, before %u: give it "
                         "another seed in golden.cpp\n",
                         name, LinesCleared, GoldenBotLines);
            return 1;
        }
        FreshFolder(name);
        platform::Recording recording;
        uint32_t line = 0;
        std::string reason;
        if (!platform::ParseRecording(text.data(), text.size(), recording, line, reason)) {
            std::fprintf(stderr, "%s: the new recording does not read back, line %u: %s\n", name,
                         line, reason.c_str());
            return 1;
        }
        platform::ReplayOutcome outcome;
        FrameDigests digests = ReplayGolden(recording, outcome);
        if (outcome != platform::ReplayOutcome::Complete) {
            std::fprintf(stderr, "%s: the new recording does not play back as recorded\n", name);
            return 1;
        }
        if (!Write(out / (std::string(name) + ".replay"), text) ||
            !Write(out / (std::string(name) + ".frames"), FormatDigests(digests)) ||
            !Write(out / (std::string(name) + ".states"), FormatStates(digests.states))) {
            std::fprintf(stderr, "%s: cannot write into %s\n", name, out.string().c_str());
            return 1;
        }
        std::printf("%s: %llu frames, exit code %d, %zu bytes of recording\n", name,
                    static_cast<unsigned long long>(digests.frames), digests.exitCode, text.size());
        fs::current_path(source);
        fs::remove_all(fs::temp_directory_path() / ("quibbo-golden-" + std::string(name)));
    }
    return 0;
}
