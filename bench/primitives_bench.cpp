// The drawing primitives against the C library's block moves, on the real pages, and the fit
// test that the play loop runs for every move.
#include "game/pieces.h"
#include "graphics/font.h"
#include "graphics/pages.h"
#include "graphics/palette_tiles.h"
#include "graphics/primitives.h"
#include "platform/headless/headless.h"
#include "platform/host/display.h"
#include "solid_tiles.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

void PreparePages() {
    static bool ready = false;
    if (ready) return;
    platform::headless::Reset();
    InitDrawing();
    AllocateSecPage();
    FillSolidTiles();
    for (uint8_t n = 1; n <= FontGlyphCount; ++n) {
        FontGlyphs[n].width = 7;
        FontGlyphs[n].height = 9;
        for (int i = 0; i < 63; ++i)
            FontGlyphs[n].pixels[i] = static_cast<uint8_t>(i % 3 ? n : 0);
    }
    ready = true;
}

void WholePageCopyRect(benchmark::State& state) {
    PreparePages();
    for (auto _ : state) {
        CopyRect(0, 0, 319, 199, SecPage, ScreenPage);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WholePageCopyRect);

void WholePageMemcpy(benchmark::State& state) {
    PreparePages();
    for (auto _ : state) {
        std::memcpy(PageBytes(ScreenPage), PageBytes(SecPage), 64000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WholePageMemcpy);

void WholePageFillRect(benchmark::State& state) {
    PreparePages();
    DrawTarget = SecPage;
    for (auto _ : state) {
        FillRect(0, 0, 319, 199, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WholePageFillRect);

void WholePageMemset(benchmark::State& state) {
    PreparePages();
    for (auto _ : state) {
        std::memset(PageBytes(SecPage), 0, 64000);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(WholePageMemset);

void TilePutImage(benchmark::State& state) {
    PreparePages();
    DrawTarget = ScreenPage;
    uint8_t tile = 1;
    for (auto _ : state) {
        PutImage(155, 100, TileSet[tile]);
        tile = static_cast<uint8_t>(tile % TileCount + 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(TilePutImage);

void ScoreLineDrawText(benchmark::State& state) {
    PreparePages();
    DrawTarget = SecPage;
    const char* line = "    1000 -          Glass Otter";
    for (auto _ : state) {
        DrawText(40, 76, line);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(ScoreLineDrawText);

// One fit test per iteration, going through every kind in every rotation at every column of a
// half-filled well, near the top and low in it: the tests of one move each.
void PieceFitsInAWell(benchmark::State& state) {
    for (int col = 1; col <= PlayfieldColumns; ++col)
        for (int row = PlayfieldTopRow; row <= PlayfieldBottomRow; ++row)
            PlayfieldCell(col, row) = row > 10 && (col + row) % 3 != 0 ? 2 : EmptyCell;
    struct Test {
        uint8_t kind, rotation;
        int8_t x, y;
    };
    static Test tests[512];
    int count = 0;
    for (uint8_t kind = 1; kind <= 7; ++kind)
        for (uint8_t rotation = 1; rotation <= RotationCount[kind - 1]; ++rotation)
            for (int8_t x = -1; x <= 9; ++x)
                for (int8_t y : {int8_t{-3}, int8_t{8}})
                    tests[count++] = Test{kind, rotation, x, y};
    int next = 0;
    for (auto _ : state) {
        const Test& test = tests[next];
        PieceKind = test.kind;
        benchmark::DoNotOptimize(PieceFits(test.x, test.y, test.rotation));
        next = next + 1 == count ? 0 : next + 1;
    }
}
BENCHMARK(PieceFitsInAWell);

// A present in the desktop's software path: the picture into a 1280 x 960 window's pixels
// through the colour table, the whole of it, and the part of a piece that moved one cell.
void WindowDrawScaled(benchmark::State& state, platform::DisplayRect part) {
    PreparePages();
    static uint32_t colours[256];
    static uint32_t window[1280 * 960];
    for (uint32_t i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | i * 0x010101u;
    platform::DisplayRect view = platform::AspectViewport(1280, 960);
    platform::DisplayRect area = platform::ScaledArea(view, part);
    for (auto _ : state) {
        platform::DrawScaled(PageBytes(ScreenPage), colours, view, area,
                             reinterpret_cast<uint8_t*>(window), 1280 * 4);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(WindowDrawScaled, WholeWindow, platform::DisplayRect{0, 0, 320, 200});
BENCHMARK_CAPTURE(WindowDrawScaled, MovedPiece, platform::DisplayRect{145, 40, 30, 50});

} // namespace

BENCHMARK_MAIN();
