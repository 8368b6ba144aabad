/*
 * Gathers the game's globals, the music and mouse state and a few machine readings into one JSON
 * object and writes it to a file. The small helpers each append to a single string, which reaches
 * the disk only once it is complete. The rest passes device set-up and the start and stop of a
 * recording on to the platform layer.
 */
#include "tools/robot/state_dump.h"
#include "platform/opl/recorder.h"

#include <cstdio>
#include <string>

#include "core/state.h"
#include "graphics/mouse.h"
#include "platform/machine/backend.h"
#include "platform/opl/chip.h"
#include "sound/music.h"

namespace robot {
namespace {

void json_string(std::string& o, const char* s, size_t max) {
    o += '"';
    for (size_t i = 0; i < max && s[i]; ++i) {
        // Where char is signed, a byte from 0x80 up would be negative without this cast, and %04x
        // would print eight digits instead of four.
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            o += '\\';
            o += static_cast<char>(c);
        } else if (c < 32 || c >= 127) {
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04x", c);
            o += u;
        } else {
            o += static_cast<char>(c);
        }
    }
    o += '"';
}

// Ends with a comma, so another member has to follow. Small integer types and bools are promoted
// by std::to_string and come out as numbers: true is written as 1.
template <typename T>
void field(std::string& o, const char* name, T value) {
    o += "  \"";
    o += name;
    o += "\": ";
    o += std::to_string(value);
    o += ",\n";
}

// n must not exceed the elements a holds; with n at 0 the result is an empty list.
template <typename A>
void array(std::string& o, const char* name, const A& a, size_t n) {
    o += "  \"";
    o += name;
    o += "\": [";
    for (size_t i = 0; i < n; ++i) {
        if (i) o += ", ";
        o += std::to_string(a[i]);
    }
    o += "],\n";
}

void text(std::string& o, const char* name, const char* s, size_t max) {
    o += "  \"";
    o += name;
    o += "\": ";
    json_string(o, s, max);
    o += ",\n";
}

} // namespace

bool write_state_json(const char* path) {
    std::string o = "{\n";
    field(o, "current_puzzle", game.current_puzzle);
    field(o, "highest_puzzle", game.highest_puzzle);
    array(o, "solved_flags", game.solved_flags, game.solved_flags.size());
    field(o, "score", game.score);
    field(o, "last_score", game.last_score);
    field(o, "total_score", game.total_score);
    field(o, "moves", game.moves);
    field(o, "hints_used", game.hints_used);
    field(o, "time_units", game.time_units);
    field(o, "frame_counter", game.frame_counter);
    field(o, "correct_count", game.correct_count);
    field(o, "best_correct", game.best_correct);
    field(o, "correct_colour", game.correct_colour);
    array(o, "board", game.board, PIECE_COUNT);
    field(o, "held_piece", game.held_piece);
    field(o, "show_counters", game.show_counters);
    field(o, "show_score", game.show_score);
    field(o, "show_grid_lines", game.show_grid_lines);
    field(o, "arrow_flash", game.arrow_flash);
    field(o, "arrow_flash_timer", game.arrow_flash_timer);
    text(o, "player_name", game.player_name.data(), game.player_name.size());
    text(o, "archive_name", game.archive_name.data(), game.archive_name.size());
    field(o, "archive_record", game.archive_record);
    field(o, "archive_number", game.archive_number);
    text(o, "text_buffer", game.text_buffer.data(), game.text_buffer.size());
    field(o, "music_error", music.music_error);
    field(o, "music_unavailable", music.music_unavailable);
    field(o, "music_enabled", music.music_enabled);
    field(o, "music_loaded", music.music_loaded);
    field(o, "music_track", music.music_track);
    field(o, "music_playing", music.music_playing);
    field(o, "mouse_x", mouse.mouse_x);
    field(o, "mouse_y", mouse.mouse_y);
    field(o, "mouse_button_state", mouse.mouse_button_state);
    field(o, "click_latch", mouse.click_latch);
    field(o, "video_mode", pc::bios_video_mode());
    field(o, "time_ms", pc::clock_ns() / pc::NS_PER_MS);
    // Written by hand because field would leave a comma before the closing brace, which JSON
    // forbids. New members go above this one.
    o += "  \"retraces\": " + std::to_string(pc::refresh_count()) + "\n}\n";
    FILE* f = std::fopen(path, "w");
    if (!f) return false;
    const bool ok = std::fwrite(o.data(), 1, o.size(), f) == o.size();
    // fclose comes first in the test so that the file is closed even after a short write. Its
    // result counts too, since buffered data may fail to reach the disk only at this point.
    return std::fclose(f) == 0 && ok;
}

// The chip and the audio recording join with the music. In a run that records, the chip plays
// from the start, as a real one does, so that a recording started at any moment hears what a
// player would; a run that records nothing spares the synth (it costs twenty times the game).
void install_devices(bool clocked) {
    pc::opl_install(true);
    if (clocked) pc::audio_clock_start();
}
// A failure is only reported on stderr; the caller is not told and the run goes on without the
// recording.
void start_audio(const std::string& path) {
    if (!pc::audio_record_start(path.c_str()))
        std::fprintf(stderr, "robot: cannot write %s\n", path.c_str());
}
void stop_audio() { pc::audio_record_stop(); }

} // namespace robot
