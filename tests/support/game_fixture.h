// A fresh machine and program state, and a temporary current directory for the
// files the game reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "graphics/pages.h"
#include "platform/machine/backend.h"
#include "platform/machine/dos_names.h"
#include "tests/support/fresh_state.h"

// Gives a test its own directory under /tmp as the process's current directory, so that bare file
// names passed to put and get land there. SetUp moves there before it resets the program state and
// selects mode 13h. TearDown closes the game's files, returns to the old directory and only then
// deletes the temporary one with all it holds.
class GameFixture : public ::testing::Test {
  protected:
    std::filesystem::path old_dir;
    std::filesystem::path dir;

    void SetUp() override {
        old_dir = std::filesystem::current_path();
        char templ[] = "/tmp/quadrello-game-XXXXXX";
        dir = mkdtemp(templ);
        std::filesystem::current_path(dir);
        testsupport::reset_program_state();
        pc::bios_set_video_mode(pc::MODE_13H);
    }
    void TearDown() override {
        pc::files_close_all();
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
    }

    static uint8_t* page(int code) { return page_memory(static_cast<int16_t>(code)); }
    // Rows are 320 bytes long and the coordinates are not checked: (5, 2) is byte 2 * 320 + 5 =
    // 645.
    static uint8_t at(int code, int x, int y) { return page(code)[y * 320 + x]; }
    static void put(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> get(const std::string& name) {
        std::ifstream f(name, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)),
                                    std::istreambuf_iterator<char>());
    }
};
