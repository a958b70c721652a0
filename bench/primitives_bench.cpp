// The drawing primitives against the C library's block moves, on the real pages.
#include "graphics/font.h"
#include "graphics/pages.h"
#include "graphics/palette_tiles.h"
#include "graphics/primitives.h"
#include "platform/headless/headless.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

void PreparePages() {
    static bool ready = false;
    if (ready) return;
    headless::Reset();
    InitDrawing();
    AllocateSecPage();
    for (uint8_t tile = 1; tile <= TileCount; ++tile) {
        TileSet[tile].width = 10;
        TileSet[tile].height = 10;
        std::memset(TileSet[tile].pixels, tile, 100);
    }
    for (uint8_t n = 1; n <= FontGlyphCount; ++n) {
        FontGlyphs[n].width = 7;
        FontGlyphs[n].height = 9;
        for (int i = 0; i < 63; ++i) FontGlyphs[n].pixels[i] = static_cast<uint8_t>(i % 3 ? n : 0);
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

} // namespace

BENCHMARK_MAIN();
