/*
 * Holds what the interactive screens share: the pointer with the notice under it, the click latch,
 * a few marks and the stack of keyboard and gamepad controls. Each FocusScope takes one level of
 * screen_focus, registers its controls with the platform layer and, when it ends, registers those
 * of the level below again. Scopes therefore have to end in the reverse order of their start.
 */
#include "core/frame.h"

#include "core/font.h"
#include "core/notice.h"
#include "core/ui_colours.h"
#include "graphics/blit.h"
#include "graphics/mouse.h"
#include "graphics/pages.h"
#include "platform/comforts/comforts.h"

ScreenFocusState screen_focus;

namespace {

// register_focus passes cancel on unchanged, so both layers must use the same number for this
// case.
static_assert(focus_order::RIGHT_BUTTON_IS_BACK == pc::FOCUS_CANCEL_RIGHT_BUTTON);

void register_focus(const focus_order::Order& order) {
    std::array<pc::FocusRect, pc::FOCUS_MAX_CONTROLS> rects{};
    const int n = order.count < pc::FOCUS_MAX_CONTROLS ? order.count : pc::FOCUS_MAX_CONTROLS;
    for (int i = 0; i < n; ++i) {
        const ScreenRect& r = order.controls[i];
        rects[static_cast<size_t>(i)] = {r.x0, r.y0, r.x1, r.y1};
    }
    pc::focus_controls(rects.data(), n, order.cancel);
}

} // namespace

void draw_pointer() {
    if (mouse.mouse_x > POINTER_MAX_X) mouse.mouse_x = POINTER_MAX_X;
    if (mouse.mouse_y > POINTER_MAX_Y) mouse.mouse_y = POINTER_MAX_Y;
    // The notice goes first so that the pointer lies on top; each call also uses up one of its
    // frames.
    notice_draw();
    blit_rect_transparent(SPRITE_PAGE, POINTER_X, POINTER_Y, POINTER_SIZE, POINTER_SIZE, FRAME_PAGE,
                          mouse.mouse_x, mouse.mouse_y);
}

// The latch opens again only at a word of 0: the words 1, 1, 0, 1 give true, false, false, true.
bool accept_click(uint16_t button_word) {
    if (button_word == 0) {
        mouse.click_latch = 0;
        return false;
    }
    if (mouse.click_latch == 1) return false;
    mouse.click_latch = 1;
    return true;
}

void draw_toggle_mark(int16_t x, int16_t y) {
    for (int16_t i = 0; i < 3; ++i)
        draw_line(x, static_cast<int16_t>(y + i), static_cast<int16_t>(x + 6),
                  static_cast<int16_t>(y + i), ui::MARK, page_memory(FRAME_PAGE));
}

void draw_unavailable(const ScreenRect& r) {
    uint8_t* page = page_memory(FRAME_PAGE);
    for (int y = r.y0; y <= r.y1; ++y)
        for (int x = r.x0; x <= r.x1; ++x)
            if (((x + y) & 1) != 0 && x >= 0 && x < PAGE_WIDTH && y >= 0 && y < PAGE_HEIGHT)
                page[y * PAGE_WIDTH + x] = ui::NAVY;
}

// x has to be 0 or more, since draw_text centres on a negative x and the shadow's x is one higher.
void draw_shadow_text(int16_t page, const char* text, int16_t x, int16_t y, uint8_t colour) {
    draw_text(page, text, static_cast<int16_t>(x + 1), static_cast<int16_t>(y + 1), ui::BLACK, -1);
    draw_text(page, text, x, y, colour, -1);
}

// The stack keeps the pointer to the controls, so their array must outlive the scope. Levels past
// the eighth are counted and registered but not stored.
FocusScope::FocusScope(focus_order::Order order) : level_(screen_focus.depth) {
    if (level_ < static_cast<int>(screen_focus.stack.size()))
        screen_focus.stack[static_cast<size_t>(level_)] = order;
    ++screen_focus.depth;
    register_focus(order);
}

FocusScope::~FocusScope() {
    screen_focus.depth = level_;
    const int below = level_ - 1;
    if (below >= 0 && below < static_cast<int>(screen_focus.stack.size()))
        register_focus(screen_focus.stack[static_cast<size_t>(below)]);
    else register_focus({});
}

void FocusScope::set(focus_order::Order order) {
    if (level_ < static_cast<int>(screen_focus.stack.size()))
        screen_focus.stack[static_cast<size_t>(level_)] = order;
    register_focus(order);
}
