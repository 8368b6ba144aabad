/*
 * Loads songs into one buffer and decides when the player starts, repeats and stops. music_play
 * stops the old song, loads the new one and starts it; music_tick, called repeatedly, restarts it
 * from the same buffer once the player reports its end. A non-zero music_error blocks restarting,
 * stopping and toggling until a later music_play succeeds.
 */
#include "sound/music.h"

#include "platform/machine/machine.h"
#include "sound/fm.h"
#include "sound/player.h"

std::array<uint8_t, MUSIC_BUFFER_SIZE> MusicBuffer = {};
MusicState music;

uint8_t load_song(const char* file_name) {
    const pc::FileHandle file = pc::file_open_read(file_name);
    if (file == pc::NO_FILE) {
        return 0;
    }
    const int32_t length = pc::file_length(file);
    if (length < 0 || length > static_cast<int32_t>(MUSIC_BUFFER_SIZE)) {
        pc::file_close(file);
        return 0;
    }
    pc::file_read(file, MusicBuffer.data(), static_cast<uint32_t>(length));
    music.music_length = static_cast<uint32_t>(length);
    pc::file_close(file);
    return 1;
}

void music_play(uint8_t song) {
    music.music_track = song;
    music.music_loaded = 0;
    if (music.music_playing == 1) {
        music_stop(0);
    }
    // music_stop only leaves a request for the next timer interrupt. The handler must be gone now,
    // since it reads from the buffer that load_song is about to overwrite and player_start refuses
    // to run beside it.
    player_stop();
    music.music_playing = 0;
    if (music.music_enabled != 1) {
        return;
    }
    if (song < SONG_FILES.size()) {
        music.music_loaded = load_song(SONG_FILES[song]);
    }
    if (music.music_loaded != 1) {
        return;
    }
    timed_delay(20);
    music.music_error = static_cast<uint8_t>(player_start(MusicBuffer.data(), music.music_length));
    music.music_playing = 1;
    if (music.music_error == FM_NOT_CONFIGURED || music.music_error == FM_NO_CHIP) {
        music.music_unavailable = 1;
        music.music_playing = 0;
        music.music_enabled = 0;
    }
}

void music_tick() {
    if (music.music_error != 0 || music.music_enabled != 1) {
        return;
    }
    // Equality matters: the playing bit stays set until the handler has unhooked itself, and a
    // requested stop leaves its own bits, so neither case restarts the song.
    if (player_status() == FLAG_SONG_END) {
        pc::delay_ms(2);
        music.music_error =
            static_cast<uint8_t>(player_start(MusicBuffer.data(), music.music_length));
    }
}

void music_stop(uint8_t step) {
    if (music.music_error != 0) {
        return;
    }
    if (player_status() == 0) {
        return;
    }
    // The fade takes 64 steps of the given milliseconds, so step 5 lasts 320 ms; the handler then
    // silences the chip when it sees the request.
    if (step != 0 && music.music_enabled != 0) {
        for (uint8_t level = 0; level < 64; ++level) {
            player_set_fade(level);
            timed_delay(step);
        }
    } else {
        // The handler may be installed: keep its register pairs and ours apart.
        pc::disable_interrupts();
        fm_silence_all();
        pc::enable_interrupts();
    }
    player_request_stop();
    music.music_playing = 0;
}

void music_toggle(uint8_t song) {
    if (music.music_error != 0 || music.music_unavailable != 0) {
        return;
    }
    if (music.music_enabled == 0) {
        music.music_enabled = 1;
    } else {
        music.music_enabled = 0;
        music_stop(0);
    }
    if (music.music_enabled == 1) {
        music_play(song);
    }
}

// The platform's delay keeps its milliseconds while the music timer runs fast, so no factor is
// needed to make up for the shorter timer wraps.
void timed_delay(uint16_t ms) { pc::delay_ms(ms); }
