/*
 * Keeps one line of text and a frame countdown; a new notice replaces the old one and starts the
 * count again.
 */
#include "core/notice.h"

#include "core/font.h"
#include "core/page_roles.h"
#include "core/state.h"
#include "core/ui_colours.h"
#include "graphics/pages.h"

NoticeState notice;

void notice_show(const char* text) {
    copy_string(notice.text.data(), static_cast<int>(notice.text.size()), text);
    notice.frames_left = NOTICE_FRAMES;
}

void notice_draw() {
    if (notice.frames_left <= 0) return;
    --notice.frames_left;
    uint8_t* page = page_memory(FRAME_PAGE);
    // The band covers rows 93 to 105, around the glyph rows 96 to 103.
    for (int y = NOTICE_Y - 3; y < NOTICE_Y + 10; ++y)
        for (int x = 0; x < PAGE_WIDTH; ++x) page[y * PAGE_WIDTH + x] = ui::BLACK;
    draw_text(FRAME_PAGE, notice.text.data(), -1, NOTICE_Y, ui::YELLOW, -1);
}
