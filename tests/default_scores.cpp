/*
 * Holds the expected names and title lines as literals, and builds the file image from those names
 * and the score formula.
 */
#include "default_scores.h"

#include <cstring>

// The byte 84h is ä in code page 437; its escape ends at the n, which is no hex digit.
const char* const DefaultScoreNames[10] = {
    "   Glass Otter",  "     presents",        "      QUIBBO", "------------------",
    "    Written by",  " Kettenbrucker F.",    "       1994",  "------------------",
    " Kannst Du mich", "hier rausdr\x84ngen ?"};

// Scores end at column 8; names lose their leading spaces and are right-aligned in 20 columns.
const char* const DefaultTitleLines[10] = {
    "    1000 -          Glass Otter", "     900 -             presents",
    "     800 -               QUIBBO", "     700 -   ------------------",
    "     600 -           Written by", "     500 -     Kettenbrucker F.",
    "     400 -                 1994", "     300 -   ------------------",
    "     200 -       Kannst Du mich", "     100 -   hier rausdr\x84ngen ?"};

std::vector<uint8_t> DefaultScoresFile() {
    std::vector<uint8_t> file;
    for (int place = 1; place <= 10; ++place) {
        const char* name = DefaultScoreNames[place - 1];
        size_t start = file.size();
        file.push_back(static_cast<uint8_t>(std::strlen(name)));
        file.insert(file.end(), name, name + std::strlen(name));
        // Counted from the record's start, so the 14-character first name gets six zeros.
        file.resize(start + 21, 0);
        // Lowest byte first: place 1's 1000 is 3E8h, giving E8 03 00 00.
        for (int i = 0; i < 4; ++i)
            file.push_back(
                static_cast<uint8_t>(static_cast<uint32_t>(DefaultScoreOf(place)) >> (8 * i)));
    }
    return file;
}
