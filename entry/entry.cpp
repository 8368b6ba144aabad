#include "entry/entry.h"

#include "core/font.h"
#include "core/page_roles.h"
#include "core/state.h"
#include "core/texts.h"
#include "game/autosave.h"
#include "game/help.h"
#include "game/menu.h"
#include "game/screens.h"
#include "graphics/mcp.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "platform/comforts/comforts.h"
#include "platform/machine/machine.h"
#include "platform/settings/settings.h"
#include "sound/music.h"
#include "sound/player.h"
#include "storage/highscores.h"

namespace {
bool shut_down = false;
// ENDE, as against the window's close or a signal, which end within a moment.
bool ended_by_menu = false;
} // namespace

void game_shutdown() {
    // ENDE and the window's close both end here; the menu's quit comes by twice.
    if (shut_down) return;
    shut_down = true;
    autosave();
    music_stop(0);
    player_stop();
    pc::bios_set_video_mode(pc::MODE_TEXT);
    autosave_report_at_exit(ended_by_menu);
}

void run_game() {
    pc::set_shutdown_routine(game_shutdown);
    shut_down = false;
    ended_by_menu = false;
    autosave_state = AutosaveState{};
    texts.english = pc::settings.language == pc::Language::English;
    mcp.english = texts.english;
    pc::set_help_routine(show_help);

    pc::random_seed(pc::calendar_time() & 0xFFFF);
    graphics.screen_memory = pc::vga_memory();

    pc::bios_set_video_mode(pc::MODE_TEXT);
    pc::console_set_cursor(1, 1);
    pc::console_print("QUADRELLO VERSION 1.0");
    // A plain delay: the music timer is not running yet.
    pc::delay_ms(500);
    pc::console_clear();

    load_font("C_Z88.FNT");
    set_video_mode(pc::MODE_13H);
    mouse_init();
    mouse_hide();

    music.music_enabled = 1;
    music.music_track = 0;
    music_play(0);

    run_intro();
    refresh_total_highscores();
    load_mcp(FRAME_PAGE, SPRITE_PAGE, "PUZK000.MCP", 0);
    new_game();
    // The name typed goes on where it ended last time.
    autosave_resume();
    autosave_state.armed = true;
    run_menu();

    ended_by_menu = true;
    game_shutdown();
}
