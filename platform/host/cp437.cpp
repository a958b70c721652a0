// Code page 437's upper half, typed in as Unicode code points.
#include "platform/host/cp437.h"

namespace platform {
namespace {

// Maps characters between code page 437 and Unicode, and takes UTF-8 apart and puts it together.
// UpperHalf is the one source for 80h to FFh: a byte indexes it directly, the way back searches
// it, so an entry's position is its meaning. Utf8ToCp437 feeds each decoded sequence to
// CodePointToCp437, and Cp437ToUtf8 runs the other way. Nothing is kept between calls.
const uint16_t UpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, // 80h
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, // 90h
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, // A0h
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0h
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0h
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0h
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, // E0h
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, // F0h
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

} // namespace

// Control codes and 7Fh are refused with out left as it was, although Cp437ToCodePoint passes them
// through, so the two are not inverses there.
bool CodePointToCp437(uint32_t codePoint, uint8_t& out) {
    if (codePoint >= 0x20 && codePoint < 0x7F) {
        out = static_cast<uint8_t>(codePoint);
        return true;
    }
    // E1h stands in the table as 00DFh, so the search below would not find beta.
    if (codePoint == 0x03B2) { // beta, drawn as the sharp s
        out = 0xE1;
        return true;
    }
    for (int i = 0; i < 128; ++i) {
        if (UpperHalf[i] == codePoint) {
            out = static_cast<uint8_t>(0x80 + i);
            return true;
        }
    }
    return false;
}

uint32_t Cp437ToCodePoint(uint8_t character) {
    return character < 0x80 ? character : UpperHalf[character - 0x80];
}

size_t DecodeUtf8(const char* text, size_t length, uint32_t& codePoint) {
    if (length == 0) return 0;
    uint8_t lead = static_cast<uint8_t>(text[0]);
    size_t extra;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        codePoint = lead & 0x1Fu;
        extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        codePoint = lead & 0x0Fu;
        extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
        codePoint = lead & 0x07u;
        extra = 3;
    } else {
        return 0; // a stray continuation byte or an invalid lead
    }
    // extra leaves out the lead byte, so a sequence needs extra + 1 bytes: E2 82 alone has extra 2
    // and length 2, and is refused before text[2] is read.
    if (extra >= length) return 0;
    for (size_t k = 1; k <= extra; ++k) {
        uint8_t next = static_cast<uint8_t>(text[k]);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes C0h | 29h = E9h. A
        // failure midway leaves a partial value here, so callers must test the returned length
        // first.
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    // Indexed by extra: C1 81 decodes to 41h, below 80h, and gives 0.
    static const uint32_t Smallest[4] = {0, 0x80, 0x800, 0x10000};
    return codePoint < Smallest[extra] ? 0 : extra + 1;
}

size_t Utf8ToCp437(const char* text, size_t length, uint8_t* out, size_t capacity) {
    size_t written = 0;
    size_t i = 0;
    while (i < length && written < capacity) {
        uint32_t codePoint = 0;
        size_t used = DecodeUtf8(text + i, length - i, codePoint);
        if (used == 0) {
            ++i; // not UTF-8: skipped a byte at a time until a sequence starts
            continue;
        }
        i += used;
        uint8_t character;
        // A character the code page lacks uses up input but no room in out.
        if (CodePointToCp437(codePoint, character)) out[written++] = character;
    }
    return written;
}

size_t Cp437ToUtf8(uint8_t character, char* out) {
    uint32_t cp = Cp437ToCodePoint(character);
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    // Three bytes are enough because the table's highest code point is 25A0h. No terminating zero
    // is written.
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
}

} // namespace platform
