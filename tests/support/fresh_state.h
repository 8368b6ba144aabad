// One reset of the whole program state, for every fixture: a fresh headless machine, then the
// state object of every subsystem the test links assigned a fresh one, the music buffer cleared.
// A test sees the headers of exactly the floors it links (each library exposes only its own
// folder), so a storage test resets the floors up to storage and needs nothing above them.
#pragma once

#include <cstdint>

#include "platform/headless/headless.h"
#include "platform/machine/backend.h"
#include "platform/settings/settings.h"

#if __has_include("graphics/pages.h")
#include "graphics/mcp.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#define FRESH_STATE_GRAPHICS 1
#endif
#if __has_include("sound/music.h")
#include "sound/fm.h"
#include "sound/music.h"
#include "sound/player.h"
#define FRESH_STATE_SOUND 1
#endif
#if __has_include("core/state.h")
#include "core/font.h"
#include "core/frame.h"
#include "core/notice.h"
#include "core/state.h"
#include "core/texts.h"
#define FRESH_STATE_CORE 1
#endif
#if __has_include("storage/highscores.h")
#include "storage/highscores.h"
#include "storage/returning_player.h"
#define FRESH_STATE_STORAGE 1
#endif
#if __has_include("text/line_input.h")
#include "text/file_selector.h"
#include "text/line_input.h"
#define FRESH_STATE_TEXT 1
#endif
#if __has_include("game/screens.h")
#include "game/autosave.h"
#include "game/screens.h"
#define FRESH_STATE_SCREENS 1
#endif

namespace testsupport {

inline void reset_program_state(uint32_t start_time = 0, pc::HeadlessEvents* events = nullptr) {
    pc::headless_start(start_time, events);
    // The tests play the designed game, as the robot does: the play comforts that change what
    // it shows are off unless a test turns them on.
    pc::settings = pc::Settings{};
    pc::settings.hold_finished_picture = false;
    pc::settings.skip_seen_intro = false;
    pc::settings.offer_last_name = false;
#ifdef FRESH_STATE_GRAPHICS
    graphics = GraphicsState{};
    graphics.screen_memory = pc::vga_memory(); // as the program entry sets it
    mouse = MouseState{};
    mcp = McpState{};
#endif
#ifdef FRESH_STATE_SOUND
    fm = FmState{};
    player = PlayerState{};
    music = MusicState{};
    MusicBuffer.fill(0);
#endif
#ifdef FRESH_STATE_CORE
    font = FontState{};
    game = GameState{};
    notice = NoticeState{};
    screen_focus = ScreenFocusState{};
    texts = TextState{};
#endif
#ifdef FRESH_STATE_STORAGE
    highscores = HighscoreState{};
    returning_player = ReturningPlayerState{};
#endif
#ifdef FRESH_STATE_TEXT
    line_input = LineInputState{};
    file_selector = FileSelectorState{};
#endif
#ifdef FRESH_STATE_SCREENS
    screens = ScreensState{};
    autosave_state = AutosaveState{};
#endif
}

} // namespace testsupport
