// The frame that every interactive screen shares: the game's own pointer from the sprite
// sheet, one action per press, the drop-shadow texts and the mark of a switched-on option.
#pragma once

#include <cstdint>

#include <array>

#include "core/click_fields.h"
#include "core/page_roles.h"
#include "core/sprite_sheet.h"

// draw_pointer keeps the pointer's top-left corner at most here (the clamped values stay).
inline constexpr int16_t POINTER_MAX_X = 310, POINTER_MAX_Y = 190;
// The score's place at the bottom left, the same on the menu, the board and the hint question.
inline constexpr ScreenPoint SCORE_TEXT{8, 187};

void draw_pointer();
// The click rule: true when the screen is to act on this button word now.
bool accept_click(uint16_t button_word);
void draw_toggle_mark(int16_t x, int16_t y);
// A control that cannot act here (the music switch without a sound device): every other pixel
// of it in the panel's ground on page 5, so it reads as greyed out.
void draw_unavailable(const ScreenRect& r);
// A text with its drop shadow (colour 0, one pixel right and down), both transparent.
void draw_shadow_text(int16_t page, const char* text, int16_t x, int16_t y, uint8_t colour);

// The controls that Tab, Enter, Esc and the gamepad reach on the screen now running. A screen
// holds a FocusScope for as long as it runs; when it ends, the screen below has its own back.
// A screen without controls (the board, a wait for any click, the name entry) holds an empty
// one, so the keys reach it as they always did.
struct ScreenFocusState {
    std::array<focus_order::Order, 8> stack{};
    int depth = 0;
};
extern ScreenFocusState screen_focus;

class FocusScope {
  public:
    explicit FocusScope(focus_order::Order order);
    ~FocusScope();
    FocusScope(const FocusScope&) = delete;
    FocusScope& operator=(const FocusScope&) = delete;
    // The same screen with other controls (the in-game menu with its song box).
    void set(focus_order::Order order);

  private:
    int level_;
};
