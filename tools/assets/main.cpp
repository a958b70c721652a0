// quibbo-assets: writes QUIBBO's five data files, and renders any file of the five formats to
// PNG for looking at it.
#include "art.h"
#include "data_files.h"
#include "icon_art.h"
#include "render.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Runs one command per call: main picks it by name and argument count, and its result becomes the
// exit status. The commands report trouble by throwing, and main alone turns that into a message:
// std::invalid_argument ends with status 2 and the usage text, any other std::exception with
// status 1. Both icon commands share IconRgba, which joins the icon's indices to the built-in
// palette. Render settles the file's kind first, then the palette, and last has the sheet drawn
// and saved as PNG.
const char Usage[] =
    "usage: quibbo-assets write FOLDER\n"
    "       quibbo-assets icons FOLDER [SIZE...]\n"
    "       quibbo-assets window-icon FILE.h\n"
    "       quibbo-assets render INPUT OUTPUT.png [--palette FILE.pal] [--scale N]\n"
    "                            [--as palette|tiles|font|picture]\n"
    "\n"
    "write   writes klotzo.pal, lev.dat, yellow.fnx, hint1.vpc and klotzo.vpc into FOLDER\n"
    "icons   writes the program's icon as FOLDER/NxN/apps/quibbo.png in the icon theme's\n"
    "        sizes from 16 to 256, or in the SIZEs given (8 to 512)\n"
    "window-icon  writes the window's icon as a C++ header of its pixels\n"
    "render  draws a palette as a swatch, a tile set or a font as a labelled sheet, a picture\n"
    "        as it is. The kind comes from the file's ending (.pal, .dat, .fnx, .vpc) unless\n"
    "        --as names it. Tiles, fonts and pictures are painted with --palette, else with\n"
    "        klotzo.pal beside INPUT, else with QUIBBO's own palette.\n";

int Write(const std::string& folder) {
    std::filesystem::create_directories(folder);
    // The files are made and written one at a time, so a throw part way leaves the earlier ones in
    // the folder.
    for (const art::DataFile& file : art::DataFiles)
        files::WriteBytes((std::filesystem::path(folder) / file.name).string(), file.make());
    return 0;
}

// The icon's palette indices as red, green, blue, alpha; index 0 is clear.
std::vector<uint8_t> IconRgba(int size) {
    std::vector<uint8_t> indices = art::IconPixels(size);
    std::vector<uint8_t> palette = art::PaletteFile();
    std::vector<uint8_t> rgba(indices.size() * 4);
    for (size_t i = 0; i < indices.size(); ++i) {
        sheet::Colour colour = sheet::FromPalette(palette, indices[i]);
        rgba[i * 4 + 0] = colour.red;
        rgba[i * 4 + 1] = colour.green;
        rgba[i * 4 + 2] = colour.blue;
        // Alpha follows the index, not the colour: entry 128 is as black as entry 0, yet a pixel
        // that used it would be opaque.
        rgba[i * 4 + 3] = indices[i] == 0 ? 0 : 255;
    }
    return rgba;
}

// A size named on the command line: digits only, in the icon's range.
int IconSize(const std::string& text) {
    // The order matters: with at most three characters, all of them digits, std::stoi can neither
    // overflow nor throw an error of its own. "7" and "513" fail the range, "-64" fails the digit
    // test, and "064" passes as 64.
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos || std::stoi(text) < 8 ||
        std::stoi(text) > 512)
        throw std::invalid_argument("an icon's size is 8 to 512 pixels, not " + text);
    return std::stoi(text);
}

int WriteIcons(const std::string& folder, const std::vector<int>& sizes) {
    for (int size : sizes) {
        std::filesystem::path apps = std::filesystem::path(folder) /
                                     (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::filesystem::create_directories(apps);
        sheet::WriteRgbaPng(size, size, IconRgba(size), (apps / "quibbo.png").string());
    }
    return 0;
}

// The desktop program links the window's icon in, so it needs no file to find at run time.
int WriteWindowIcon(const std::string& path) {
    std::vector<uint8_t> pixels = IconRgba(art::WindowIconSize);
    // The array is inline so that several sources can include the header and still share one
    // definition.
    std::string text = "// Written by quibbo-assets window-icon from the icon's art: the window's "
                       "icon,\n// red, green, blue, alpha, row by row.\n#pragma once\n\n"
                       "#include <cstdint>\n\nnamespace platform::sdl {\n\n"
                       "constexpr int WindowIconSize = " +
                       std::to_string(art::WindowIconSize) +
                       ";\ninline constexpr uint8_t WindowIconPixels[] = {";
    // Sixteen numbers, or four pixels, go on a line: 64 x 64 pixels of four bytes make 16384
    // numbers on 1024 lines. C++ allows the comma left after the last one.
    for (size_t i = 0; i < pixels.size(); ++i)
        text += (i % 16 == 0 ? "\n   " : "") + (" " + std::to_string(pixels[i])) + ",";
    text += "\n};\n\n} // namespace platform::sdl\n";
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent path, which names no folder to create.
    if (!parent.empty()) std::filesystem::create_directories(parent);
    files::WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
    return 0;
}

std::string KindOf(const std::string& input, const std::string& named) {
    if (!named.empty()) return named;
    std::string ending = std::filesystem::path(input).extension().string();
    // std::tolower is undefined for negative values, which a plain char can hold in a name beyond
    // ASCII, hence the cast. "LEV.DAT" gives ".dat" and so tiles.
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == ".pal") return "palette";
    if (ending == ".dat") return "tiles";
    if (ending == ".fnx") return "font";
    if (ending == ".vpc") return "picture";
    throw std::runtime_error(input + ": cannot tell the format from the ending; use --as");
}

std::vector<uint8_t> LoadPalette(const std::string& path) {
    int aboveRange = 0;
    std::vector<uint8_t> palette = files::ReadPalette(path, aboveRange);
    // Components out of range are only counted and reported; the palette is still used.
    if (aboveRange > 0)
        std::fprintf(stderr,
                     "quibbo-assets: %s: %d components above 63; the VGA keeps their low six "
                     "bits, and so does this picture\n",
                     path.c_str(), aboveRange);
    return palette;
}

std::vector<uint8_t> PaletteFor(const std::string& input, const std::string& named) {
    if (!named.empty()) return LoadPalette(named);
    // For an INPUT without a folder the parent path is empty, so this looks for klotzo.pal in the
    // current folder.
    std::filesystem::path beside = std::filesystem::path(input).parent_path() / "klotzo.pal";
    if (std::filesystem::exists(beside)) return LoadPalette(beside.string());
    return art::PaletteFile();
}

int Render(int argc, char** argv) {
    std::string input, output, paletteName, kind;
    int scale = 1;
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        // An option in last place has no value, so it drops through to the test for a leading "--"
        // and is refused there.
        bool hasValue = i + 1 < argc;
        if (argument == "--palette" && hasValue) {
            paletteName = argv[++i];
        } else if (argument == "--scale" && hasValue) {
            // Text that does not start with a number gives 0, which the range check refuses.
            scale = std::atoi(argv[++i]);
            if (scale < 1 || scale > 16) throw std::invalid_argument("--scale takes 1 to 16");
        } else if (argument == "--as" && hasValue) {
            kind = argv[++i];
            // Checking the name here lets the last branch of Render take whatever is left as a
            // picture.
            if (kind != "palette" && kind != "tiles" && kind != "font" && kind != "picture")
                throw std::invalid_argument("--as takes palette, tiles, font or picture");
        } else if (argument.rfind("--", 0) == 0) {
            // A search from position 0 backwards can match only at the start, so "a--b.pal" still
            // counts as a file name.
            throw std::invalid_argument("unknown option " + argument);
        } else if (input.empty()) {
            input = argument;
        } else if (output.empty()) {
            output = argument;
        } else {
            throw std::invalid_argument("too many file names");
        }
    }
    // OUTPUT is filled only after INPUT, so this one test covers both.
    if (output.empty()) throw std::invalid_argument("render needs INPUT and OUTPUT.png");
    kind = KindOf(input, kind);
    std::string title = std::filesystem::path(input).filename().string();
    // Labels are capitals; the label font's small x is the sign of "7x8".
    for (char& c : title)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (kind == "palette") {
        // A palette file brings its own colours, so this branch returns before PaletteFor and
        // --palette plays no part.
        sheet::WritePng(sheet::RenderPalette(LoadPalette(input), title), output, scale);
        return 0;
    }
    std::vector<uint8_t> palette = PaletteFor(input, paletteName);
    if (kind == "tiles")
        sheet::WritePng(sheet::RenderTiles(files::ReadTiles(input), palette, title), output, scale);
    else if (kind == "font")
        sheet::WritePng(sheet::RenderFont(files::ReadFont(input), palette, title), output, scale);
    else
        sheet::WritePng(sheet::RenderPicture(files::ReadPicture(input), palette), output, scale);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "write" && argc == 3) return Write(argv[2]);
        if (command == "icons" && argc >= 3) {
            std::vector<int> sizes(std::begin(art::IconSizes), std::end(art::IconSizes));
            // Sizes on the command line replace the standard list; they do not add to it.
            if (argc > 3) sizes.clear();
            for (int i = 3; i < argc; ++i)
                sizes.push_back(IconSize(argv[i]));
            // Every size has been checked by now, so a bad one stops the command before any icon
            // is written.
            return WriteIcons(argv[2], sizes);
        }
        if (command == "window-icon" && argc == 3) return WriteWindowIcon(argv[2]);
        if (command == "render") return Render(argc, argv);
        if (command == "help" || command == "--help" || command == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        }
        // A missing or unknown command ends here, and so does a known one with the wrong number of
        // arguments, such as write without its folder.
        std::fputs(Usage, stderr);
        return 2;
    } catch (const std::invalid_argument& fault) {
        // This handler has to stand before the one for std::exception, its base class, which would
        // otherwise catch wrong arguments too and end with status 1.
        std::fprintf(stderr, "quibbo-assets: %s\n\n%s", fault.what(), Usage);
        return 2;
    } catch (const std::exception& fault) {
        std::fprintf(stderr, "quibbo-assets: %s\n", fault.what());
        return 1;
    }
}
