// Placeholder menu until the game flow lands: shows the sprite sheet and quits on a click.
#include "game/menu.h"

#include "game/frame.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "sound/music.h"

void run_menu() {
    mouse.click_latch = 1;
    for (;;) {
        music_tick();
        copy_page(1, 5);
        mouse_poll();
        draw_pointer();
        copy_page(5, 0);
        mouse.mouse_button_state = mouse_buttons();
        if (accept_click(mouse.mouse_button_state)) return;
    }
}
