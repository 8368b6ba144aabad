// The work of one menu-like frame without its pacing: compose page 5 from a background, draw
// texts and the pointer, copy it to the screen. Run: build/release/bin/bench_frame
#include <benchmark/benchmark.h>

#include "core/font.h"
#include "core/frame.h"
#include "graphics/mcp.h"
#include "graphics/pages.h"
#include "platform/headless/headless.h"
#include "platform/machine/backend.h"

namespace {

void BM_MenuFrame(benchmark::State& state) {
    pc::headless_start(0);
    graphics = GraphicsState{};
    graphics.screen_memory = pc::vga_memory();
    for (int i = 0; i < 2048; ++i) font.font_bitmap[i] = static_cast<uint8_t>(i * 37);
    for (auto _ : state) {
        copy_page(2, 5);
        draw_shadow_text(5, "PUZZLE 1 - 40", 8, 2, 255);
        draw_shadow_text(5, "AKTUELL > 17", 242, 2, 255);
        draw_shadow_text(5, "HIGHSCORE 123456", 208, 187, 225);
        draw_pointer();
        // The screen copy without its wait for the next refresh.
        std::copy(page_memory(5), page_memory(5) + PAGE_BYTES, pc::vga_memory());
        benchmark::DoNotOptimize(pc::vga_memory()[100]);
    }
}
BENCHMARK(BM_MenuFrame);

void BM_DecodePicture(benchmark::State& state) {
    std::vector<uint8_t> coded;
    for (int i = 0; i < 64000 / 4; ++i) coded.insert(coded.end(), {0xC4, static_cast<uint8_t>(i)});
    Page out{};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            decode_mcp_pixels(coded.data(), static_cast<int32_t>(coded.size()), out.data()));
}
BENCHMARK(BM_DecodePicture);

} // namespace

BENCHMARK_MAIN();
