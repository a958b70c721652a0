/*
 * Keeps ten fixed-size lines in a plain byte buffer, sorted by falling score. A line's score
 * decides its place, and entering it there shifts the lines below down by one and drops the last.
 * Merging reuses that same step for each line it finds to be new, so the order holds afterwards,
 * provided that the list it starts from was sorted.
 */
#include "scores/score_list.h"

#include <cstring>

int32_t LineScore(const uint8_t* line) {
    uint32_t bits = 0;
    for (uint32_t i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(line[ScoreAt + i]) << (8 * i);
    return static_cast<int32_t>(bits);
}

uint32_t EntryPlace(const uint8_t* list, int32_t score) {
    uint32_t place = 0;
    while (place < ScoreListPlaces && LineScore(list + place * ScoreLineBytes) > score)
        ++place;
    return place;
}

void EnterLine(uint8_t* list, const uint8_t* line) {
    uint32_t place = EntryPlace(list, LineScore(line));
    if (place == ScoreListPlaces) return;
    // The regions overlap, hence memmove. Entering at place 7 moves two lines (50 bytes); at place
    // 9 it moves none.
    std::memmove(list + (place + 1) * ScoreLineBytes, list + place * ScoreLineBytes,
                 (ScoreListPlaces - 1 - place) * ScoreLineBytes);
    std::memcpy(list + place * ScoreLineBytes, line, ScoreLineBytes);
}

namespace {

// How many lines of a list are byte for byte this line.
uint32_t CountOf(const uint8_t* list, const uint8_t* line) {
    uint32_t count = 0;
    for (uint32_t place = 0; place < ScoreListPlaces; ++place)
        if (std::memcmp(list + place * ScoreLineBytes, line, ScoreLineBytes) == 0) ++count;
    return count;
}

} // namespace

void MergeAddedLines(const uint8_t* known, const uint8_t* written, uint8_t* merged) {
    for (uint32_t from = ScoreListPlaces; from-- > 0;) {
        const uint8_t* line = written + from * ScoreLineBytes;
        uint32_t later = 0; // the same line further down the game's list, entered already
        for (uint32_t below = from + 1; below < ScoreListPlaces; ++below)
            if (std::memcmp(written + below * ScoreLineBytes, line, ScoreLineBytes) == 0) ++later;
        // If written holds a line twice and known once, the lower copy counts 2 > 1 and enters,
        // the upper 1 > 1 and does not.
        if (CountOf(written, line) - later > CountOf(known, line)) EnterLine(merged, line);
    }
}
