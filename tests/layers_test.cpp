// The layers, checked in the sources themselves: the game's modules reach the machine only
// through the modelled PC of platform/pc/, the PC reaches the backends only through their
// contract, no module includes one that includes it back, the code every system shares
// (platform/host/, platform/os/) includes no POSIX or Windows header, and a file's namespace
// says the folder it is in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folders of the game's own modules.
const char* const GameFolders[] = {"game", "graphics", "timing_input", "scores"};

// The modelled PC, which the game's modules may use: every header of this folder. The contract of
// the backends (platform/backend.h) and the host code they share (platform/host/) are theirs.
const std::string PcFolder = "platform/pc/";

// The one header outside its folder that the PC includes: what it needs from a backend, and the
// input tap that a recording fills in. Host code and the backends' folders stay out of the PC.
const std::string ContractHeader = "platform/backend.h";

// Pure code that programs without a file service read: the recording's text format (the fuzzer's
// and the board's) and what it stands on, the day of a daily run among it. Of the tree it
// includes only these, the contract's types, the limits and the generated version; its files
// are recording_files', which may reach the system.
const std::set<std::string> PureModules = {"platform/host/daily", "platform/host/data_files",
                                           "platform/host/recording", "platform/host/sha256",
                                           "platform/host/text_numbers"};
const std::set<std::string> PureMayAlsoUse = {"platform/backend", "platform/host/limits",
                                              "platform/host/version"};

// The C++ standard library's headers, the C library's among them in their <c...> names.
const std::set<std::string> StandardHeaders = {"algorithm",
                                               "any",
                                               "array",
                                               "atomic",
                                               "bit",
                                               "bitset",
                                               "cassert",
                                               "cctype",
                                               "cerrno",
                                               "cfloat",
                                               "charconv",
                                               "chrono",
                                               "cinttypes",
                                               "climits",
                                               "clocale",
                                               "cmath",
                                               "compare",
                                               "complex",
                                               "concepts",
                                               "condition_variable",
                                               "cstdarg",
                                               "cstddef",
                                               "cstdint",
                                               "cstdio",
                                               "cstdlib",
                                               "cstring",
                                               "ctime",
                                               "cuchar",
                                               "cwchar",
                                               "cwctype",
                                               "deque",
                                               "exception",
                                               "expected",
                                               "filesystem",
                                               "format",
                                               "forward_list",
                                               "fstream",
                                               "functional",
                                               "initializer_list",
                                               "iomanip",
                                               "ios",
                                               "iosfwd",
                                               "iostream",
                                               "istream",
                                               "iterator",
                                               "limits",
                                               "list",
                                               "map",
                                               "memory",
                                               "mutex",
                                               "new",
                                               "numbers",
                                               "numeric",
                                               "optional",
                                               "ostream",
                                               "queue",
                                               "random",
                                               "ranges",
                                               "ratio",
                                               "set",
                                               "span",
                                               "sstream",
                                               "stack",
                                               "stdexcept",
                                               "string",
                                               "string_view",
                                               "system_error",
                                               "thread",
                                               "tuple",
                                               "type_traits",
                                               "typeinfo",
                                               "unordered_map",
                                               "unordered_set",
                                               "utility",
                                               "variant",
                                               "vector",
                                               "version"};

// The folders of platform/ whose code is written once for every system: beside the standard
// library they may include only the other libraries they need (libpng, for the PNG writer, and
// FFmpeg, which a rule of its own keeps in the video encoder), and nothing of platform/posix/ or
// platform/windows/.
const char* const SharedFolders[] = {"platform/host/", "platform/os/"};
const std::set<std::string> SharedLibraryHeaders = {"png.h"};

// The OS layer's contract, which the systems' folders carry out in its namespace.
const std::string OsNamespace = "os";
const std::set<std::string> SystemFolders = {"posix", "windows"};

// The one file that may include FFmpeg's headers: the video encoder, whose header names none of
// FFmpeg's types, so that FFmpeg stays out of every build without it (Windows, the web).
const std::string VideoEncoder = "platform/host/video_file.cpp";

bool FfmpegHeader(const std::string& name) {
    return name.rfind("libav", 0) == 0 || name.rfind("libswscale/", 0) == 0 ||
           name.rfind("libswresample/", 0) == 0;
}

// One include directive as written, with the delimiters stripped from the name. The kind of
// delimiter is kept because it decides which list the name is checked against.
struct Include {
    std::string name;
    bool quoted; // "name" rather than <name>
};

// Scans line by line without a preprocessor, so an include under a condition counts whichever way
// the condition would go. A line that lacks one of the expected parts is skipped, and a file that
// cannot be opened gives an empty list.
std::vector<Include> IncludesOf(const fs::path& file) {
    std::vector<Include> includes;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, 1, "#") != 0) continue;
        // Blanks may stand before and after the '#'. In "  #  include <unistd.h>" start is 2, word
        // is 5 and the '<' is found at 13.
        size_t word = line.find_first_not_of(" \t", start + 1);
        if (word == std::string::npos || line.compare(word, 7, "include") != 0) continue;
        size_t open = line.find_first_of("\"<", word + 7);
        if (open == std::string::npos) continue;
        // The closing mark has to match the opening one. With '<' at 13 and '>' at 22 the name is
        // the 8 characters from 14 on, "unistd.h".
        size_t close = line.find(line[open] == '"' ? '"' : '>', open + 1);
        if (close == std::string::npos) continue;
        includes.push_back({line.substr(open + 1, close - open - 1), line[open] == '"'});
    }
    return includes;
}

// The module a file belongs to: its path under the root without the extension, so that a
// header and its source are one module.
std::string ModuleOf(const std::string& relative) {
    // "game/play.h" and "game/play.cpp" both give "game/play". Without a dot rfind returns npos
    // and substr keeps the whole string.
    return relative.substr(0, relative.rfind('.'));
}

bool InGameFolder(const std::string& relative) {
    // rfind with position 0 can match only at the start, so this is a prefix test. The added slash
    // keeps a folder whose name merely begins with "game" from passing.
    for (const char* folder : GameFolders)
        if (relative.rfind(std::string(folder) + "/", 0) == 0) return true;
    return false;
}

bool InPcFolder(const std::string& relative) {
    return relative.rfind(PcFolder, 0) == 0;
}

// Whether a file of the game's modules or of the PC may include this one of the tree: the game
// its own modules and the PC, the PC itself and the contract.
bool MayInclude(const std::string& relative, const std::string& included) {
    if (InPcFolder(included)) return true;
    if (InGameFolder(relative)) return InGameFolder(included);
    return included == ContractHeader;
}

bool InSharedFolder(const std::string& relative) {
    for (const char* folder : SharedFolders)
        if (relative.rfind(folder, 0) == 0) return true;
    return false;
}

bool SharedMayInclude(const Include& include) {
    if (!include.quoted)
        return StandardHeaders.count(include.name) != 0 ||
               SharedLibraryHeaders.count(include.name) != 0 || FfmpegHeader(include.name);
    return include.name.rfind("platform/posix/", 0) != 0 &&
           include.name.rfind("platform/windows/", 0) != 0;
}

// The namespaces a file opens (not the aliases it names), each as written: "platform::os".
std::vector<std::string> NamespacesOf(const fs::path& file) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    for (size_t at = text.find("namespace"); at != std::string::npos;
         at = text.find("namespace", at + 9)) {
        bool word = (at == 0 || !(std::isalnum(static_cast<unsigned char>(text[at - 1])) ||
                                  text[at - 1] == '_')) &&
                    at + 9 < text.size() && std::isspace(static_cast<unsigned char>(text[at + 9]));
        if (!word) continue;
        size_t start = text.find_first_not_of(" \t\n", at + 9);
        size_t end = text.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_:", start);
        if (start == std::string::npos || end == std::string::npos || end == start) continue;
        size_t next = text.find_first_not_of(" \t\n", end);
        if (next != std::string::npos && text[next] == '{')
            names.push_back(text.substr(start, end - start));
    }
    return names;
}

// A file of platform/F/ opens no namespace named after another folder of platform/, but for
// the OS layer's, which the systems' folders carry out.
void CheckNamespaces(const fs::path& root, const std::string& relative,
                     std::vector<std::string>& faults) {
    if (relative.rfind("platform/", 0) != 0) return;
    size_t slash = relative.find('/', 9);
    if (slash == std::string::npos) return;
    std::string own = relative.substr(9, slash - 9);
    for (const std::string& name : NamespacesOf(root / relative)) {
        for (size_t at = 0; at <= name.size();) {
            size_t end = name.find("::", at);
            if (end == std::string::npos) end = name.size();
            std::string part = name.substr(at, end - at);
            bool folder = !part.empty() && fs::is_directory(root / "platform" / part);
            bool carried = part == OsNamespace && SystemFolders.count(own) != 0;
            if (folder && part != own && !carried)
                faults.push_back(relative + " opens namespace " + name);
            at = end + 2;
        }
    }
}

// Every fault of the tree under root, one line each; none when the layers hold.
std::vector<std::string> LayerFaults(const fs::path& root) {
    std::vector<std::string> faults;
    std::map<std::string, std::set<std::string>> uses; // module -> modules it includes
    for (const char* top : {"game", "graphics", "timing_input", "scores", "platform"}) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
            std::string relative = fs::relative(entry.path(), root).generic_string();
            std::string module = ModuleOf(relative);
            uses[module];
            CheckNamespaces(root, relative, faults);
            for (const Include& include : IncludesOf(entry.path())) {
                // Pure code has a stricter rule of its own, below.
                if (InSharedFolder(relative) && PureModules.count(module) == 0 &&
                    !SharedMayInclude(include))
                    faults.push_back(relative + " includes " + (include.quoted ? "\"" : "<") +
                                     include.name + (include.quoted ? "\"" : ">"));
                if (include.quoted && fs::exists(root / include.name) &&
                    ModuleOf(include.name) != module)
                    uses[module].insert(ModuleOf(include.name));
                if (PureModules.count(module) != 0 &&
                    !(include.quoted ? PureModules.count(ModuleOf(include.name)) != 0 ||
                                           PureMayAlsoUse.count(ModuleOf(include.name)) != 0
                                     : StandardHeaders.count(include.name) != 0))
                    faults.push_back(relative + " includes " + (include.quoted ? "\"" : "<") +
                                     include.name + (include.quoted ? "\"" : ">") +
                                     ", and it is pure code");
                if (!include.quoted && FfmpegHeader(include.name) && relative != VideoEncoder)
                    faults.push_back(relative + " includes <" + include.name +
                                     ">: FFmpeg belongs to " + VideoEncoder);
                if (!InGameFolder(relative) && !InPcFolder(relative)) continue;
                bool allowed = include.quoted ? MayInclude(relative, include.name) &&
                                                    fs::exists(root / include.name)
                                              : StandardHeaders.count(include.name) != 0;
                if (!allowed)
                    faults.push_back(relative + " includes " + (include.quoted ? "\"" : "<") +
                                     include.name + (include.quoted ? "\"" : ">"));
            }
        }
    }
    // A loop among the modules: a depth-first walk meets a module that is still open.
    std::map<std::string, int> state; // 0 unseen, 1 open, 2 done
    std::vector<std::string> path;
    auto walk = [&](auto& self, const std::string& module) -> void {
        state[module] = 1;
        path.push_back(module);
        for (const std::string& next : uses[module]) {
            if (state[next] == 1) {
                std::string loop;
                for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it)
                    loop += *it + " -> ";
                faults.push_back("include loop: " + loop + next);
            } else if (state[next] == 0) {
                self(self, next);
            }
        }
        path.pop_back();
        state[module] = 2;
    };
    for (const auto& [module, used] : uses)
        if (state[module] == 0) walk(walk, module);
    return faults;
}

// Each line ends in a newline and an empty list gives an empty string, so a comparison with ""
// passes when there are no faults and prints them when there are some.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(Layers, TheTreeKeepsItsLayersAndHasNoIncludeLoops) {
    EXPECT_EQ(Joined(LayerFaults(QUIBBO_SOURCE_DIR)), "");
}

// The check itself, on small trees that each break one rule.
class LayerCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        root =
            fs::temp_directory_path() /
            ("quibbo_layers_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        Write("platform/pc/video.h", "#include <cstdint>\n");
        Write("platform/host/keys.h", "#include <cstdint>\n");
        Write("platform/backend.h", "#include <cstdint>\n");
        Write("platform/sdl/sdl_video.h", "#include \"platform/backend.h\"\n");
        Write("graphics/pages.h", "#include \"platform/pc/video.h\"\n#include <cstdint>\n");
        Write("game/play.h", "#pragma once\n");
    }
    void TearDown() override { fs::remove_all(root); }
    void Write(const std::string& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }
    fs::path root;
};

TEST_F(LayerCheck, FindsEachForbiddenInclude) {
    EXPECT_EQ(Joined(LayerFaults(root)), "") << "the fixture itself keeps the layers";
    struct Case {
        const char* file;
        const char* include;
        const char* fault; // "" when the include is allowed
    };
    const char* const game = "game/play.cpp";
    const char* const pc = "platform/pc/keyboard.cpp";
    for (Case c :
         {Case{game, "<unistd.h>", "game/play.cpp includes <unistd.h>\n"},
          Case{game, "<SDL.h>", "game/play.cpp includes <SDL.h>\n"},
          Case{game, "\"platform/backend.h\"", "game/play.cpp includes \"platform/backend.h\"\n"},
          Case{game, "\"platform/sdl/sdl_video.h\"",
               "game/play.cpp includes \"platform/sdl/sdl_video.h\"\n"},
          Case{game, "\"platform/host/keys.h\"",
               "game/play.cpp includes \"platform/host/keys.h\"\n"},
          Case{game, "\"platform/pc/missing.h\"",
               "game/play.cpp includes \"platform/pc/missing.h\"\n"},
          Case{game, "\"game/missing.h\"", "game/play.cpp includes \"game/missing.h\"\n"},
          Case{pc, "\"platform/backend.h\"", ""},
          Case{pc, "\"platform/host/keys.h\"",
               "platform/pc/keyboard.cpp includes \"platform/host/keys.h\"\n"},
          Case{pc, "\"platform/sdl/sdl_video.h\"",
               "platform/pc/keyboard.cpp includes \"platform/sdl/sdl_video.h\"\n"},
          Case{pc, "\"game/play.h\"", "platform/pc/keyboard.cpp includes \"game/play.h\"\n"},
          Case{pc, "<SDL.h>", "platform/pc/keyboard.cpp includes <SDL.h>\n"}}) {
        std::string start = c.file == game
                                ? "#include \"game/play.h\"\n#include \"graphics/pages.h\"\n"
                                : "#include \"platform/pc/video.h\"\n";
        Write(c.file, start + "#include <cstdint>\n  #  include " + c.include + "\n");
        EXPECT_EQ(Joined(LayerFaults(root)), c.fault) << c.file << " " << c.include;
        fs::remove(root / c.file);
    }
}

TEST_F(LayerCheck, KeepsTheRecordingsTextApartFromFiles) {
    // An include, and whether pure code may have it.
    struct Case {
        const char* include;
        bool allowed;
    };
    for (Case c :
         {Case{"\"platform/host/sha256.h\"", true}, Case{"<cstdio>", true},
          Case{"\"platform/pc/files.h\"", false},
          Case{"\"platform/host/recording_files.h\"", false}, Case{"<sys/stat.h>", false}}) {
        Write("platform/host/recording.cpp", std::string("#include ") + c.include + "\n");
        EXPECT_EQ(Joined(LayerFaults(root)), c.allowed ? std::string()
                                                       : "platform/host/recording.cpp includes " +
                                                             std::string(c.include) +
                                                             ", and it is pure code\n")
            << c.include;
    }
}

// The shared folders include no system's header, and a namespace names its own folder (or, in
// a system's folder, the OS layer it carries out).
TEST_F(LayerCheck, FindsASystemHeaderInSharedCodeAndANamespaceOfAnotherFolder) {
    Write("platform/os/os_files.h", "namespace platform::os {\n}\n");
    Write(
        "platform/posix/posix_files.cpp",
        "#include \"platform/os/os_files.h\"\n#include <unistd.h>\nnamespace platform::os {\n}\n");
    Write("platform/windows/windows_files.cpp",
          "namespace platform {\nnamespace windows {\n}\n}\n");
    EXPECT_EQ(Joined(LayerFaults(root)), "") << "the fixture itself keeps the rules";
    struct Case {
        const char* file;
        const char* text;
        const char* fault;
    };
    for (Case c : {Case{"platform/host/recorded_run.cpp", "#include <sys/stat.h>\n",
                        "platform/host/recorded_run.cpp includes <sys/stat.h>\n"},
                   Case{"platform/os/os_save.cpp", "#include <windows.h>\n",
                        "platform/os/os_save.cpp includes <windows.h>\n"},
                   Case{"platform/host/run.cpp", "#include \"platform/posix/posix_folders.h\"\n",
                        "platform/host/run.cpp includes \"platform/posix/posix_folders.h\"\n"},
                   Case{"platform/host/png_writer.cpp", "#include <png.h>\n", ""},
                   Case{"platform/windows/windows_folders.cpp", "namespace platform::posix {\n}\n",
                        "platform/windows/windows_folders.cpp opens namespace platform::posix\n"},
                   Case{"platform/host/real_time_clock.cpp",
                        "namespace platform {\nnamespace posix {\n}\n}\n",
                        "platform/host/real_time_clock.cpp opens namespace posix\n"},
                   Case{"platform/host/clock.cpp", "namespace platform::os {\n}\n",
                        "platform/host/clock.cpp opens namespace platform::os\n"},
                   Case{"platform/sdl/main.cpp", "namespace os = platform::os;\n", ""}}) {
        Write(c.file, c.text);
        EXPECT_EQ(Joined(LayerFaults(root)), c.fault) << c.file;
        fs::remove(root / c.file);
    }
}

TEST_F(LayerCheck, FfmpegStaysInTheVideoEncoder) {
    const char* const include = "#include <libavcodec/avcodec.h>\n";
    Write("platform/host/video_file.cpp", include);
    EXPECT_EQ(Joined(LayerFaults(root)), "");
    Write("platform/host/video_file.h", include);
    EXPECT_EQ(Joined(LayerFaults(root)),
              "platform/host/video_file.h includes <libavcodec/avcodec.h>: FFmpeg belongs to "
              "platform/host/video_file.cpp\n");
    fs::remove(root / "platform/host/video_file.h");
    Write("platform/sdl/sdl_video.cpp", "#include <libswscale/swscale.h>\n");
    EXPECT_EQ(Joined(LayerFaults(root)),
              "platform/sdl/sdl_video.cpp includes <libswscale/swscale.h>: FFmpeg belongs to "
              "platform/host/video_file.cpp\n");
}

TEST_F(LayerCheck, FindsALoopThroughHeadersAndSources) {
    // No header includes the other module here. The loop appears only because each source counts
    // as one module with its header: play.cpp leads to graphics/pages, and pages.cpp leads back to
    // game/play.
    Write("game/play.cpp", "#include \"game/play.h\"\n#include \"graphics/pages.h\"\n");
    Write("graphics/pages.cpp", "#include \"graphics/pages.h\"\n#include \"game/play.h\"\n");
    // The walk starts at game/play, which sorts before graphics/pages, so the loop is named from
    // there.
    EXPECT_EQ(Joined(LayerFaults(root)),
              "include loop: game/play -> graphics/pages -> game/play\n");
}

} // namespace
