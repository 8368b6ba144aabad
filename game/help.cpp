#include "game/help.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/click_fields.h"
#include "core/font.h"
#include "core/state.h"
#include "core/texts.h"
#include "graphics/pages.h"
#include "platform/comforts/comforts.h"
#include "platform/machine/backend.h"
#include "platform/machine/machine.h"
#include "sound/music.h"

namespace {

// The page's own colours, set for as long as it is shown.
constexpr uint8_t BLACK = 0, WHITE = 1, YELLOW = 2, GREY = 3, LIGHT_EDGE = 4, DARK_EDGE = 5,
                  PANEL = 6, PIECE = 7, HAND = 8, EMPTY = 9, GRADIENT = 16;
// Six-bit DAC values of the colours above.
constexpr struct {
    uint8_t index, r, g, b;
} COLOURS[] = {{WHITE, 63, 63, 63},      {YELLOW, 63, 54, 20},  {GREY, 40, 44, 52},
               {LIGHT_EDGE, 34, 40, 58}, {DARK_EDGE, 4, 5, 12}, {PANEL, 10, 13, 28},
               {PIECE, 20, 36, 50},      {HAND, 60, 40, 14},    {EMPTY, 16, 16, 20}};
// The ground from top to bottom: the menu's night blue running down into deep violet, red
// rising by one every so many steps, green and blue falling.
constexpr int GRADIENT_STEPS = 64;
constexpr int GRADIENT_TOP_R = 6, GRADIENT_TOP_G = 8, GRADIENT_TOP_B = 20;
constexpr int RED_UP_EVERY = 8, GREEN_DOWN_EVERY = 10, BLUE_DOWN_EVERY = 6;
constexpr int DAC_COLOURS = 256;

constexpr int TITLE_Y = 3;
// A little hand of pieces on either side of the title.
constexpr ScreenPoint LEFT_HAND{14, 2}, RIGHT_HAND{280, 2};
constexpr int HAND_CELL = 10, HAND_STEP = HAND_CELL + 1; // cells a pixel apart
constexpr int LIFT_X = 15, LIFT_Y = 4;                   // the piece in hand, over the empty cell
constexpr ScreenRect TEXT_PANEL{4, 22, pc::SCREEN_WIDTH - 5, 186};
constexpr int LINE_HEIGHT = 9;
constexpr int TEXT_TOP = 26, TEXT_ROOM = 160; // inside the panel, above its bottom edge
constexpr int16_t TEXT_X = 10;
constexpr int16_t HEADING_X = TEXT_X - 4;
constexpr int LINE_SIZE = 64;
constexpr int16_t FOOTER_Y = 190; // centred below the panel

struct HelpState {
    std::array<uint8_t, pc::SCREEN_BYTES> saved_screen{};
    Palette saved_dac{};
    Palette palette{};
};
HelpState help;

// Lines beginning with '#' are headings. The umlauts are in the font's code page.
constexpr const char* GERMAN[] = {
    "#DIE HAND",
    "KLICK EIN TEIL: ES LIEGT IN DER HAND. EIN KLICK",
    "AUF EINE ANDERE ZELLE TAUSCHT DIE TEILE, AUF DER",
    "LEEREN ZELLE LEGST DU ES AB. JEDER KLICK: -{MOVE}.",
    "#WO DAS TEIL LANDET",
    "IN DER ZELLE UNTER DER SPITZE DES ZEIGERS, AUCH",
    "\232BER DEM TEIL IN DER HAND, NAHE SEINER ECKE.", // \232: Ü
    "#PUNKTE UND ZEIT",
    "START {START} + {BONUS} JE PUZZLE, ALLE {UNIT} S -{TIME}.",
    "DAS FERTIGE BILD (LEERTASTE) KOSTET EIN VIERTEL.",
    "NUR DAS H\231CHSTE OFFENE PUZZLE Z\x8EHLT.", // an octal escape: \x99C would be one number
    "#RECHTE MAUSTASTE: DAS SPIELMEN\x9A",
    "ANZEIGEN, MUSIK, BILD, AUFGEBEN, WEITERSPIELEN.",
    "#TASTEN UND GAMEPAD",
    "PFEILE: ZEIGER (AUF DEM BRETT ZELLE UM ZELLE,",
    "UMSCHALT: FEIN)  STRG: LINKS  ALT: RECHTS",
    "TAB: N\216CHSTER KNOPF  ENTER: DR\232CKEN  ESC: ZUR\232CK", // \216: Ä
    "STICK, KREUZ: ZEIGER  A: LINKS  B: RECHTS",
    "START: SPIELMEN\x9A  BACK ODER F1: HILFE",
};
constexpr const char* ENGLISH[] = {
    "#THE HAND",
    "CLICK A PIECE TO TAKE IT INTO YOUR HAND. A CLICK",
    "ON ANOTHER CELL SWAPS THE PIECES, ON THE EMPTY",
    "CELL YOU PUT IT DOWN. EVERY CLICK COSTS {MOVE}.",
    "#WHERE A PIECE LANDS",
    "IN THE CELL UNDER THE TIP OF THE POINTER, WHICH",
    "SHOWS OVER A PIECE IN HAND, NEAR ITS CORNER.",
    "#SCORE AND TIME",
    "START {START} + {BONUS} PER PUZZLE, -{TIME} EVERY {UNIT} S.",
    "THE FINISHED PICTURE (SPACE) COSTS A QUARTER.",
    "ONLY THE HIGHEST OPEN PUZZLE IS SCORED.",
    "#RIGHT BUTTON: THE GAME MENU",
    "DISPLAY, MUSIC, PICTURE, GIVE UP, PLAY ON.",
    "#KEYS AND GAMEPAD",
    "ARROWS: POINTER (ON THE BOARD CELL BY CELL,",
    "SHIFT: FINE)  CTRL: LEFT  ALT: RIGHT",
    "TAB: NEXT BUTTON  ENTER: PRESS IT  ESC: BACK",
    "STICK, D-PAD: POINTER  A: LEFT  B: RIGHT",
    "START: GAME MENU  BACK OR F1: HELP",
};
static_assert(std::size(GERMAN) == std::size(ENGLISH));

// The numbers of the score come from the game's own constants: {START}, {BONUS}, {MOVE},
// {TIME} and {UNIT} (the time unit in seconds, one decimal, with the language's own mark).
void fill_in_numbers(const char* line, char* out, size_t size) {
    char unit[8];
    const double seconds = TIME_UNIT_FRAMES / pc::REFRESH_HZ;
    std::snprintf(unit, sizeof unit, "%.1f", seconds);
    if (!texts.english)
        for (char& c : unit)
            if (c == '.') c = ',';
    const struct {
        const char* token;
        std::string value;
    } numbers[] = {{"{START}", std::to_string(START_SCORE)},
                   {"{BONUS}", std::to_string(PUZZLE_BONUS)},
                   {"{MOVE}", std::to_string(MOVE_COST)},
                   {"{TIME}", std::to_string(TIME_COST)},
                   {"{UNIT}", unit}};
    std::string text = line;
    for (const auto& n : numbers)
        for (size_t at = text.find(n.token); at != std::string::npos; at = text.find(n.token))
            text.replace(at, std::strlen(n.token), n.value);
    std::snprintf(out, size, "%s", text.c_str());
}

void set_colour(uint8_t index, uint8_t r, uint8_t g, uint8_t b) {
    help.palette[index * 3u] = r;
    help.palette[index * 3u + 1] = g;
    help.palette[index * 3u + 2] = b;
}

void make_palette() {
    help.palette.fill(0);
    for (const auto& c : COLOURS) set_colour(c.index, c.r, c.g, c.b);
    for (int i = 0; i < GRADIENT_STEPS; ++i)
        set_colour(static_cast<uint8_t>(GRADIENT + i),
                   static_cast<uint8_t>(GRADIENT_TOP_R + i / RED_UP_EVERY),
                   static_cast<uint8_t>(GRADIENT_TOP_G - i / GREEN_DOWN_EVERY),
                   static_cast<uint8_t>(GRADIENT_TOP_B - i / BLUE_DOWN_EVERY));
}

void fill(uint8_t* screen, int x0, int y0, int x1, int y1, uint8_t colour) {
    for (int y = y0; y <= y1; ++y)
        std::memset(screen + y * pc::SCREEN_WIDTH + x0, colour, static_cast<size_t>(x1 - x0 + 1));
}

// A bevelled panel, as the game's boxes are drawn.
void panel(uint8_t* screen, int x0, int y0, int x1, int y1) {
    fill(screen, x0, y0, x1, y1, PANEL);
    fill(screen, x0, y0, x1, y0, LIGHT_EDGE);
    fill(screen, x0, y0, x0, y1, LIGHT_EDGE);
    fill(screen, x0, y1, x1, y1, DARK_EDGE);
    fill(screen, x1, y0, x1, y1, DARK_EDGE);
}

void shadow_text(const char* text, int16_t x, int16_t y, uint8_t colour) {
    draw_text(0, text, static_cast<int16_t>(x < 0 ? x : x + 1), static_cast<int16_t>(y + 1), BLACK,
              -1);
    draw_text(0, text, x, y, colour, -1);
}

// The title at twice the font's size with its shadow.
void big_text(uint8_t* screen, const char* text, int y) {
    const int width = static_cast<int>(std::strlen(text)) * GLYPH_ADVANCE * 2;
    for (int pass = 0; pass < 2; ++pass) {
        int x = (pc::SCREEN_WIDTH - width) / 2 + (pass == 0 ? 2 : 0);
        const int top = y + (pass == 0 ? 2 : 0);
        for (const char* p = text; *p; ++p, x += GLYPH_ADVANCE * 2) {
            for (int row = 0; row < GLYPH_HEIGHT; ++row)
                for (int column = 0; column < GLYPH_WIDTH; ++column)
                    if (glyph_pixel(static_cast<uint8_t>(*p), row, column))
                        fill(screen, x + column * 2, top + row * 2, x + column * 2 + 1,
                             top + row * 2 + 1, pass == 0 ? BLACK : YELLOW);
        }
    }
}

// A hand of three pieces beside the title: one lifted from its empty cell.
void hand_picture(uint8_t* screen, ScreenPoint at) {
    const auto cell = [screen](int x, int y, uint8_t colour) {
        fill(screen, x, y, x + HAND_CELL - 1, y + HAND_CELL - 1, colour);
    };
    const int x = at.x, y = at.y;
    cell(x, y, PIECE);
    cell(x + HAND_STEP, y, EMPTY);
    cell(x + LIFT_X, y + LIFT_Y, HAND);
    cell(x, y + HAND_STEP, PIECE);
    cell(x + HAND_STEP, y + HAND_STEP, PIECE);
}

void draw_page() {
    uint8_t* screen = pc::vga_memory();
    for (int y = 0; y < pc::SCREEN_HEIGHT; ++y)
        fill(screen, 0, y, pc::SCREEN_WIDTH - 1, y,
             static_cast<uint8_t>(GRADIENT + y * GRADIENT_STEPS / pc::SCREEN_HEIGHT));
    big_text(screen, texts.english ? "HELP" : "HILFE", TITLE_Y);
    hand_picture(screen, LEFT_HAND);
    hand_picture(screen, RIGHT_HAND);
    panel(screen, TEXT_PANEL.x0, TEXT_PANEL.y0, TEXT_PANEL.x1, TEXT_PANEL.y1);
    const auto& lines = texts.english ? ENGLISH : GERMAN;
    // Without a sound device one more line says why there is no music; the lines close up
    // by a pixel when they would not fit the panel.
    const bool silent = music.music_unavailable == 1;
    const int count = static_cast<int>(std::size(lines)) + (silent ? 1 : 0);
    const int line_height = count * LINE_HEIGHT <= TEXT_ROOM ? LINE_HEIGHT : LINE_HEIGHT - 1;
    int y = TEXT_TOP;
    for (const char* text : lines) {
        char line[LINE_SIZE];
        fill_in_numbers(text, line, sizeof line);
        if (line[0] == '#') shadow_text(line + 1, HEADING_X, static_cast<int16_t>(y), YELLOW);
        else shadow_text(line, TEXT_X, static_cast<int16_t>(y), WHITE);
        y += line_height;
    }
    if (silent)
        shadow_text(texts.english ? "NO SOUND: NO AUDIO DEVICE WAS FOUND."
                                  : "KEIN TON: KEIN AUDIOGER\x8ET GEFUNDEN.",
                    HEADING_X, static_cast<int16_t>(y), YELLOW);
    shadow_text(texts.english ? "CLICK OR PRESS A KEY TO GO BACK"
                              : "KLICK ODER TASTE: ZUR\x9A"
                                "CK",
                -1, FOOTER_Y, GREY);
}

} // namespace

void show_help() {
    if (pc::bios_video_mode() != pc::MODE_13H) return;
    // The screen, its colours and the page selections are put back as they were.
    uint8_t* const draw = graphics.draw_page;
    uint8_t* const source = graphics.source_page;
    std::memcpy(help.saved_screen.data(), pc::vga_memory(), pc::SCREEN_BYTES);
    std::memcpy(help.saved_dac.data(), pc::dac_registers(), help.saved_dac.size());
    make_palette();
    pc::bios_set_dac_block(0, DAC_COLOURS, help.palette.data());
    draw_page();
    pc::help_wait_dismiss();
    std::memcpy(pc::vga_memory(), help.saved_screen.data(), pc::SCREEN_BYTES);
    pc::bios_set_dac_block(0, DAC_COLOURS, help.saved_dac.data());
    graphics.draw_page = draw;
    graphics.source_page = source;
}
