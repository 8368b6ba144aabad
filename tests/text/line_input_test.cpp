/*
 * Drives the line editor input_line with scripted key presses and checks the text it leaves in
 * game.text_buffer and the pixels it draws. The starting text goes into that same buffer first,
 * and each key press is scheduled as an event on the machine's clock. Only then is input_line
 * called, because it holds the flow until Enter or Escape arrives; the scheduled events feed it
 * meanwhile. The tests therefore need every key list to end with one of those two keys.
 */
#include <cstring>
#include <string>
#include <vector>

#include "core/state.h"
#include "platform/machine/backend.h"
#include "tests/support/headless_fixture.h"
#include "text/line_input.h"

namespace intro_test {
namespace {

struct Key {
    uint8_t character;
    uint8_t scan;
};

// Gives each key scan code 0, so the editor has only the character to go by. An empty text yields
// an empty list, which serves as the left operand that the + operators below need before a single
// Key.
std::vector<Key> typed(const char* text) {
    std::vector<Key> keys;
    for (const char* p = text; *p; ++p) keys.push_back({static_cast<uint8_t>(*p), 0});
    return keys;
}

const Key ENTER{13, pc::SCAN_ENTER};
const Key ESCAPE{27, pc::SCAN_ESCAPE};
const Key BACKSPACE{8, pc::SCAN_BACKSPACE};
// Character 0 means that only the scan code identifies this key.
const Key DELETE_KEY{0, pc::SCAN_DELETE};
// Keys without a character code whose scan codes read as letters ('H', 'K', 'M', 'P', ';').
const Key UP{0, 72}, LEFT{0, 75}, RIGHT{0, 77}, DOWN{0, 80}, F1{0, 59};

struct EditCase {
    const char* name;
    const char* start;
    uint8_t max_length;
    std::vector<Key> keys;
    const char* expected;
};

// The left list is taken by value, so chains such as typed("ab") + ENTER build a new list and
// leave their operands unchanged.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<Key> operator+(std::vector<Key> a, Key k) {
    a.push_back(k);
    return a;
}

class LineInputTest : public HeadlessTest {
  protected:
    // Key i falls 20 * (i + 1) ms after the start: the first at 20 ms, the second at 40 ms.
    void run(const char* start, uint8_t max_length, const std::vector<Key>& keys) {
        copy_string(game.text_buffer.data(), TEXT_BUFFER_SIZE, start);
        // A redraw waits for the next refresh; a key every 20 ms keeps the 16-key buffer from filling.
        const uint64_t start_ns = pc::clock_ns();
        for (size_t i = 0; i < keys.size(); ++i) {
            // Copied, and captured by value below, because the event runs long after this loop
            // step has ended.
            const Key k = keys[i];
            events.at(start_ns + 20 * pc::NS_PER_MS * (i + 1),
                      [k] { pc::key_push(k.character, k.scan); });
        }
        input_line(140, 164, max_length);
    }
};

TEST_F(LineInputTest, KeyHandling) {
    // Lengths count the characters stored, not the keys pressed. In the first umlaut case
    // JOERG_MUESSI already fills all 12 places, so the final g is dropped. With a limit of 8,
    // seven letters leave one place, too few for the two letters of AE, so neither goes in.
    const std::vector<EditCase> cases = {
        {"letters upper-cased, space as underscore", "", 12, typed("ab ") + ENTER, "AB_"},
        {"digits, letters and the grave accent pass", "", 12, typed("0z9A`") + ENTER, "0Z9A`"},
        {"punctuation, brackets and the typed underscore are dropped", "", 12,
         typed("./-:;@[\\]^_{|}~!") + ENTER, ""},
        {"codes above 122 are dropped", "", 12,
         std::vector<Key>{{0x82, 0}, {0xFF, 0}, {127, 0}, {0xE0, 0}} + typed("x") + ENTER, "X"},
        // The code page's German letters, as the window and the page deliver them.
        {"umlauts and sharp s in their plain spelling", "", 12,
         typed("J") + Key{0x94, 0} + typed("rg m") + Key{0x81, 0} + Key{0xE1, 0} + typed("ig") +
             ENTER,
         "JOERG_MUESSI"},
        {"upper-case umlauts too", "", 12,
         std::vector<Key>{{0x8E, 0}, {0x99, 0}, {0x9A, 0}, {0x84, 0}} + ENTER, "AEOEUEAE"},
        {"a plain spelling goes in whole or not at all", "", 8,
         typed("abcdefg") + Key{0x84, 0} + ENTER, "ABCDEFG"},
        {"backspace takes one letter of a plain spelling", "", 8,
         typed("x") + Key{0x9A, 0} + BACKSPACE + ENTER, "XU"},
        {"a ninth character is ignored at length 8", "", 8, typed("123456789") + ENTER, "12345678"},
        {"backspace then enter gives the first seven", "", 8,
         typed("123456789") + BACKSPACE + ENTER, "1234567"},
        {"backspace on an empty line does nothing", "", 8,
         typed("") + BACKSPACE + typed("a") + ENTER, "A"},
        {"enter on an empty line", "", 12, typed("") + ENTER, ""},
        {"escape after typing empties the result", "", 12, typed("abc") + ESCAPE, ""},
        {"escape keeps nothing of the starting text", "START", 12, typed("") + ESCAPE, ""},
        {"delete empties the whole line", "", 12, typed("abc") + DELETE_KEY + typed("d") + ENTER,
         "D"},
        {"cursor and function keys do nothing", "", 12,
         typed("a") + UP + LEFT + RIGHT + DOWN + F1 + typed("b") + ENTER, "AB"},
        {"the starting text is taken unfiltered", "a.b-c", 8, typed("") + ENTER, "a.b-c"},
        {"a starting text of max length is kept and full", "ABCDEFGH", 8, typed("x") + ENTER,
         "ABCDEFGH"},
        {"a starting text too long for the line starts empty", "ABCDEFGHI", 8, typed("x") + ENTER,
         "X"},
        {"backspace edits the starting text", "SAVE1", 8,
         typed("") + BACKSPACE + typed("2") + ENTER, "SAVE2"},
        {"a limit above the line's 23 characters is held at 23", "", 40,
         typed("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + ENTER, "ABCDEFGHIJKLMNOPQRSTUVW"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        run(c.start, c.max_length, c.keys);
        EXPECT_STREQ(game.text_buffer.data(), c.expected);
    }
}

// The name typed last time, offered: Enter keeps it, any other key starts a new line.
TEST_F(LineInputTest, AnOfferedTextIsKeptWithEnterOrLeftWhole) {
    struct Offer {
        const char* name;
        std::vector<Key> keys;
        const char* expected;
    } const cases[] = {
        {"enter keeps it", {ENTER}, "ANNA"},
        {"a letter starts anew", typed("bo") + ENTER, "BO"},
        {"backspace empties it", {BACKSPACE, ENTER}, ""},
        {"a cursor key empties it too", typed("") + LEFT + typed("x") + ENTER, "X"},
        {"escape leaves it as before", {ESCAPE}, ""},
        {"after the first key it edits as usual", typed("ab") + BACKSPACE + ENTER, "A"},
    };
    for (const Offer& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // Set again for each case, since the case before left its result in this buffer.
        copy_string(game.text_buffer.data(), TEXT_BUFFER_SIZE, "ANNA");
        const uint64_t start_ns = pc::clock_ns();
        for (size_t i = 0; i < c.keys.size(); ++i) {
            const Key k = c.keys[i];
            events.at(start_ns + 20 * pc::NS_PER_MS * (i + 1),
                      [k] { pc::key_push(k.character, k.scan); });
        }
        // The last argument turns the starting text into an offer; run() leaves it out, so the
        // keys are scheduled here instead.
        input_line(140, 164, 12, true);
        EXPECT_STREQ(game.text_buffer.data(), c.expected);
    }
}

// The line ends at right_x - 1, growing to the left; the cursor stands at right_x + 2.
TEST_F(LineInputTest, LineIsRightAlignedWithTheCursorBeside) {
    use_block_font();
    run("", 12, typed("abc") + ENTER);
    const int right_x = 140, y = 164;
    for (int x = 100; x < 150; ++x) {
        SCOPED_TRACE(x);
        const uint8_t p = screen_pixel(x, y + 3);
        // Three characters of 6 pixels take 18, so the line covers x 122 to 139. In each cell five
        // columns are lit and the sixth is a gap: 127, 133 and 139 stay 0.
        const int cell = x - (right_x - 18);
        if (cell >= 0 && cell < 18 && cell % 6 < 5) EXPECT_EQ(p, 255);
        else if (x >= right_x + 2 && x < right_x + 7) EXPECT_NE(p, 255);
        else EXPECT_EQ(p, 0);
    }
}

// The editor draws over what the screen showed and restores it under a shortened line.
TEST_F(LineInputTest, RedrawRestoresTheBackground) {
    use_block_font();
    for (int i = 0; i < 64000; ++i) pc::vga_memory()[i] = 7;
    // The A first stands at x 122, with B at 128 and C at 134. After two backspaces the A alone
    // remains and moves right to 134, so 122 and 128 must show the 7 again.
    run("", 12, typed("abc") + BACKSPACE + BACKSPACE + ENTER);
    EXPECT_EQ(screen_pixel(140 - 18, 167), 7);
    EXPECT_EQ(screen_pixel(140 - 12, 167), 7);
    EXPECT_EQ(screen_pixel(140 - 6, 167), 255);
    EXPECT_EQ(screen_pixel(10, 10), 7);
}

// While no key comes, the cursor steps through 1 to 200 and 0, one step a pass of about 5 ms.
TEST_F(LineInputTest, CursorColourSteps) {
    use_block_font();
    std::vector<uint8_t> seen;
    // Sampling every millisecond catches each step of about 5 ms several times; only a changed
    // colour is recorded, so repeats collapse into one entry.
    events.every(pc::NS_PER_MS / 2, pc::NS_PER_MS, [&](uint64_t) {
        const uint8_t c = screen_pixel(142, 167);
        if (seen.empty() || seen.back() != c) seen.push_back(c);
        return seen.size() < 1000;
    });
    events.at(2100 * pc::NS_PER_MS, [] { pc::key_push(13, pc::SCAN_ENTER); });
    copy_string(game.text_buffer.data(), TEXT_BUFFER_SIZE, "");
    input_line(140, 164, 12);

    // This must stop the test when it fails, because the loop below reads 410 entries. That number
    // spans two full rounds of 201 colours, so the return from 200 to 0 is checked twice.
    ASSERT_GE(seen.size(), 410u);
    // The passes count 1, 2, ..., 200, 0, 1, ...
    for (size_t i = 0; i < 410; ++i) EXPECT_EQ(seen[i], (i + 1) % 201) << "at step " << i;
    // 2.1 s of 5 ms passes (plus the key tests) are about 418 steps.
    EXPECT_NEAR(static_cast<double>(seen.size()), 418.0, 3.0);
}

} // namespace
} // namespace intro_test
