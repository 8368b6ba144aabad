// The game's subsystems on the headless machine, with input and checks placed on its virtual
// clock, in a scratch directory of their own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/machine/backend.h"

namespace intro_test {

// Actions at given times of the virtual clock; a repeating action runs until it returns false.
class TimedEvents final : public pc::HeadlessEvents {
  public:
    void at(uint64_t t_ns, std::function<void()> action);
    void every(uint64_t first_ns, uint64_t period_ns, std::function<bool(uint64_t)> action);
    void clear() { actions_.clear(); }

    uint64_t next_event_ns() override;
    void fire_due(uint64_t now_ns) override;

  private:
    std::multimap<uint64_t, std::function<void(uint64_t)>> actions_;
};

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Every glyph a full 5 x 8 block, so that a drawn text shows where its cells are.
    static void use_block_font();
    static uint8_t screen_pixel(int x, int y);
    static void write_file(const std::string& name, const std::vector<uint8_t>& bytes);
    static std::vector<uint8_t> read_file(const std::string& name);

    TimedEvents events;
    std::filesystem::path old_dir;
    std::filesystem::path work_dir;
};

} // namespace intro_test

namespace intro_test {

inline constexpr uint64_t MS = pc::NS_PER_MS;

// A click of the given button word at screen pixel (x, y): the pointer there 30 ms before t,
// pressed at t, released 30 ms later.
void schedule_click(TimedEvents& events, uint64_t t_ns, int x, int y, uint16_t buttons = 1);
// Keys typed from t on, one every 10 ms ("\n" Enter, "\x1b" Escape).
void schedule_typing(TimedEvents& events, uint64_t t_ns, const char* text);
// A font whose glyphs all differ, so that a wrong character shows in the pixels.
void use_distinct_font();

} // namespace intro_test
