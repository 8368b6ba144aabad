// Plays one CMF file once on the headless machine and records it: for listening to a song and
// for comparing our player with others.
//   render_song SONG.CMF OUT.wav [max-seconds]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/machine/backend.h"
#include "platform/opl/chip.h"
#include "platform/opl/recorder.h"
#include "sound/music.h"
#include "sound/player.h"

// Loads a song into MusicBuffer, starts the recorder and then the player, and lets the headless
// machine's clock run until the song ends or the time limit passes. The chip is installed before
// the player starts, and recording begins first so that the opening notes are in the file. Wrong
// usage returns 2, a failed step 1.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_song SONG.CMF OUT.wav [max-seconds]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    // The iterators read the buffer directly and leave the stream's state alone, so this catches a
    // file that did not open; an empty one passes.
    if (!in.good() && !in.eof()) return 1;
    if (bytes.size() > MUSIC_BUFFER_SIZE) {
        std::fprintf(stderr, "render_song: %s is larger than %u bytes\n", argv[1],
                     MUSIC_BUFFER_SIZE);
        return 1;
    }
    const double max_seconds = argc > 3 ? std::atof(argv[3]) : 600.0;

    pc::headless_start(0);
    pc::opl_install(true);
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(MusicBuffer.data()));
    if (!pc::audio_record_start(argv[2])) return 1;
    const uint64_t start = pc::clock_ns();
    if (player_start(MusicBuffer.data(), static_cast<uint32_t>(bytes.size())) != FM_OK) return 1;
    std::printf("start_ms %.3f first_tick_ms %.3f reload %u\n", static_cast<double>(start) / 1e6,
                static_cast<double>(pc::next_timer_tick_ns()) / 1e6,
                pc::timer_interrupt_state().reload);
    // Tested between steps of 10 ms, so playing can overrun the limit by about one step.
    const auto limit = static_cast<uint64_t>(max_seconds * 1e9);
    while (player_status() != FLAG_SONG_END && pc::clock_ns() - start < limit) pc::delay_ms(10);
    // Let the last release ring out.
    pc::delay_ms(500);
    pc::audio_record_stop();
    std::printf("length_ms %.3f status %02X\n", static_cast<double>(pc::clock_ns() - start) / 1e6,
                player_status());
    return 0;
}
