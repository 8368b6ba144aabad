/*
 * Runs the subsystems against a schedule of closures kept in order of virtual time. SetUp hands
 * the schedule to the machine through the HeadlessEvents interface; clicks and typing only add
 * entries to it, and fire_due later runs those whose time has come. The font helpers write
 * straight into the shared font state, so they must follow the reset in SetUp.
 */
#include "tests/support/headless_fixture.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "core/font.h"
#include "graphics/mouse.h"
#include "tests/support/fresh_state.h"

namespace intro_test {

void TimedEvents::at(uint64_t t_ns, std::function<void()> action) {
    actions_.emplace(t_ns, [a = std::move(action)](uint64_t) { a(); });
}

void TimedEvents::every(uint64_t first_ns, uint64_t period_ns,
                        std::function<bool(uint64_t)> action) {
    actions_.emplace(first_ns, [this, period_ns, a = std::move(action)](uint64_t now) {
        // The next run counts from the time handed to fire_due: planned for 100 with period 50 but
        // fired at 120, it comes again at 170. The period must be above zero, or a action that
        // keeps returning true would never let fire_due finish.
        if (a(now)) every(now + period_ns, period_ns, a);
    });
}

uint64_t TimedEvents::next_event_ns() {
    // The largest 64-bit value stands for an empty schedule.
    return actions_.empty() ? ~uint64_t{0} : actions_.begin()->first;
}

void TimedEvents::fire_due(uint64_t now_ns) {
    while (!actions_.empty() && actions_.begin()->first <= now_ns) {
        // Taken out of the map before the call, because an action may add entries or clear the
        // schedule while it runs. An entry it adds for now_ns or earlier still fires in this loop.
        auto action = std::move(actions_.begin()->second);
        actions_.erase(actions_.begin());
        action(now_ns);
    }
}

void HeadlessTest::SetUp() {
    old_dir = std::filesystem::current_path();
    char templ[] = "/tmp/quadrello-intro-test-XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    work_dir = templ;
    std::filesystem::current_path(work_dir);

    testsupport::reset_program_state(1000, &events);
    mouse_init();
}

void HeadlessTest::TearDown() {
    // The machine is restarted without events because the schedule is a member and dies with the
    // fixture.
    events.clear();
    pc::headless_start(0, nullptr);
    std::filesystem::current_path(old_dir);
    std::error_code ec;
    std::filesystem::remove_all(work_dir, ec);
}

void HeadlessTest::use_block_font() { font.font_bitmap.fill(0x1F); }

uint8_t HeadlessTest::screen_pixel(int x, int y) { return pc::vga_memory()[y * 320 + x]; }

void HeadlessTest::write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream f(name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> HeadlessTest::read_file(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

} // namespace intro_test

namespace intro_test {

// The time must be at least 30 ms, since the unsigned subtraction would otherwise wrap. The
// driver's x is twice the pixel: 33 is set as 66.
void schedule_click(TimedEvents& events, uint64_t t_ns, int x, int y, uint16_t buttons) {
    // The pointer arrives first: a frame reads the position before the buttons, as a hand
    // moves before it presses.
    events.at(t_ns - 30 * MS, [=] { pc::mouse_set_position(x * 2, y); });
    events.at(t_ns, [=] { pc::mouse_set_buttons(buttons); });
    events.at(t_ns + 30 * MS, [] { pc::mouse_set_buttons(0); });
}

void schedule_typing(TimedEvents& events, uint64_t t_ns, const char* text) {
    for (const char* p = text; *p; ++p, t_ns += 10 * MS) {
        const auto c = static_cast<uint8_t>(*p);
        const uint8_t character = c == '\n' ? 13 : c;
        events.at(t_ns, [character] { pc::key_push(character, 0); });
    }
}

void use_distinct_font() {
    for (int c = 0; c < 256; ++c)
        for (int r = 0; r < 8; ++r)
            font.font_bitmap[static_cast<size_t>(c * 8 + r)] =
                static_cast<uint8_t>((c >> (r % 8)) ^ (c * (r + 1))) & 0x1F;
}

} // namespace intro_test
