// PUZK000.MCP, the sprite sheet: the in-game menu box, the song box, the hint question, the
// mouse pointer and the texture of the empty board cell. It is shown in other pictures'
// colours, so it uses only black and the UI indices.
#include "core/sprite_sheet.h"
#include "core/state.h"
#include "tools/datagen/art/palette.h"
#include "tools/datagen/screens/labels.h"
#include "tools/datagen/screens/screens.h"

namespace datagen {

namespace {

// A small raised button for an action, as against the sunken switch of an option.
void action_button(Canvas& c, Rect r) {
    c.frame({r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1}, ui::BLACK);
    c.raised(r, ui::STEEL_3, ui::STEEL_5, ui::STEEL_0);
    c.fill({r.x0 + 3, r.y0 + 2, r.x1 - 3, r.y1 - 2}, ui::STEEL_2);
}

} // namespace

Screen make_sprite_sheet(Lang lang) {
    Screen s;
    s.file = picture_file("PUZK000.MCP", lang);
    ui::apply(s.pic.pal);
    Canvas c(s.pic);

    using namespace sprite_sheet;
    // The in-game menu box.
    const int mx = GAME_MENU_BOX.x0, my = GAME_MENU_BOX.y0, sx = GAME_MENU_SHOWN.x,
              sy = GAME_MENU_SHOWN.y;
    c.panel(GAME_MENU_BOX);
    c.text_centred(mx + 74, my + 8, cp437(label(lang, "SPIELMENÜ")), ui::YELLOW, 1, ui::BLACK);
    c.hline(mx + 8, mx + 139, my + 18, ui::BLUE_3);
    const char* labels[7] = {"AUFGEBEN",    "ZÄHLER",       "MUSIK",        "SCORE",
                             "BILD ZEIGEN", "GITTERLINIEN", "WEITERSPIELEN"};
    const bool toggle[7] = {false, true, true, true, false, true, false};
    const char* names[7] = {"give up", "counters", "music", "score", "hint", "grid", "resume"};
    for (int i = 0; i < 7; ++i) {
        const Rect field = game_menu_fields::OPTIONS[i], r = field.moved(mx - sx, my - sy);
        if (toggle[i]) {
            c.switch_box(r);
        } else {
            action_button(c, r);
        }
        c.text(mx + 37, (r.y0 + r.y1) / 2 - 3, cp437(label(lang, labels[i])), ui::WHITE, 1,
               ui::BLACK);
        s.fields.push_back({names[i], field});
    }

    // The song box.
    const int bx = SONG_BOX.x0, by = SONG_BOX.y0, bsx = SONG_BOX_SHOWN.x, bsy = SONG_BOX_SHOWN.y;
    c.panel(SONG_BOX);
    c.text_centred(bx + 63, by + 8, cp437(label(lang, "MUSIKSTÜCK")), ui::YELLOW, 1, ui::BLACK);
    c.hline(bx + 8, bx + 117, by + 18, ui::BLUE_3);
    const char* songs[7] = {"QUADRELLO", "GYMNOPEDIE", "MENUETT", "ENTERTAINER",
                            "BERGKÖNIG", "ALLA TURCA", "KANON"};
    for (int i = 0; i < 7; ++i) {
        const Rect field = game_menu_fields::SONGS[i], r = field.moved(bx - bsx, by - bsy);
        c.switch_box(r);
        const std::string name = label(lang, songs[i]);
        c.text(bx + 25, (r.y0 + r.y1) / 2 - 3, cp437(name), ui::WHITE, 1, ui::BLACK);
        s.fields.push_back({std::string("song ") + char('0' + i), field});
    }

    // The hint question.
    const int hx = HINT_BOX.x0, hy = HINT_BOX.y0, hsx = HINT_SHOWN.x, hsy = HINT_SHOWN.y;
    c.panel(HINT_BOX);
    c.text_centred(hx + 109, hy + 12, label(lang, "FERTIGES BILD ANSEHEN?"), ui::YELLOW, 1,
                   ui::BLACK);
    c.text_centred(hx + 109, hy + 30, label(lang, "DAS KOSTET EIN VIERTEL"), ui::WHITE, 1,
                   ui::BLACK);
    c.text_centred(hx + 109, hy + 41, label(lang, "DEINES SCORES."), ui::WHITE, 1, ui::BLACK);
    const Rect yes = hint_fields::YES.moved(hx - hsx, hy - hsy),
               no = hint_fields::NO.moved(hx - hsx, hy - hsy);
    c.button(yes, label(lang, "JA"), ui::YES);
    c.button(no, label(lang, "NEIN"), ui::NO);
    s.fields.push_back({"yes", hint_fields::YES});
    s.fields.push_back({"no", hint_fields::NO});

    draw_pointer_image(c, POINTER_X, POINTER_Y);

    // The empty board cell: a recessed tile with a quiet diagonal weave.
    const Rect cell = {EMPTY_CELL_X, EMPTY_CELL_Y, EMPTY_CELL_X + PIECE_SIZE - 1,
                       EMPTY_CELL_Y + PIECE_SIZE - 1};
    for (int y = cell.y0; y <= cell.y1; ++y) {
        for (int x = cell.x0; x <= cell.x1; ++x) {
            const int u = x - cell.x0, v = y - cell.y0;
            c.put(x, y, ((u + v) % 8 < 1 || (u - v + 64) % 8 < 1) ? ui::GREY_1 : ui::GREY_0);
        }
    }
    c.hline(cell.x0, cell.x1, cell.y0, ui::DEEP);
    c.vline(cell.x0, cell.y0, cell.y1, ui::DEEP);
    c.hline(cell.x0 + 1, cell.x1, cell.y1, ui::GREY_3);
    c.vline(cell.x1, cell.y0 + 1, cell.y1, ui::GREY_3);
    return s;
}

} // namespace datagen
