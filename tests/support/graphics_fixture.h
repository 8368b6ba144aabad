// A fresh machine and program state for each test, with the screen where the program
// entry puts it.
#pragma once

#include <gtest/gtest.h>

#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "platform/machine/backend.h"
#include "tests/support/fresh_state.h"

class FreshMachine : public ::testing::Test {
  protected:
    void SetUp() override {
        testsupport::reset_program_state();
        pc::bios_set_video_mode(pc::MODE_13H);
    }
    static uint8_t* page(int code) { return page_memory(static_cast<int16_t>(code)); }
    static uint8_t at(int code, int x, int y) { return page(code)[y * 320 + x]; }
};
