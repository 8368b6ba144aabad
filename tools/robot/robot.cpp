// quadrello-robot: the real game on the headless backend, driven by a script.
//   quadrello-robot [--data DIR] [--workdir DIR] [--seed N] SCRIPT
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/state.h"
#include "entry/entry.h"
#include "graphics/pages.h"
#include "platform/comforts/comforts.h"
#include "platform/headless/headless.h"
#include "platform/machine/backend.h"
#include "platform/machine/player_folder.h"
#include "platform/png/png.h"
#include "platform/settings/folders.h"
#include "platform/settings/settings.h"
#include "storage/bundle.h"
#include "tools/robot/script.h"
#include "tools/robot/state_dump.h"

namespace fs = std::filesystem;

namespace robot {
namespace {

struct Runner final : pc::HeadlessEvents {
    std::vector<Action> actions;
    size_t next = 0;
    uint64_t script_ns = 0;
    fs::path out_dir; // where the script's relative output paths point
    bool window_minimised = false;
    bool window_focused = true;
    uint64_t seen_since_ns = 0; // when the running Seen action began to wait

    uint64_t next_event_ns() override { return script_ns; }

    void fire_due(uint64_t now) override {
        while (script_ns <= now) {
            if (next >= actions.size()) finish();
            const Action a = actions[next++];
            run(a);
        }
    }

    std::string out(const std::string& p) const {
        const fs::path path(p);
        return (path.is_absolute() ? path : out_dir / path).string();
    }

    void run(const Action& a) {
        switch (a.kind) {
        case ActionKind::Wait: script_ns += a.ns; break;
        case ActionKind::Move: pc::mouse_set_position(a.x * 2, a.y); break;
        case ActionKind::Buttons: pc::mouse_set_buttons(a.buttons); break;
        case ActionKind::Key: pc::key_push(a.character, a.scan); break;
        case ActionKind::Shot: {
            std::vector<uint8_t> rgb(pc::SCREEN_BYTES * 3);
            pc::screen_to_rgb(rgb.data());
            if (!pc::write_png_rgb(out(a.path).c_str(), 320, 200, rgb.data()))
                std::fprintf(stderr, "robot: cannot write %s\n", a.path.c_str());
            break;
        }
        case ActionKind::Page: {
            std::vector<uint8_t> rgb(pc::SCREEN_BYTES * 3);
            pc::page_to_rgb(page_memory(static_cast<int16_t>(a.x)), graphics.current_palette.data(),
                            rgb.data());
            if (!pc::write_png_rgb(out(a.path).c_str(), 320, 200, rgb.data()))
                std::fprintf(stderr, "robot: cannot write %s\n", a.path.c_str());
            break;
        }
        case ActionKind::State:
            if (!write_state_json(out(a.path).c_str()))
                std::fprintf(stderr, "robot: cannot write %s\n", a.path.c_str());
            break;
        case ActionKind::Solve: {
            std::vector<Action> clicks;
            int left = a.x > 0 ? a.x : -1; // solve N stops after N clicks
            int px = 0, py = 0;
            pc::mouse_position(px, py);
            px /= 2;
            for (int cell : solve_clicks(game.board.data(), PIECE_COUNT, game.held_piece)) {
                if (left-- == 0) break;
                if (a.y == 0)
                    append_click(clicks, (cell % 8) * 40 + 16, (cell / 8) * 40 + 16, 1, a.line,
                                 true);
                else append_cell_steps(clicks, px, py, cell, a.y == 2, a.line);
            }
            actions.insert(actions.begin() + static_cast<long>(next), clicks.begin(), clicks.end());
            break;
        }
        case ActionKind::Audio: start_audio(out(a.path)); break;
        case ActionKind::Seen:
            // A game that no longer asks (it left the board) lets the script go on after a
            // second.
            if (seen_since_ns == 0) seen_since_ns = script_ns;
            if (pc::mouse_buttons_unseen() && script_ns - seen_since_ns < 70 * FRAME_NS) {
                script_ns += FRAME_NS / 4;
                --next; // again, a quarter frame later
            } else seen_since_ns = 0;
            break;
        case ActionKind::Halt:
            // A test that runs a second game beside this one holds this one here, at a known
            // place of its script, for as long as it needs; the virtual clock stands still.
            std::fflush(nullptr);
            raise(SIGSTOP);
            break;
        case ActionKind::HostKey:
            if (a.x < 0) pc::host_fine(a.buttons != 0);
            else if (a.x >= FOCUS_KEY_BASE)
                pc::focus_key(static_cast<pc::FocusKey>(a.x - FOCUS_KEY_BASE), a.buttons != 0);
            else pc::host_key(static_cast<pc::HostKey>(a.x), a.buttons != 0);
            break;
        case ActionKind::Pad:
            pc::pad_button(static_cast<pc::PadButton>(a.x), a.buttons != 0);
            break;
        case ActionKind::Stick: pc::pad_stick(a.x, a.y); break;
        case ActionKind::Window:
            if (a.x == 4) pc::machine_exit(); // the window closed, as the player closes it
            if (a.x <= 1) window_minimised = a.x == 1;
            else window_focused = a.x == 3;
            pc::window_state(window_minimised, window_focused);
            break;
        }
    }

    [[noreturn]] void finish() {
        stop_audio();
        std::fflush(stdout);
        std::exit(0);
    }
};

Runner runner;

bool read_file(const std::string& path, std::string& text) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    text = s.str();
    return true;
}

fs::path default_data_dir() {
    char exe[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "data";
    return fs::path(exe).parent_path().parent_path() / "data";
}

int usage() {
    std::fprintf(stderr,
                 "usage: quadrello-robot [--data DIR] [--workdir DIR] [--seed N] [--lang de|en]\n"
                 "                       [--no-autosave] [--no-pause] [--hold-finished-picture]\n"
                 "                       [--skip-seen-intro] [--offer-last-name] SCRIPT\n");
    return 2;
}

} // namespace
} // namespace robot

int main(int argc, char** argv) {
    using namespace robot;
    fs::path data = default_data_dir();
    fs::path workdir;
    uint32_t seed = 1;
    std::string script_path;
    // The comforts that change what the designed game shows are off unless a test asks: the
    // robot plays the game as designed.
    pc::settings.hold_finished_picture = false;
    pc::settings.skip_seen_intro = false;
    pc::settings.offer_last_name = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--data" && i + 1 < argc) data = argv[++i];
        else if (arg == "--workdir" && i + 1 < argc) workdir = argv[++i];
        else if (arg == "--seed" && i + 1 < argc)
            seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else if (arg == "--lang" && i + 1 < argc)
            pc::settings.language =
                std::strcmp(argv[++i], "en") == 0 ? pc::Language::English : pc::Language::German;
        else if (arg == "--no-autosave") pc::settings.autosave = false;
        else if (arg == "--no-pause") pc::settings.pause_when_unfocused = false;
        else if (arg == "--hold-finished-picture") pc::settings.hold_finished_picture = true;
        else if (arg == "--skip-seen-intro") pc::settings.skip_seen_intro = true;
        else if (arg == "--offer-last-name") pc::settings.offer_last_name = true;
        else if (!arg.empty() && arg[0] != '-' && script_path.empty()) script_path = arg;
        else return usage();
    }
    if (script_path.empty()) return usage();

    std::string text, error;
    if (!read_file(script_path, text)) {
        std::fprintf(stderr, "robot: cannot read %s\n", script_path.c_str());
        return 2;
    }
    if (!parse_script(text, runner.actions, error)) {
        std::fprintf(stderr, "robot: %s: %s\n", script_path.c_str(), error.c_str());
        return 2;
    }
    runner.out_dir = fs::current_path();

    std::error_code ec;
    if (workdir.empty()) {
        char templ[] = "/tmp/quadrello-robot-XXXXXX";
        if (!mkdtemp(templ)) return 2;
        workdir = templ;
    }
    fs::create_directories(workdir, ec);
    workdir = fs::absolute(workdir);
    // The data read in place, as an installed game reads it; the work directory is the
    // player's folder. A picture pack as one file is unpacked there once the folder is held.
    fs::path bundle_file;
    if (fs::is_regular_file(data, ec)) {
        bundle_file = fs::absolute(data, ec);
        data = default_data_dir();
    }
    if (!fs::is_directory(data, ec)) {
        std::fprintf(stderr, "robot: no data directory %s (the game runs without its files)\n",
                     data.c_str());
        data.clear();
    }
    const std::string data_folder = data.empty() ? std::string() : fs::absolute(data, ec).string();
    if (!pc::files_use_folders(data_folder.c_str(), workdir.c_str())) return 2;
    if (chdir(workdir.c_str()) != 0) return 2;
    // As the game does: one run at a time in a folder, and no leftovers of cut-off writes.
    if (!pc::folder_lock()) {
        std::fprintf(stderr, "quadrello: %s (%s)\n", pc::FOLDER_TAKEN_TEXT, workdir.c_str());
        return 3;
    }
    pc::remove_stale_temp_files();
    if (!bundle_file.empty()) {
        std::string played, why;
        if (!bundle::open_for_play(bundle_file.string(), data_folder, workdir.string(), played,
                                   why)) {
            std::fprintf(stderr, "quadrello: %s\n", why.c_str());
            return 2;
        }
        pc::files_use_folders(played.c_str(), workdir.c_str());
    }

    pc::headless_start(seed, &runner);
    bool records = false;
    for (const Action& a : runner.actions) records = records || a.kind == ActionKind::Audio;
    install_devices(records);
    if (const char* blaster = std::getenv("BLASTER")) pc::environment_set("BLASTER", blaster);
    run_game();
    // The game quit before the script's end.
    runner.finish();
}
