// Puts PNG pictures of an icon's sizes into one Windows icon file, which the program's resources
// carry: since Windows Vista an icon's images may be PNG files as they are.
// Usage: quibbo-icon-file OUT.ico SIZE:PICTURE.png...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: quibbo-icon-file OUT.ico SIZE:PICTURE.png...\n");
        return 2;
    }
    std::vector<uint32_t> sizes;
    std::vector<std::vector<uint8_t>> pictures;
    for (int i = 2; i < argc; ++i) {
        std::string argument = argv[i];
        size_t colon = argument.find(':');
        uint32_t size = colon == std::string::npos
                            ? 0
                            : static_cast<uint32_t>(std::strtoul(argument.c_str(), nullptr, 10));
        std::ifstream in(argument.substr(colon + 1), std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        if (size == 0 || size > 256 || bytes.size() < 8 || bytes[1] != 'P') {
            std::fprintf(stderr, "quibbo-icon-file: %s is not SIZE:PICTURE.png\n", argv[i]);
            return 1;
        }
        sizes.push_back(size);
        pictures.push_back(std::move(bytes));
    }
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1); // an icon, not a cursor
    Put16(out, static_cast<uint32_t>(pictures.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        out.push_back(static_cast<uint8_t>(sizes[i] & 0xFF)); // 256 is written as 0
        out.push_back(static_cast<uint8_t>(sizes[i] & 0xFF));
        out.push_back(0); // no palette
        out.push_back(0);
        Put16(out, 1);  // planes
        Put16(out, 32); // bits per pixel
        Put32(out, static_cast<uint32_t>(pictures[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(pictures[i].size());
    }
    for (const std::vector<uint8_t>& picture : pictures)
        out.insert(out.end(), picture.begin(), picture.end());
    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return file ? 0 : 1;
}
