/*
 * Draws bevelled controls, symbols and labels into a picture of palette indices. Pixel writes go
 * through put(), which drops those outside the picture, so a shape may hang over its edge.
 * Controls are built from back to front: outline, then raised() or sunken() with a filled face,
 * then the symbol or label, and a changed order would bury the details under the face. text()
 * looks glyphs up by font code, so a UTF-8 string with umlauts has to pass through cp437() before
 * it is measured or drawn.
 */
#include "tools/datagen/art/canvas.h"

#include "platform/machine/bios_font.h"
#include "tools/datagen/art/palette.h"

namespace datagen {

// Both corners are inclusive: {2, 2, 4, 3} paints 3 by 2 pixels. A reversed rect paints nothing.
void Canvas::fill(Rect r, uint8_t c) {
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) put(x, y, c);
    }
}

void Canvas::hline(int x0, int x1, int y, uint8_t c) {
    for (int x = x0; x <= x1; ++x) put(x, y, c);
}

void Canvas::vline(int x, int y0, int y1, uint8_t c) {
    for (int y = y0; y <= y1; ++y) put(x, y, c);
}

void Canvas::frame(Rect r, uint8_t c) {
    hline(r.x0, r.x1, r.y0, c);
    hline(r.x0, r.x1, r.y1, c);
    vline(r.x0, r.y0, r.y1, c);
    vline(r.x1, r.y0, r.y1, c);
}

// The light edges stop one pixel early and the dark ones start one pixel late, so the top right
// and bottom left corners keep the face colour.
void Canvas::raised(Rect r, uint8_t face, uint8_t light, uint8_t dark) {
    fill(r, face);
    hline(r.x0, r.x1 - 1, r.y0, light);
    vline(r.x0, r.y0, r.y1 - 1, light);
    hline(r.x0 + 1, r.x1, r.y1, dark);
    vline(r.x1, r.y0 + 1, r.y1, dark);
}

// Lit from the same side, a sunken face is a raised one with its edges' colours swapped.
void Canvas::sunken(Rect r, uint8_t face, uint8_t light, uint8_t dark) {
    raised(r, face, dark, light);
}

void Canvas::button(Rect r, const std::string& label, uint8_t face) {
    // 0 is the default argument and selects the grey face, so index 0 itself cannot be asked for
    // as a face.
    if (face == 0) face = ui::GREY_5;
    // The field itself is the face; the black outline sits just outside it.
    frame({r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1}, ui::BLACK);
    raised(r, face, ui::PAPER, ui::GREY_1);
    hline(r.x0 + 1, r.x1 - 1, r.y1 - 1, face == ui::GREY_5 ? ui::GREY_3 : ui::GREY_2);
    const int tw = text_width(label);
    const int tx = r.x0 + (r.w() - tw) / 2;
    const int ty = r.y0 + (r.h() - 7) / 2;
    // The offset copy goes first so the label covers it: light under black text on the grey face,
    // black under white text on others.
    text(tx + 1, ty + 1, label, face == ui::GREY_5 ? ui::GREY_7 : ui::BLACK);
    text(tx, ty, label, face == ui::GREY_5 ? ui::BLACK : ui::WHITE);
}

void Canvas::switch_box(Rect r) {
    frame({r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1}, ui::GREY_6);
    // sunken() swaps the two edge colours, so BLACK lands on the top and left, GREY_5 on the
    // bottom and right.
    sunken(r, ui::DEEP, ui::GREY_5, ui::BLACK);
    // A faint unlit lamp where the game draws its mark.
    hline(r.x0 + 2, r.x1 - 2, r.y0 + r.h() / 2, ui::GREY_1);
}

void Canvas::action_button(Rect r, Glyph g) {
    frame({r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1}, ui::BLACK);
    raised(r, ui::STEEL_3, ui::STEEL_5, ui::STEEL_0);
    vline(r.x1 - 1, r.y0 + 1, r.y1 - 1, ui::STEEL_1);
    const int cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    const int half = (r.h() - 4) / 2;
    if (g == Glyph::Play) {
        // A green triangle pointing right, as on a player's start key, as tall as the face.
        const int tall = (r.h() - 3) / 2;
        // Each row is tall - d + 1 pixels wide. A height of 15 gives tall = 6: 13 rows, 7 pixels
        // wide in the middle and 1 at both ends.
        for (int dy = -tall; dy <= tall; ++dy) {
            const int d = dy < 0 ? -dy : dy;
            hline(cx - 2, cx - 2 + (tall - d), cy + dy, ui::GREEN);
        }
    } else {
        // A warm square: stop.
        fill({cx - half, cy - half, cx + half, cy + half}, ui::WARN);
    }
}

void Canvas::arrow_button(Rect r, int dir) {
    frame({r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1}, ui::BLACK);
    raised(r, ui::STEEL_2, ui::STEEL_5, ui::STEEL_0);
    vline(r.x1 - 1, r.y0 + 1, r.y1 - 1, ui::STEEL_1);
    // A solid triangle with a light upper edge; tall arrows get a slim one, small buttons a
    // right-angled one that fits their height.
    const int cy = (r.y0 + r.y1) / 2;
    const bool tall = r.h() >= 20;
    const int half = tall ? 14 : (r.h() - 4) / 2;
    const int depth = tall ? 8 : half + 1; // from the tip back to the base
    const int tip = dir < 0 ? r.x0 + (tall ? 8 : 3) : r.x1 - (tall ? 8 : 3);
    for (int dy = -half; dy <= half; ++dy) {
        const int d = dy < 0 ? -dy : dy;
        // The first step back from the tip that belongs to this row. For a tall arrow, d = 7 gives
        // 7 * 8 / 14 = 4, and d = 14 gives 8, a single pixel at the base.
        const int from = tall ? d * depth / half : d;
        for (int k = from; k <= depth - (tall ? 0 : 1); ++k) {
            // Steps run from the tip towards the base, against dir, so one loop serves both
            // directions.
            const int x = tip - dir * k;
            const bool edge = tall && (k == from || k == depth);
            put(x, cy + dy, edge ? (dy < 0 ? ui::PAPER : ui::STEEL_0) : ui::STEEL_5);
        }
    }
}

void Canvas::scroll_glyph(Rect r, int dir, int triangles, bool bar, uint8_t c) {
    const int cx = (r.x0 + r.x1) / 2;
    const int total = triangles * 3 + (bar ? 2 : 0);
    int y = (r.y0 + r.y1) / 2 - total / 2;
    auto tri = [&](int top) {
        for (int i = 0; i < 3; ++i) {
            // Row i is 2 * i + 1 pixels wide; dir only decides whether the one-pixel apex is the
            // top or the bottom row.
            const int row = dir < 0 ? top + i : top + 2 - i;
            hline(cx - i, cx + i, row, c);
        }
    };
    if (bar && dir < 0) {
        hline(cx - 3, cx + 3, y, c);
        y += 2;
    }
    for (int t = 0; t < triangles; ++t) {
        tri(y);
        y += 3;
    }
    if (bar && dir > 0) hline(cx - 3, cx + 3, y, c);
}

void Canvas::panel(Rect r) {
    frame(r, ui::BLACK);
    raised({r.x0 + 1, r.y0 + 1, r.x1 - 1, r.y1 - 1}, ui::BLUE_1, ui::BLUE_3, ui::DEEP);
    // This ring at inset 3 leaves one line of face showing between it and the bevel at inset 1.
    frame({r.x0 + 3, r.y0 + 3, r.x1 - 3, r.y1 - 3}, ui::NAVY);
    fill({r.x0 + 4, r.y0 + 4, r.x1 - 4, r.y1 - 4}, ui::BLUE_1);
}

void Canvas::glyph(int x, int y, uint8_t ch, uint8_t c, int scale) {
    for (int row = 0; row < 8; ++row) {
        const uint8_t bits = pc::BIOS_FONT[ch][row];
        for (int col = 0; col < 5; ++col) {
            // The lowest bit is the leftmost column. Clear bits write nothing, so the background
            // shows through.
            if (!(bits & (1u << col))) continue;
            for (int sy = 0; sy < scale; ++sy) {
                for (int sx = 0; sx < scale; ++sx)
                    put(x + col * scale + sx, y + row * scale + sy, c);
            }
        }
    }
}

void Canvas::text(int x, int y, const std::string& s, uint8_t c, int scale, int shadow) {
    // Drawn first so the text lies over it; passing -1 ends the recursion after one level.
    if (shadow >= 0) text(x + scale, y + scale, s, uint8_t(shadow), scale, -1);
    // Codes from 0x80 up would turn negative as a signed char and miss their glyphs.
    for (unsigned char ch : s) {
        if (ch == ' ') {
            x += 3 * scale;
            continue;
        }
        glyph(x, y, ch, c, scale);
        x += 6 * scale;
    }
}

void Canvas::text_centred(int cx, int y, const std::string& s, uint8_t c, int scale, int shadow) {
    text(cx - text_width(s, scale) / 2, y, s, c, scale, shadow);
}

int Canvas::text_width(const std::string& s, int scale) {
    int w = 0;
    // These advances must match those in text(). "A B" takes 6 + 3 + 6 = 15 columns, less the
    // trailing blank one: 14, or 28 at scale 2.
    for (unsigned char ch : s) w += ch == ' ' ? 3 : 6;
    return s.empty() ? 0 : (w - 1) * scale;
}

std::string cp437(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The handled letters are two bytes in UTF-8 with 0xC3 in front, and become one: C3 BC
        // turns into 81. Other letters behind 0xC3 become "?", and the remaining bytes are copied
        // unchanged.
        if (c == 0xC3 && i + 1 < utf8.size()) {
            const unsigned char d = static_cast<unsigned char>(utf8[++i]);
            switch (d) {
            case 0x84: out += '\x8E'; break; // Ä
            case 0x96: out += '\x99'; break; // Ö
            case 0x9C: out += '\x9A'; break; // Ü
            case 0xA4: out += '\x84'; break; // ä
            case 0xB6: out += '\x94'; break; // ö
            case 0xBC: out += '\x81'; break; // ü
            case 0x9F: out += '\xE1'; break; // ß
            default: out += '?'; break;
            }
        } else {
            out += char(c);
        }
    }
    return out;
}

} // namespace datagen
