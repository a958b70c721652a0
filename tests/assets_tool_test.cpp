// The quibbo-assets tool as a user runs it: writing the five files, rendering each format to a
// PNG of the right size, and clear errors for files it cannot use.
#include "asset_bytes.h"

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace {

const std::string Tool = std::string(QUIBBO_BINARY_DIR) + "/quibbo-assets";
const std::string DataFolder = std::string(QUIBBO_BINARY_DIR) + "/data/";

struct ToolRun {
    int code;
    std::string errors;
};

ToolRun RunTool(const std::string& arguments) {
    // The quotes keep a build path with spaces in one piece, while the arguments stay open to the
    // shell, so a caller quotes its own paths. Each run overwrites tool.out and tool.err.
    std::string command = "'" + Tool + "' " + arguments + " >tool.out 2>tool.err";
    int status = std::system(command.c_str());
    std::vector<uint8_t> errors = ReadFileBytes("tool.err");
    // -1 stands for a shell that did not exit normally; no test expects it, so it fails each
    // comparison.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(errors.begin(), errors.end())};
}

// Width and height from a PNG's header, 0 x 0 when the file is not a PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
    std::vector<uint8_t> png = ReadFileBytes(path);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 24 bytes are the signature (8), the first chunk's length and type (4 each), then width
    // at 16 and height at 20.
    if (png.size() < 24 || !std::equal(signature, signature + 8, png.begin())) return {0, 0};
    auto big = [&](size_t at) {
        // PNG numbers have their high byte first: 00 00 02 80 is 640.
        return static_cast<uint32_t>(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 |
                                     png[at + 3]);
    };
    return {big(16), big(20)};
}

using AssetsToolTest = HeadlessTest;

TEST_F(AssetsToolTest, WriteMakesTheBuildsFiles) {
    ToolRun run = RunTool("write fresh/data");
    ASSERT_EQ(run.code, 0) << run.errors;
    // The files are compared byte for byte with those in the build's data folder, so any drift
    // between the two ways of making them shows up here.
    for (const char* name : {"klotzo.pal", "lev.dat", "yellow.fnx", "hint1.vpc", "klotzo.vpc"})
        EXPECT_EQ(ReadFileBytes(std::string("fresh/data/") + name),
                  ReadFileBytes(DataFolder + name))
            << name;
}

TEST_F(AssetsToolTest, RendersEveryFormat) {
    struct Case {
        const char* file;
        const char* options;
        uint32_t width, height;
    };
    // A width of 0 marks a sheet, whose exact size is not held, only that it exceeds 300 x 200.
    // The pictures must match exactly: 320 x 200 at scale 2 gives 640 x 400.
    for (Case c : {Case{"hint1.vpc", "", 320, 200}, Case{"klotzo.vpc", "--scale 2", 640, 400},
                   Case{"klotzo.pal", "", 0, 0}, Case{"lev.dat", "", 0, 0},
                   Case{"yellow.fnx", "--palette '" QUIBBO_BINARY_DIR "/data/klotzo.pal'", 0, 0}}) {
        std::string output = std::string(c.file) + ".png";
        ToolRun run = RunTool("render '" + DataFolder + c.file + "' " + output + " " + c.options);
        ASSERT_EQ(run.code, 0) << c.file << ": " << run.errors;
        std::pair<uint32_t, uint32_t> size = PngSize(output);
        if (c.width != 0) {
            EXPECT_EQ(size, std::make_pair(c.width, c.height)) << c.file;
        } else {
            EXPECT_GT(size.first, 300u) << c.file << ": a sheet";
            EXPECT_GT(size.second, 200u) << c.file << ": a sheet";
        }
    }
}

TEST_F(AssetsToolTest, FilesItCannotUseGetAClearError) {
    std::vector<uint8_t> tiles = ReadFileBytes(DataFolder + "lev.dat");
    // A tile record takes 104 bytes, two size words and 10 x 10 pixels, so tile 5, counted from 0,
    // starts at byte 520. Both bytes of its width word are cleared and its height stays 10.
    tiles[104 * 5] = 0; // tile 5 is now 0 x 10
    tiles[104 * 5 + 1] = 0;
    WriteFileBytes("broken.dat", tiles);
    WriteFileBytes("short.pal", std::vector<uint8_t>(700, 1));
    std::vector<uint8_t> font = ReadFileBytes(DataFolder + "yellow.fnx");
    // A glyph record is 4 size bytes and 7 x 9 pixels, 67 in all. Seven make 469 bytes, and the 10
    // more hold the eighth's sizes and 6 of its 63 pixels. The message counts glyphs from 1.
    font.resize(7 * (4 + 7 * 9) + 10); // seven glyphs and the start of the eighth
    WriteFileBytes("short.fnx", font);
    // A valid picture of 1 x 1 pixel with colour 5; only its ending says nothing about the format,
    // so the same file renders below once --as names it.
    WriteFileBytes("picture.bin", {1, 0, 1, 0, 5});
    struct Case {
        const char* arguments;
        int code;
        const char* message;
    };
    for (Case c :
         {Case{"render broken.dat out.png", 1,
               "quibbo-assets: broken.dat: tile 5 is 0 x 10 pixels; it must have 1 to 100\n"},
          Case{"render short.pal out.png", 1,
               "quibbo-assets: short.pal: a palette needs 768 bytes, the file has 700\n"},
          Case{"render short.fnx out.png", 1,
               "quibbo-assets: short.fnx: the file ends inside glyph 8\n"},
          Case{"render missing.vpc out.png", 1,
               "quibbo-assets: missing.vpc: No such file or directory\n"},
          Case{"render picture.bin out.png", 1,
               "quibbo-assets: picture.bin: cannot tell the format from the ending; use "
               "--as\n"}}) {
        ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.code, c.code) << c.arguments;
        EXPECT_EQ(run.errors, c.message) << c.arguments;
        // All cases name the same output, so a picture left behind by one failure would show here.
        // The render that does succeed has to come after this loop.
        EXPECT_FALSE(FileExists("out.png")) << c.arguments;
    }
    EXPECT_EQ(RunTool("render picture.bin out.png --as picture").code, 0);
    EXPECT_EQ(PngSize("out.png"), std::make_pair(1u, 1u));
    // A command line that makes no sense ends with 2, a file that cannot be used with 1.
    EXPECT_EQ(RunTool("render").code, 2);
    EXPECT_EQ(RunTool("paint x").code, 2);
}

TEST_F(AssetsToolTest, IconsGoIntoTheIconThemesFolders) {
    ToolRun run = RunTool("icons theme");
    ASSERT_EQ(run.code, 0) << run.errors;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        std::string name = std::to_string(size) + "x" + std::to_string(size);
        EXPECT_EQ(PngSize("theme/" + name + "/apps/quibbo.png"),
                  std::make_pair(static_cast<uint32_t>(size), static_cast<uint32_t>(size)))
            << name;
    }
    // The web edition's sizes, named on the command line.
    ASSERT_EQ(RunTool("icons web 192 512").code, 0);
    EXPECT_EQ(PngSize("web/512x512/apps/quibbo.png"), std::make_pair(512u, 512u));
    EXPECT_FALSE(FileExists("web/16x16/apps/quibbo.png"));
    // 513 is one above the accepted 512, and 1e2 would pass as 100 if it were read as a
    // floating-point number.
    for (const char* size : {"7", "513", "x", "1e2"})
        EXPECT_EQ(RunTool(std::string("icons bad ") + size).code, 2) << size;
}

} // namespace
