/*
 * Turns the text of a robot script into a flat list of actions, and works out the clicks that
 * finish a puzzle. parse_script reads one command a line, checks its words with the small parsers
 * and appends to the list; the append helpers spread one command over several actions with waits
 * between them, counted in frames. Nothing is played here: the runner takes the actions in order,
 * each carrying its script line. A solve stays a single action until the runner reaches it,
 * because its clicks depend on the board at that moment; the runner then asks solve_clicks for the
 * cells and expands them with append_click or append_cell_steps.
 */
#include "tools/robot/script.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/comforts/comforts.h"
#include "platform/machine/backend.h"

namespace robot {
namespace {

// The whole word must be a number: for "12x" strtol stops at the x, so the word is refused, as is
// a lone "-". A number too big for long comes back as its limit, which the range test also
// refuses. v is written on success alone.
bool parse_int(const std::string& s, int& v) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long n = std::strtol(s.c_str(), &end, 10);
    if (*end != 0 || n < -1000000 || n > 100000000) return false;
    v = static_cast<int>(n);
    return true;
}

// The word is a bit mask, left 1 and right 2, so "both" is 3. An empty string counts as left.
bool parse_buttons(const std::string& s, uint16_t& word) {
    if (s.empty() || s == "left") word = 1;
    else if (s == "right") word = 2;
    else if (s == "both") word = 3;
    else return false;
    return true;
}

// Gives a key as the pair the game receives, character and scan code. Keys that type nothing, such
// as the arrows, have character 0.
bool parse_key(const std::string& name, uint8_t& c, uint8_t& scan) {
    struct Named {
        const char* name;
        uint8_t c, scan;
    };
    static constexpr Named keys[] = {
        {"enter", 13, pc::SCAN_ENTER},        {"esc", 27, pc::SCAN_ESCAPE},
        {"backspace", 8, pc::SCAN_BACKSPACE}, {"delete", 0, pc::SCAN_DELETE},
        {"space", 32, pc::SCAN_SPACE},        {"up", 0, pc::SCAN_UP},
        {"down", 0, pc::SCAN_DOWN},           {"left", 0, pc::SCAN_LEFT},
        {"right", 0, pc::SCAN_RIGHT}};
    for (const auto& k : keys) {
        if (name == k.name) {
            c = k.c;
            scan = k.scan;
            return true;
        }
    }
    // One byte stands for itself, without a scan code. A letter that UTF-8 spells in two bytes
    // fails here; "type" is the command that converts those.
    if (name.size() == 1) {
        c = static_cast<uint8_t>(name[0]);
        scan = 0;
        return true;
    }
    return false;
}

// The keys of the host keyboard that the comforts take; Shift is -1, the keys among a screen's
// controls (Tab, Shift+Tab, Enter, Esc) are FOCUS_KEY_BASE and up.
bool parse_host_key(const std::string& name, int& key) {
    struct Named {
        const char* name;
        int key;
    };
    static constexpr Named keys[] = {{"up", int(pc::HostKey::Up)},
                                     {"down", int(pc::HostKey::Down)},
                                     {"left", int(pc::HostKey::Left)},
                                     {"right", int(pc::HostKey::Right)},
                                     {"ctrl", int(pc::HostKey::LeftButton)},
                                     {"alt", int(pc::HostKey::RightButton)},
                                     {"f1", int(pc::HostKey::Help)},
                                     {"shift", -1},
                                     {"tab", FOCUS_KEY_BASE + int(pc::FocusKey::Next)},
                                     {"backtab", FOCUS_KEY_BASE + int(pc::FocusKey::Previous)},
                                     {"enter", FOCUS_KEY_BASE + int(pc::FocusKey::Press)},
                                     {"esc", FOCUS_KEY_BASE + int(pc::FocusKey::Cancel)}};
    for (const auto& k : keys) {
        if (name == k.name) {
            key = k.key;
            return true;
        }
    }
    return false;
}

// The index found is used as the pc::PadButton value, so the names must stand in that enum's
// order, with one for each value below Count.
bool parse_pad_button(const std::string& name, int& button) {
    static constexpr const char* names[] = {"a",  "b",    "start", "back",
                                            "up", "down", "left",  "right"};
    for (int i = 0; i < int(pc::PadButton::Count); ++i) {
        if (name == names[i]) {
            button = i;
            return true;
        }
    }
    return false;
}

// A full press of a host key or pad button: down, two frames, up, two frames. The runner reads the
// key from x and the state from buttons.
void append_press(std::vector<Action>& out, ActionKind kind, int which, int line) {
    Action down;
    down.kind = kind;
    down.x = which;
    down.buttons = 1;
    down.line = line;
    Action up = down;
    up.buttons = 0;
    // The same wait follows the release as well, so that a second press of the same key does not
    // run into this one.
    Action wait;
    wait.kind = ActionKind::Wait;
    wait.ns = 2 * FRAME_NS;
    wait.line = line;
    out.insert(out.end(), {down, wait, up, wait});
}

void append_key(std::vector<Action>& out, uint8_t c, uint8_t scan, int line) {
    Action a;
    a.kind = ActionKind::Key;
    a.character = c;
    a.scan = scan;
    a.line = line;
    out.push_back(a);
    // Two frames per key, so that a loop reading one key per frame sees each on its own.
    Action w;
    w.kind = ActionKind::Wait;
    w.ns = 2 * FRAME_NS;
    w.line = line;
    out.push_back(w);
}

} // namespace

// Walks the pointer to a cell with one press per cell, columns first and then rows, and clicks
// there. x and y are the expected pointer in 320 x 200 pixels and are left at the new place, so
// the caller passes the same two variables on for the next cell. cell must be 0 to 39: the row
// worked out from y is capped at 4, so a loop towards row 5 would not end.
void append_cell_steps(std::vector<Action>& out, int& x, int& y, int cell, bool pad, int line) {
    const int column = cell % 8, row = cell / 8;
    auto step = [&](int which_key, int which_pad) {
        append_press(out, pad ? ActionKind::Pad : ActionKind::HostKey, pad ? which_pad : which_key,
                     line);
    };
    // Each step lands the pointer 2 pixels inside the next cell's corner, in that cell as the
    // game's hot spot (4 pixels right and down of the pointer) sees it.
    auto cell_of = [](int p, int cells) { return std::min((p + 4) / 40, cells - 1); };
    // The cap matters at the far edges: x = 316 gives 320 / 40 = 8, which is brought back to
    // column 7.
    auto cell_x = [&](int p) { return cell_of(p, 8); };
    auto cell_y = [&](int p) { return cell_of(p, 5); };
    // From x = 10 to column 2: 14 / 40 is column 0, so one step makes x 42, in column 1, and a
    // second makes it 82, where 86 / 40 = 2 ends the loop. x has to follow each step, since the
    // loop tests this forecast and not the real pointer.
    while (cell_x(x) < column) {
        step(int(pc::HostKey::Right), int(pc::PadButton::Right));
        x = (cell_x(x) + 1) * 40 + 2;
    }
    while (cell_x(x) > column) {
        step(int(pc::HostKey::Left), int(pc::PadButton::Left));
        x = (cell_x(x) - 1) * 40 + 2;
    }
    while (cell_y(y) < row) {
        step(int(pc::HostKey::Down), int(pc::PadButton::Down));
        y = (cell_y(y) + 1) * 40 + 2;
    }
    while (cell_y(y) > row) {
        step(int(pc::HostKey::Up), int(pc::PadButton::Up));
        y = (cell_y(y) - 1) * 40 + 2;
    }
    step(int(pc::HostKey::LeftButton), int(pc::PadButton::A));
}

// One mouse click at a place in 320 x 200 pixels; the runner doubles x for the mouse. The waits
// add up to five frames: one before the press, two while it is down and two after the release.
void append_click(std::vector<Action>& out, int x, int y, uint16_t buttons, int line, bool paced) {
    Action move;
    move.kind = ActionKind::Move;
    move.x = x;
    move.y = y;
    move.line = line;
    Action press;
    press.kind = ActionKind::Buttons;
    press.buttons = buttons;
    press.line = line;
    Action release = press;
    release.buttons = 0;
    Action wait;
    wait.kind = ActionKind::Wait;
    wait.ns = 2 * FRAME_NS;
    wait.line = line;
    // The game reads the position and the buttons in two calls, some time apart: the pointer
    // arrives a frame before the press, as a hand moves before it clicks.
    Action settle = wait;
    settle.ns = FRAME_NS;
    // In a paced click the runner holds at these until the game has read the last change of the
    // buttons, for about 70 frames at most. The first keeps the pointer from moving before the
    // previous release is read, the second keeps the button down until the press is.
    Action seen;
    seen.kind = ActionKind::Seen;
    seen.line = line;
    if (paced) out.insert(out.end(), {seen, move, settle, press, wait, seen, release, wait});
    else out.insert(out.end(), {move, settle, press, wait, release, wait});
}

// Appends to out and stops at the first bad line, with its number and text in error; the actions
// of the lines before it stay in out. Blank lines and comment lines are counted too, so the number
// matches the script as an editor shows it.
bool parse_script(const std::string& text, std::vector<Action>& out, std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        const auto hash = raw.find('#');
        // "type" keeps its text whole (a # inside it is typed), other lines lose comments.
        std::istringstream words(raw);
        std::string cmd;
        words >> cmd;
        if (cmd.empty() || cmd[0] == '#') continue;
        if (cmd == "type") {
            // Just one character after the command is dropped as the separator; further spaces,
            // also at the end of the line, are typed.
            const auto at = raw.find("type") + 4;
            std::string t = at < raw.size() ? raw.substr(at + 1) : std::string();
            for (size_t i = 0; i < t.size(); ++i) {
                const auto ch = static_cast<uint8_t>(t[i]);
                // The German letters arrive in the code page the font uses, as from a window.
                static constexpr struct {
                    // The first field is the second byte of the UTF-8 pair, as the lead byte 0xC3
                    // is tested below.
                    uint8_t utf8, cp437;
                } german[] = {{0x84, 0x8E}, {0x96, 0x99}, {0x9C, 0x9A}, {0xA4, 0x84},
                              {0xB6, 0x94}, {0xBC, 0x81}, {0x9F, 0xE1}};
                // The pair C3 A4 is sent as the one character 0x84. A pair that is not in the
                // table types nothing, but both its bytes are still passed over.
                if (ch == 0xC3 && i + 1 < t.size()) {
                    const auto next = static_cast<uint8_t>(t[i + 1]);
                    for (const auto& g : german)
                        if (g.utf8 == next) append_key(out, g.cp437, 0, line);
                    ++i;
                    continue;
                }
                if (ch == ' ') append_key(out, 32, pc::SCAN_SPACE, line);
                else append_key(out, ch, 0, line);
            }
            continue;
        }
        // The command itself is w[0], so the size tests below count it: a size of 2 means one
        // argument.
        std::istringstream args(hash == std::string::npos ? raw : raw.substr(0, hash));
        std::vector<std::string> w;
        for (std::string s; args >> s;) w.push_back(s);
        // Returns false so that a command can report and leave parse_script in one statement.
        auto fail = [&](const char* what) {
            error = "line " + std::to_string(line) + ": " + what + ": " + raw;
            return false;
        };
        Action a;
        a.line = line;
        if (cmd == "wait") {
            int ms = 0;
            if (w.size() != 2 || !parse_int(w[1], ms) || ms < 0) return fail("wait MS");
            a.kind = ActionKind::Wait;
            // Widened before the product: the longest wait accepted, 100000000 ms, is 10^14 ns and
            // needs 64 bits.
            a.ns = static_cast<uint64_t>(ms) * pc::NS_PER_MS;
            out.push_back(a);
        } else if (cmd == "move") {
            if (w.size() != 3 || !parse_int(w[1], a.x) || !parse_int(w[2], a.y))
                return fail("move X Y");
            a.kind = ActionKind::Move;
            out.push_back(a);
        } else if (cmd == "down") {
            if (w.size() != 2 || !parse_buttons(w[1], a.buttons))
                return fail("down left|right|both");
            a.kind = ActionKind::Buttons;
            out.push_back(a);
        } else if (cmd == "up") {
            // Releases both buttons at once.
            a.kind = ActionKind::Buttons;
            a.buttons = 0;
            out.push_back(a);
        } else if (cmd == "click") {
            int x = 0, y = 0;
            uint16_t b = 1;
            if (w.size() < 3 || w.size() > 4 || !parse_int(w[1], x) || !parse_int(w[2], y) ||
                (w.size() == 4 && !parse_buttons(w[3], b)))
                return fail("click X Y [left|right|both]");
            append_click(out, x, y, b, line);
        } else if (cmd == "press" || cmd == "hold" || cmd == "release") {
            int key = 0;
            if (w.size() != 2 || !parse_host_key(w[1], key)) return fail("press|hold|release KEY");
            if (cmd == "press") {
                append_press(out, ActionKind::HostKey, key, line);
            } else {
                // hold and release send one change each, so the script sets the time between them
                // with its own waits.
                a.kind = ActionKind::HostKey;
                a.x = key;
                a.buttons = cmd == "hold" ? 1 : 0;
                out.push_back(a);
            }
        } else if (cmd == "pad") {
            int button = 0;
            if (w.size() < 2 || w.size() > 3 || !parse_pad_button(w[1], button) ||
                (w.size() == 3 && w[2] != "down" && w[2] != "up"))
                return fail("pad BUTTON [down|up]");
            if (w.size() == 2) {
                append_press(out, ActionKind::Pad, button, line);
            } else {
                a.kind = ActionKind::Pad;
                a.x = button;
                a.buttons = w[2] == "down" ? 1 : 0;
                out.push_back(a);
            }
        } else if (cmd == "stick") {
            if (w.size() != 3 || !parse_int(w[1], a.x) || !parse_int(w[2], a.y) || a.x < -32768 ||
                a.x > 32767 || a.y < -32768 || a.y > 32767)
                return fail("stick X Y (-32768 to 32767)");
            a.kind = ActionKind::Stick;
            out.push_back(a);
        } else if (cmd == "window") {
            // The position in this list is the number the runner acts on, 0 for restore up to 4
            // for close, so the order must not change. The -1 below marks a word that is not in
            // it.
            static constexpr const char* states[] = {"restore", "minimise", "blur", "focus",
                                                     "close"};
            a.x = -1;
            for (int i = 0; i < 5; ++i)
                if (w.size() == 2 && w[1] == states[i]) a.x = i;
            if (a.x < 0) return fail("window restore|minimise|blur|focus|close");
            a.kind = ActionKind::Window;
            out.push_back(a);
        } else if (cmd == "solve" && w.size() == 2 && (w[1] == "keys" || w[1] == "pad")) {
            // solve keys / solve pad: the same clicks through the arrow keys and Ctrl, or the
            // d-pad and A.
            a.kind = ActionKind::Solve;
            // The runner takes y as the way to click: 0 is the mouse, 1 the keys, 2 the pad. This
            // branch has to come before the plain solve further down, which would refuse the word
            // as a bad number.
            a.y = w[1] == "keys" ? 1 : 2;
            out.push_back(a);
        } else if (cmd == "halt") {
            if (w.size() != 1) return fail("halt takes nothing");
            a.kind = ActionKind::Halt;
            out.push_back(a);
        } else if (cmd == "key") {
            uint8_t c = 0, scan = 0;
            if (w.size() != 2 || !parse_key(w[1], c, scan)) return fail("key NAME");
            append_key(out, c, scan, line);
        } else if (cmd == "shot" || cmd == "state" || cmd == "audio") {
            if (w.size() != 2) return fail("needs one file name");
            a.kind = cmd == "shot" ? ActionKind::Shot
                                   : (cmd == "state" ? ActionKind::State : ActionKind::Audio);
            // The file is not opened until the runner gets here, and a relative path is then taken
            // from the folder the robot was started in. Words are split at blanks, so the name
            // cannot contain one.
            a.path = w[1];
            out.push_back(a);
        } else if (cmd == "page") {
            if (w.size() != 3 || !parse_int(w[1], a.x) || a.x < 0 || a.x > 5)
                return fail("page N FILE.png");
            a.kind = ActionKind::Page;
            a.path = w[2];
            out.push_back(a);
        } else if (cmd == "solve") {
            // solve N: only the first N clicks, for a board part of the way there.
            if (w.size() > 2 || (w.size() == 2 && (!parse_int(w[1], a.x) || a.x < 1)))
                return fail("solve [N]");
            a.kind = ActionKind::Solve;
            out.push_back(a);
        } else {
            return fail("unknown command");
        }
    }
    return true;
}

// Returns the cells to click, in order, to bring each piece home. board_in[c] is the piece lying
// in cell c, and piece n belongs in cell n; any number outside 0 to cells - 1 means empty, for a
// cell or for the hand. For the board 1, 2, 0, 3 and an empty hand the clicks are 0, 1, 2, 0:
// piece 1 is picked up, swapped for 2, then for 0, which goes into the cell emptied first. The
// work is done on a copy.
std::vector<int> solve_clicks(const int16_t* board_in, int cells, int16_t held) {
    std::vector<int16_t> board(board_in, board_in + cells);
    std::vector<int> clicks;
    auto valid = [&](int p) { return p >= 0 && p < cells; };
    // With a piece in the hand, take it home: each click there swaps the home cell's piece
    // into the hand, until the hand's piece belongs in the empty cell.
    // A board that is no permutation (never made by the game) must not loop forever.
    auto carry_home = [&] {
        // Holding piece 0 over a cell 0 that also has a piece 0 would swap the two without end;
        // the step count stops that after cells + 1 clicks.
        for (int steps = 0; valid(held) && steps <= cells; ++steps) {
            const int home = held;
            clicks.push_back(home);
            const int16_t there = board[static_cast<size_t>(home)];
            board[static_cast<size_t>(home)] = held;
            held = there; // -1 when the home cell was the empty one
        }
    };
    // A piece already in the hand goes first: the scan below starts each round by picking up,
    // which needs an empty hand, and it overwrites held.
    carry_home();
    for (int c = 0; c < cells; ++c) {
        // Cells that are right or empty need no click. One round puts a whole ring of misplaced
        // pieces home, so its other cells are passed over here later.
        if (board[static_cast<size_t>(c)] == c || !valid(board[static_cast<size_t>(c)])) continue;
        clicks.push_back(c);
        held = board[static_cast<size_t>(c)];
        // The cell emptied here ends the round: when piece c arrives, the hand gets -1.
        board[static_cast<size_t>(c)] = -1;
        carry_home();
    }
    return clicks;
}

} // namespace robot
