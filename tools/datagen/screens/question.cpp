// PUZK002.MCP, the question before a new game: yes and no along the bottom.
#include "tools/datagen/art/palette.h"
#include "tools/datagen/art/quantize.h"
#include "tools/datagen/art/render.h"
#include "tools/datagen/screens/labels.h"
#include "tools/datagen/screens/screens.h"

namespace datagen {

// Words that sit on the background go in before quantising; the panel, its text and the buttons
// are drawn afterwards, straight in UI palette indices.
Screen make_new_game_question(Lang lang) {
    Screen s;
    s.file = picture_file("PUZK002.MCP", lang);
    RgbImage img = backdrop(21, hex(0x301838), hex(0x0A0614));
    // A scatter of loose pieces: everything starts again.
    Rng rng(9);
    // Squares start at x 300 at most and are 18 wide, so the right edge ends near 318, inside the
    // 320 pixel screen.
    for (int i = 0; i < 40; ++i) {
        const float x = rng.range(0, 300), y = rng.range(70, 160);
        const Rgb col = mix(hex(0x503070), hex(0x306080), rng.uniform());
        fill_rect(img, x, y, x + 18, y + 18, scale(col, rng.range(0.5f, 1.0f)));
    }
    // Handed over as a function, since finish_with_words takes the colours from the German title
    // whichever language is drawn.
    const auto title = [](RgbImage& im, Lang l) {
        const std::string t = label(l, "NEUES SPIEL?");
        title_text(im, title_x(t, 3), 24, t, 3, hex(0xFFE8A0), hex(0xE08030));
    };
    s.pic = finish_with_words(img, lang, title);
    Canvas c(s.pic);
    c.panel({24, 62, 295, 110});
    c.text_centred(160, 72, cp437(label(lang, "ALLE GELÖSTEN PUZZLES UND")), ui::WHITE, 1,
                   ui::BLACK);
    c.text_centred(160, 84, label(lang, "DER GESAMTSCORE GEHEN VERLOREN."), ui::WHITE, 1,
                   ui::BLACK);
    c.text_centred(160, 96, label(lang, "WIRKLICH VON VORN BEGINNEN?"), ui::YELLOW, 1, ui::BLACK);
    const Rect yes = question_fields::YES, no = question_fields::NO;
    c.button(yes, label(lang, "JA"), ui::YES);
    c.button(no, label(lang, "NEIN"), ui::NO);
    // The buttons were drawn in these same rectangles, so what is seen is what can be clicked.
    s.fields = {{"yes", yes}, {"no", no}};
    return s;
}

} // namespace datagen
