// The presentation thread's framebuffer path on SDL's dummy video driver: after any sequence of
// frames (a picture, a cycled palette, a few pixels changed) the window holds exactly the frame,
// scaled, through its DAC, however little of it each frame said had changed.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/screen_change.h"
#include "platform/sdl_testing/test_present.h"

namespace {

struct Frame {
    std::vector<uint8_t> screen = std::vector<uint8_t>(pc::SCREEN_BYTES);
    std::array<uint8_t, 768> dac{};
};

class SdlPresent : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* error = "";
        // Not a multiple of the picture: columns and rows repeat unevenly.
        ASSERT_TRUE(pc::sdl_test_present_open(700, 530, &error)) << error;
    }
    void TearDown() override { pc::sdl_test_present_close(); }

    static void show(const Frame& f, pc::ScreenRect changed) {
        pc::sdl_test_present_show(f.screen.data(), f.dac.data(), changed);
    }
    static int wrong_pixels(const Frame& f) {
        return pc::sdl_test_present_wrong_pixels(f.screen.data(), f.dac.data());
    }
};

TEST_F(SdlPresent, PartialFramesLeaveTheWholePictureRight) {
    Frame f;
    for (int i = 0; i < pc::SCREEN_BYTES; ++i)
        f.screen[static_cast<size_t>(i)] = static_cast<uint8_t>((i % 320 + i / 320 * 7) % 256);
    for (int i = 0; i < 256; ++i) {
        f.dac[static_cast<size_t>(i * 3)] = static_cast<uint8_t>(i & 63);
        f.dac[static_cast<size_t>(i * 3 + 1)] = static_cast<uint8_t>((i * 5) & 63);
        f.dac[static_cast<size_t>(i * 3 + 2)] = static_cast<uint8_t>((i / 4) & 63);
    }
    show(f, pc::whole_screen());
    EXPECT_EQ(wrong_pixels(f), 0);

    // A colour cycle: entries 143 to 191 rotate, the screen stays.
    for (int step = 0; step < 3; ++step) {
        Frame g = f;
        for (int i = 143; i < 191; ++i)
            for (int k = 0; k < 3; ++k)
                g.dac[static_cast<size_t>(i * 3 + k)] = f.dac[static_cast<size_t>((i + 1) * 3 + k)];
        for (int k = 0; k < 3; ++k) g.dac[191 * 3 + k] = f.dac[143 * 3 + k];
        show(g, pc::palette_difference(g.screen.data(), f.dac.data(), g.dac.data()));
        EXPECT_EQ(wrong_pixels(g), 0) << "cycle step " << step;
        f = g;
    }

    // A few pixels and a colour at once.
    Frame h = f;
    for (int x = 40; x < 60; ++x) h.screen[static_cast<size_t>(100 * 320 + x)] = 3;
    h.dac[10 * 3] = 63;
    show(h, pc::rect_union(pc::screen_difference(f.screen.data(), h.screen.data()),
                           pc::palette_difference(h.screen.data(), f.dac.data(), h.dac.data())));
    EXPECT_EQ(wrong_pixels(h), 0);
}

} // namespace
