// PUZK001.MCP, the main menu: two tall arrows choose the puzzle, a column of switches on the
// left of the panel and a column of buttons on its right, each labelled beside it.
#include "tools/datagen/art/palette.h"
#include "tools/datagen/art/quantize.h"
#include "tools/datagen/art/render.h"
#include "tools/datagen/screens/labels.h"
#include "tools/datagen/screens/screens.h"

#include <cmath>
#include <string>

namespace datagen {

Screen make_menu(Lang lang) {
    Screen s;
    s.file = picture_file("PUZK001.MCP", lang);
    RgbImage img = backdrop(11, hex(0x1A2250), hex(0x070A1C));
    // A faint board of 40 x 40 cells behind everything, the game's own grid.
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (x % 40 == 0 || y % 40 == 0) img.at(x, y) = add(img.at(x, y), {0.05f, 0.06f, 0.10f});
        }
    }
    // Scattered pieces in soft colours, as if waiting to be put in place.
    Rng rng(5);
    for (int i = 0; i < 12; ++i) {
        const float cx = rng.range(0, W), cy = rng.range(14, 84);
        const Rgb c = mix(hex(0x2A3A80), hex(0x803A6A), rng.uniform());
        const float a = rng.range(-0.5f, 0.5f), r = rng.range(8, 14);
        std::vector<float> sq;
        for (int k = 0; k < 4; ++k) {
            const float ang = a + float(k) * 1.5707963f;
            sq.push_back(cx + r * std::cos(ang));
            sq.push_back(cy + r * std::sin(ang));
        }
        fill_poly(img, sq, c, 0.35f);
    }
    title_text(img, title_x("QUADRELLO", 3), 22, "QUADRELLO", 3, hex(0xFFF0A0), hex(0xE07818));
    // The subtitle is the picture's one word of a language.
    const auto subtitle = [](RgbImage& im, Lang l) {
        const std::string t = label(l, "DAS BILDERPUZZLE");
        title_text(im, title_x(t, 1), 52, t, 1, hex(0xB0C8FF), hex(0x7890E0));
    };
    s.pic = finish_with_words(img, lang, subtitle);

    Canvas c(s.pic);
    // Strips for the texts the game writes at the top and bottom.
    c.fill({0, 0, 319, 11}, ui::NAVY);
    c.hline(0, 319, 12, ui::BLUE_2);
    c.fill({0, 184, 319, 199}, ui::NAVY);
    c.hline(0, 319, 183, ui::BLUE_2);

    c.panel({88, 98, 233, 173});
    const Rect left = menu_fields::PUZZLE_DOWN, right = menu_fields::PUZZLE_UP;
    c.arrow_button(left, -1);
    c.arrow_button(right, 1);
    s.fields.push_back({"puzzle down", left});
    s.fields.push_back({"puzzle up", right});

    // The click fields are the game's; the controls are drawn a little taller where a field is
    // short, so every row has controls of the same height. The left column holds two actions
    // (play, quit) as raised buttons among the three option switches.
    struct Row {
        Rect sw_field, bt_field; // the game's click fields
        int draw0, draw1;        // the controls as drawn
        bool action;             // the left control starts something rather than switching
        const char* sw;
        const char* bt;
    };
    using namespace menu_fields;
    const Row rows[] = {
        {PLAY, SAVE, 106, 114, true, "SPIELEN", "SPEICHERN"},
        {COUNTERS, LOAD, 119, 127, false, "ZÄHLER", "LADEN"},
        {MUSIC, GALLERY, 132, 140, false, "MUSIK", "GALERIE"},
        {SCORE, HIGHSCORES, 146, 154, false, "SCORE", "HIGHSCORE"},
        {QUIT, NEW_GAME, 159, 167, true, "ENDE", "NEUSTART"},
    };
    for (const Row& r : rows) {
        const Rect sw = r.sw_field, bt = r.bt_field;
        const Rect sw_drawn = {sw.x0, r.draw0, sw.x1, r.draw1},
                   bt_drawn = {bt.x0, r.draw0, bt.x1, r.draw1};
        const int ty = (r.draw0 + r.draw1) / 2 - 3;
        if (r.action) {
            c.action_button(sw_drawn, r.sw == std::string("ENDE") ? Canvas::Glyph::Stop
                                                                  : Canvas::Glyph::Play);
        } else {
            c.switch_box(sw_drawn);
        }
        c.arrow_button(bt_drawn, 1);
        c.text(112, ty, cp437(label(lang, r.sw)), ui::WHITE, 1, ui::BLACK);
        c.text(179, ty, cp437(label(lang, r.bt)), ui::WHITE, 1, ui::BLACK);
        s.fields.push_back({r.sw, sw});
        s.fields.push_back({r.bt, bt});
    }
    // The panel's small caption between the arrows' tops.
    c.text_centred(160, 88, cp437(label(lang, "PUZZLE WÄHLEN")), ui::GREY_7, 1, ui::BLACK);
    return s;
}

} // namespace datagen
