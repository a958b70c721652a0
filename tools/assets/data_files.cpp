// The five formats, read back with the game's limits checked.
#include "data_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace files {
namespace {

// Never returns, so the code after a failed check can rely on the condition it tested.
[[noreturn]] void Fail(const std::string& path, const std::string& fault) {
    throw std::runtime_error(path + ": " + fault);
}

// Low byte first: 64, 1 gives 320. Does no bounds check, so callers make sure that at + 1 is
// inside the file.
uint16_t Word(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// One sprite record at a byte offset: the size words and width x height pixels, 1 to 100 of them.
Image Record(const std::vector<uint8_t>& bytes, size_t at, const std::string& path,
             const std::string& what) {
    if (at + 4 > bytes.size()) Fail(path, "the file ends before " + what);
    Image image;
    image.width = Word(bytes, at);
    image.height = Word(bytes, at + 2);
    long pixels = static_cast<long>(image.width) * image.height;
    if (pixels < 1 || pixels > 100)
        Fail(path, what + " is " + std::to_string(image.width) + " x " +
                       std::to_string(image.height) + " pixels; it must have 1 to 100");
    // Matters for the font, whose records can run past the end; a tile of at most 100 pixels
    // always fits its 104-byte slot once ReadTiles has checked the size.
    if (at + 4 + static_cast<size_t>(pixels) > bytes.size())
        Fail(path, "the file ends inside " + what);
    image.pixels.assign(bytes.begin() + static_cast<long>(at) + 4,
                        bytes.begin() + static_cast<long>(at) + 4 + pixels);
    return image;
}

} // namespace

std::vector<uint8_t> ReadBytes(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) Fail(path, std::strerror(errno));
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart,
    // and it must be asked before the file is closed.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) Fail(path, "cannot be read");
    return bytes;
}

// Opening empties an existing file, so a failure later on leaves it incomplete.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) Fail(path, std::strerror(errno));
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose stands first so that it runs even after a short write; its result counts because
    // buffered bytes may reach the disk only then.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) Fail(path, "cannot be written whole");
}

std::vector<uint8_t> ReadPalette(const std::string& path, int& aboveRange) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    if (bytes.size() < 768)
        Fail(path, "a palette needs 768 bytes, the file has " + std::to_string(bytes.size()));
    // Cut before the loop, so that surplus bytes are not counted in aboveRange.
    bytes.resize(768);
    aboveRange = 0;
    for (uint8_t& component : bytes) {
        // Counted before masking, which would hide the excess: 64 counts and becomes 0.
        if (component > 63) ++aboveRange;
        component &= 0x3F;
    }
    return bytes;
}

std::vector<Image> ReadTiles(const std::string& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    if (bytes.size() < 2496)
        Fail(path, "a tile set needs 2496 bytes, the file has " + std::to_string(bytes.size()));
    std::vector<Image> tiles;
    // Starts at slot 1, byte 104; the contents of slot 0 are neither read as a record nor checked.
    for (int tile = 1; tile <= 23; ++tile)
        tiles.push_back(
            Record(bytes, 104 * static_cast<size_t>(tile), path, "tile " + std::to_string(tile)));
    return tiles;
}

std::vector<Image> ReadFont(const std::string& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    std::vector<Image> glyphs;
    size_t at = 0;
    for (int glyph = 1; glyph <= 75; ++glyph) {
        glyphs.push_back(Record(bytes, at, path, "glyph " + std::to_string(glyph)));
        // Glyphs lie back to back, so each one's size places the next: after a 7 x 8 glyph it
        // starts 4 + 56 = 60 bytes on. Bytes after glyph 75 are ignored.
        at += 4 + glyphs.back().pixels.size();
    }
    return glyphs;
}

Image ReadPicture(const std::string& path) {
    std::vector<uint8_t> bytes = ReadBytes(path);
    if (bytes.size() < 4) Fail(path, "the file ends before the picture's size");
    Image image;
    image.width = Word(bytes, 0);
    image.height = Word(bytes, 2);
    // Unlike in Record, a size of 0 passes and gives an empty image; 320 x 200 needs 64004 bytes,
    // and any beyond that are ignored.
    size_t pixels = static_cast<size_t>(image.width) * image.height;
    if (bytes.size() < 4 + pixels)
        Fail(path, "a " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                       " picture needs " + std::to_string(4 + pixels) + " bytes, the file has " +
                       std::to_string(bytes.size()));
    image.pixels.assign(bytes.begin() + 4, bytes.begin() + 4 + static_cast<long>(pixels));
    return image;
}

} // namespace files
