#include "entry/entry.h"

#include "core/page_roles.h"
#include "game/menu.h"
#include "game/screens.h"
#include "core/state.h"
#include "graphics/mcp.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "platform/machine.h"
#include "sound/music.h"
#include "sound/player.h"
#include "storage/highscores.h"
#include "core/font.h"

void game_shutdown() {
    music_stop(0);
    player_stop();
    pc::bios_set_video_mode(pc::MODE_TEXT);
}

void run_game() {
    pc::set_shutdown_routine(game_shutdown);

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
    run_menu();

    game_shutdown();
}
