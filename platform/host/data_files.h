// The names of the game's files: the five data files it reads and never writes, in the order
// a recording lists their digests, and the best-scores list, the one file it writes. The
// folders, the recordings, the board and the asset tool all take them from here.
#pragma once

namespace platform {

constexpr int DataFileCount = 5;
inline constexpr const char* DataFileNames[DataFileCount] = {"klotzo.pal", "lev.dat", "yellow.fnx",
                                                             "klotzo.vpc", "hint1.vpc"};
inline constexpr char ScoresFileName[] = "scores.hgh";

} // namespace platform
