// Rectangle copies between pages, lines, and the two frame wipes.
#pragma once

#include <cstdint>

void blit_rect(int16_t source, int16_t source_x, int16_t source_y, int16_t width, int16_t height,
               int16_t destination, int16_t destination_x, int16_t destination_y);
// As blit_rect, but source pixels of colour 0 are not copied.
void blit_rect_transparent(int16_t source, int16_t source_x, int16_t source_y, int16_t width,
                           int16_t height, int16_t destination, int16_t destination_x,
                           int16_t destination_y);
// target is a page's memory itself (64000 bytes), not a page code.
void draw_line(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, uint8_t* target);
void wipe_to_colour(uint8_t colour, uint8_t delay_ms);
void wipe_from_page5(uint8_t delay_ms);
