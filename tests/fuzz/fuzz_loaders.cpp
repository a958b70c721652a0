// One fuzz target per loader, chosen at build time: the picture into a page, the palette, the
// tiles, the font, the best scores. Every input must load or stop with a report; nothing may
// write outside its memory.
#include "fuzz_support.h"

#include "graphics/font.h"
#include "graphics/pages.h"
#include "graphics/palette_tiles.h"
#include "graphics/picture.h"
#include "scores/highscores.h"

#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EnterScratchFolder();
    platform::headless::Reset();
    InitDrawing();
    AllocateSecPage();
#if defined(FUZZ_PICTURE)
    fuzz::WriteInput("hint1.vpc", data, size);
    DrawTarget = SecPage;
    fuzz::RunGuarded([] { LoadPicture(0, 0, "hint1.vpc"); });
#elif defined(FUZZ_PALETTE)
    fuzz::WriteInput("klotzo.pal", data, size);
    fuzz::RunGuarded(LoadPalette);
#elif defined(FUZZ_TILES)
    fuzz::WriteInput("lev.dat", data, size);
    fuzz::RunGuarded([] {
        LoadTiles();
        // Every loaded tile can be drawn anywhere in the well.
        DrawTarget = SecPage;
        for (uint8_t tile = 1; tile <= TileCount; ++tile)
            PutImage(115, 180, TileSet[tile]);
    });
#elif defined(FUZZ_FONT)
    fuzz::WriteInput("yellow.fnx", data, size);
    fuzz::RunGuarded([] {
        LoadFont("yellow.fnx");
        DrawTarget = SecPage;
        DrawText(10, 10, reinterpret_cast<const uint8_t*>(FontAlphabet), FontGlyphCount);
    });
#elif defined(FUZZ_SCORES)
    fuzz::WriteInput("scores.hgh", data, size);
    std::memset(HighScoreTable, 0, sizeof HighScoreTable);
    fuzz::RunGuarded([] {
        LoadOrCreateHighScores();
        for (const HighScoreEntry& entry : HighScoreTable)
            if (EntryNameLength(entry) > HighScoreNameCapacity) std::abort();
        static const uint8_t name[] = "Fuzz";
        InsertHighScore(HighScoreTable, name, 4, EntryScore(HighScoreTable[9]));
        SaveHighScores(HighScoreTable, "scores.hgh");
    });
#else
#error "choose the loader with FUZZ_PICTURE, FUZZ_PALETTE, FUZZ_TILES, FUZZ_FONT or FUZZ_SCORES"
#endif
    return 0;
}
