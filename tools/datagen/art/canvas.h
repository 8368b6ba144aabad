// Drawing in palette indices on a finished picture: the controls, boxes and labels of the
// screens, all in the shared UI colours, and text in the game's own font.
#pragma once

#include "core/click_fields.h"
#include "tools/datagen/formats/picture.h"

#include <cstdint>
#include <string>

namespace datagen {

// Inclusive, the game's own type of its click fields (core/click_fields.h).
using Rect = ScreenRect;

class Canvas {
  public:
    explicit Canvas(Picture& pic) : pic_(pic) {}

    void put(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < W && y < H) pic_.at(x, y) = c;
    }
    void fill(Rect r, uint8_t c);
    void frame(Rect r, uint8_t c);
    void hline(int x0, int x1, int y, uint8_t c);
    void vline(int x, int y0, int y1, uint8_t c);
    // A raised control: light top and left edges, dark bottom and right, with an outer black
    // outline so it stands off any background.
    void raised(Rect r, uint8_t face, uint8_t light, uint8_t dark);
    // A sunken well: the reverse bevel.
    void sunken(Rect r, uint8_t face, uint8_t light, uint8_t dark);
    // A grey push button with a centred label.
    void button(Rect r, const std::string& label, uint8_t face = 0);
    // The recessed square of an option switch; the game lights it with its mark.
    void switch_box(Rect r);
    // A raised button that starts something, with a glyph on its face: play or stop.
    enum class Glyph { Play, Stop };
    void action_button(Rect r, Glyph g);
    // A tall arrow button pointing left (dir -1) or right (+1).
    void arrow_button(Rect r, int dir);
    // A small triangle inside r pointing up (-1) or down (+1), optionally with a bar.
    void scroll_glyph(Rect r, int dir, int triangles, bool bar, uint8_t c);
    // A framed panel in the blue UI ramp.
    void panel(Rect r);

    // Text in the game font at scale 1..3; a shadow colour >= 0 draws a drop shadow one
    // font pixel right and down.
    void text(int x, int y, const std::string& s, uint8_t c, int scale = 1, int shadow = -1);
    void text_centred(int cx, int y, const std::string& s, uint8_t c, int scale = 1,
                      int shadow = -1);
    // Width in pixels of text drawn at a scale, without the blank column after the last glyph.
    static int text_width(const std::string& s, int scale = 1);

    Picture& picture() { return pic_; }

  private:
    void glyph(int x, int y, uint8_t ch, uint8_t c, int scale);
    Picture& pic_;
};

// German text in the font's code page: UTF-8 umlauts and sharp s become their glyph codes.
std::string cp437(const std::string& utf8);

} // namespace datagen
