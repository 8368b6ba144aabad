// FILE.MCP, the file dialog: a list of six saved games, scroll buttons beside it, four
// buttons below, and wells for the texts the game writes. It is shown in the menu's colours,
// so it uses only black and the UI indices.
#include "tools/datagen/art/palette.h"
#include "tools/datagen/screens/labels.h"
#include "tools/datagen/screens/screens.h"

namespace datagen {

Screen make_file_dialog(Lang lang) {
    Screen s;
    s.file = picture_file("FILE.MCP", lang);
    ui::apply(s.pic.pal);
    Canvas c(s.pic);
    // A calm ground: two steel tones in an ordered dither that turns slowly from the lighter
    // at the top to the darker at the bottom.
    static const int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; y < H; ++y) {
        const int level = 2 + y * 12 / H; // 2..13 of 16: never a full checker, never flat
        for (int x = 0; x < W; ++x)
            c.put(x, y, BAYER[y % 4][x % 4] < level ? ui::STEEL_3 : ui::STEEL_4);
    }
    c.frame({0, 0, 319, 199}, ui::BLACK);
    c.frame({1, 1, 318, 198}, ui::STEEL_5);
    c.frame({2, 2, 317, 197}, ui::STEEL_1);
    c.fill({3, 3, 316, 15}, ui::BLUE_1);
    c.hline(3, 316, 16, ui::BLACK);
    c.text_centred(160, 5, cp437(label(lang, "SPIELSTÄNDE")), ui::YELLOW, 1, ui::BLACK);

    // The list: a mid-tone well, on which the black names, the white selected name, the pale
    // numbers and the yellow selected number all read.
    c.frame({17, 30, 195, 95}, ui::BLACK);
    c.sunken({18, 31, 194, 94}, ui::STEEL_2, ui::STEEL_4, ui::STEEL_0);
    for (int row = 1; row < 6; ++row) c.hline(19, 193, 30 + row * 11, ui::STEEL_1);
    c.vline(58, 32, 93, ui::STEEL_1);
    c.text(22, 20, label(lang, "NR."), ui::BLACK);
    c.text(70, 20, "NAME", ui::BLACK);
    s.fields.push_back({"list", file_fields::LIST});

    // Scroll buttons.
    struct Scroll {
        const char* name;
        Rect field;
        int dir, triangles;
        bool bar;
    };
    using namespace file_fields;
    const Scroll scrolls[] = {
        {"one up", ONE_UP, -1, 1, false},      {"page up", PAGE_UP, -1, 2, false},
        {"to start", TO_START, -1, 1, true},   {"to end", TO_END, 1, 1, true},
        {"page down", PAGE_DOWN, 1, 2, false}, {"one down", ONE_DOWN, 1, 1, false},
    };
    c.sunken({206, 51, 216, 73}, ui::STEEL_1, ui::STEEL_5, ui::STEEL_0);
    for (const Scroll& sc : scrolls) {
        const Rect r = sc.field;
        c.frame({r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1}, ui::BLACK);
        c.raised(r, ui::GREY_5, ui::PAPER, ui::GREY_1);
        c.scroll_glyph(r, sc.dir, sc.triangles, sc.bar, ui::BLACK);
        s.fields.push_back({sc.name, r});
    }

    // The mode the game writes at (236, 44) on a black display that also holds the dialog's
    // own pointer image: its transparent black is the display's face, so no square shows.
    c.frame({231, 39, 313, 55}, ui::BLACK);
    c.sunken({232, 40, 312, 54}, ui::BLACK, ui::STEEL_4, ui::DEEP);
    draw_pointer_image(c, 300, 42);
    c.text(232, 28, label(lang, "MODUS"), ui::BLACK);

    // The chosen name at (32, 115), its letters rows 115 to 121: a blank row under them before
    // the bottom bevel, whose outline is the top of the button row below.
    c.frame({27, 111, 140, 124}, ui::BLACK);
    c.sunken({28, 112, 139, 123}, ui::NAVY, ui::STEEL_4, ui::BLACK);
    c.text(146, 114, cp437(label(lang, "GEWÄHLT")), ui::BLACK);

    const Rect ok = LOAD_SAVE, fresh = NEW_NAME, fourth = FOURTH, cancel = CANCEL;
    // The buttons' faces start a row into their fields: the top row is their outline, which
    // the name box above shares.
    auto face = [](Rect r) { return Rect{r.x0, r.y0 + 1, r.x1, r.y1}; };
    c.button(face(ok), "OK");
    c.button(face(fresh), label(lang, "NEU"));
    // The fourth button has no task; it is drawn, greyed, to keep the row even.
    c.frame({fourth.x0 - 1, fourth.y0, fourth.x1 + 1, fourth.y1 + 1}, ui::BLACK);
    c.raised(face(fourth), ui::GREY_3, ui::GREY_5, ui::GREY_1);
    c.text_centred((fourth.x0 + fourth.x1) / 2, 128, "- - -", ui::GREY_1);
    c.button(face(cancel), label(lang, "ABBRUCH"));
    s.fields.push_back({"load/save", ok});
    s.fields.push_back({"new name", fresh});
    s.fields.push_back({"fourth", fourth});
    s.fields.push_back({"cancel", cancel});

    // The hint line the game writes at (50, 148) and the name typed to x 220 at y 164.
    c.sunken({44, 144, 287, 158}, ui::NAVY, ui::STEEL_4, ui::BLACK);
    // It holds the cursor too, which stands at x 222.
    c.frame({165, 160, 231, 175}, ui::BLACK);
    c.sunken({166, 161, 230, 174}, ui::BLACK, ui::STEEL_4, ui::DEEP);
    c.text(96, 164, label(lang, "NEUER NAME"), ui::BLACK);
    // The count line, black on a light strip at y 185.
    c.sunken({8, 181, 311, 194}, ui::STEEL_5, ui::PAPER, ui::STEEL_1);
    return s;
}

} // namespace datagen
